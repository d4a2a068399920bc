#pragma once

// The one paginated rendering of a report that the preview, the printer and the PDF all paint: an A4
// page with margins, the HTML laid out by QTextDocument at a fixed resolution whatever the device,
// "Page n of m" centred in the footer. The HTML is laid out as if on one endless page, and cut into
// pages between lines and between table rows: a table's <thead> rows are repeated at the top of every
// page its body runs onto, and a row of several lines is kept whole on one page (unless it is taller
// than half a page, which is split between two of its lines). A running head, when the template
// declares one, is laid out on its own and drawn above a thin rule at the top of every page after
// the first, so that a page holding only a document's totals still names the document; the pages
// after the first keep a band of its height free for it. Painting scales the same layout to each
// device, so the pages break at the same rows everywhere.
//
// A long table is not laid out as one document: the rich-text engine's cost per row grows with the
// size of the document, so that the time to lay a table out as one grows with the square of its
// rows. The endless page is laid out in pieces instead, each a small document of a band of rows
// under the table's own opening and head rows, two rows shared with the piece before it to place
// the piece exactly below that one. Column widths are fixed by the template's percentages, so a row is as
// high in a piece as in the whole table and the pages break where one document would break them;
// where the pieces cannot be shown to match one document (a column widened by what it holds, a
// table inside another, spanned rows), the report is laid out as one document. The pieces are laid
// out side by side on threads where the machine has cores for them; a document holds the fonts of
// the thread it was laid out on, and its glyphs, shaped there, are drawn on the report's own thread
// with that thread's font engines. That is sound only because the threads are idle whenever the
// pages are painted and the documents go before the threads do: the report keeps its threads, idle,
// until it goes.

#include <QImage>
#include <QPageLayout>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace report {

class LayoutThreads;
class RunProgress;

class PaginatedReport {
public:
    // The layout tells `progress`; stopped through it, the report is left unfinished, to be dropped.
    PaginatedReport(const QString& html, bool landscape, const QString& runningHead = QString(),
                    RunProgress* progress = nullptr);
    ~PaginatedReport();
    PaginatedReport(const PaginatedReport&) = delete;
    PaginatedReport& operator=(const PaginatedReport&) = delete;

    int pageCount() const;
    // A4, portrait or landscape, with the report's margins.
    const QPageLayout& pageLayout() const { return pageLayout_; }

    // Gives the device the page layout and paints every page on it, a new page before each but the
    // first, telling `progress` each page. False when the device cannot be painted on (a printer that
    // is not there, a file that cannot be written) or the run was stopped through `progress`.
    bool paint(QPagedPaintDevice& device, RunProgress* progress = nullptr) const;
    // Paints page `page` (from 0) with a painter whose device already has the page layout; the
    // painter's origin is the top left corner of the page's margins.
    void paintPage(QPainter& painter, int page) const;

    // The report laid out as one document of the whole HTML, never in pieces: the reference the
    // pieces are held to.
    struct OneDocument {};
    PaginatedReport(OneDocument, const QString& html, bool landscape, const QString& runningHead = QString());
    // The documents the report was laid out in: 1 when it was laid out as one.
    int pieceCount() const { return static_cast<int>(pieces_.size()); }

private:
    // A page: the part of the endless page from `top` to `bottom`, below the head rows `head` of a
    // table whose body it continues (an index into heads_, -1 for none).
    struct Page {
        double top;
        double bottom;
        int head;
    };
    // A table's head rows: the part of piece `piece` from `top` to `bottom`, in its own coordinates.
    struct Band {
        int piece;
        double top;
        double bottom;
    };
    // A document laid out in place on the endless page: its own 0 stands at `offset`; it shows the
    // endless page from `top` down to the next piece's top. Around `top` both it and the piece
    // before hold the same rules and nothing else for `reach` above and below.
    struct Piece {
        std::unique_ptr<QTextDocument> doc;
        double offset;
        double top;
        double reach;
    };

    void setUp(const QString& runningHead);
    std::unique_ptr<QTextDocument> newDocument();
    bool layOutInPieces(const QString& html, RunProgress* progress);
    void layOutAsOne(const QString& html, RunProgress* progress);
    // Where a page may end (see ReportLayout.cpp), on the endless page.
    struct Place {
        double y;
        bool strong;
        int table;   // index into heads_, -1 outside a table's body
    };
    void paginate(const std::vector<Place>& places, double end, RunProgress* progress);
    // Paints the part of `doc` from `top` to `bottom` with its top at `at`, clipped to it; only what
    // lies within the part stretched by `above` and `below` (shrunk where they are negative) is drawn.
    void paintPart(QPainter& painter, const QTextDocument& doc, double top, double bottom, double at, double above,
                   double below) const;
    // Paints the endless page from `top` to `bottom` with its top at `at`, from the pieces it lies in.
    void paintRange(QPainter& painter, double top, double bottom, double at) const;

    QPageLayout pageLayout_;
    QImage layoutDevice_;                   // fixes the resolution the document is laid out at
    // Before the pieces, so that it goes after them: they hold the fonts of the threads they were
    // laid out on, which end with it (~LayoutThreads tells on the error output of any left).
    std::unique_ptr<LayoutThreads> threads_;
    std::vector<Piece> pieces_;
    std::unique_ptr<QTextDocument> head_;   // the running head; null without one
    double pageHeight_ = 0;                 // of the pages after the first, layout units
    double headBand_ = 0;                   // the running head's band above them, layout units
    double contentWidth_ = 0;
    std::vector<Page> pages_;
    std::vector<Band> heads_;               // the head rows of the tables that run over pages
};

} // namespace report
