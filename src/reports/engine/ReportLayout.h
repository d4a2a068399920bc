#pragma once

// The one paginated rendering of a report that the preview, the printer and the PDF all paint: an A4
// page with margins, the HTML laid out by QTextDocument at a fixed resolution whatever the device,
// "Page n of m" centred in the footer. The HTML is laid out once, on one endless page, and cut into
// pages between lines and between table rows: a table's <thead> rows are repeated at the top of every
// page its body runs onto, and a row of several lines is kept whole on one page (unless it is taller
// than half a page, which is split between two of its lines). A running head, when the template
// declares one, is laid out on its own and drawn above a thin rule at the top of every page after
// the first, so that a page holding only a document's totals still names the document; the pages
// after the first keep a band of its height free for it. Painting scales the same layout to each
// device, so the pages break at the same rows everywhere.

#include <QImage>
#include <QPageLayout>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace report {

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

    // The HTML as laid out, for tests and the document's plain text.
    QString plainText() const;

private:
    // A page: the part of the endless page from `top` to `bottom`, below the head rows `head` of a
    // table whose body it continues (an index into heads_, -1 for none).
    struct Page {
        double top;
        double bottom;
        int head;
    };
    struct Band {
        double top;
        double bottom;
    };

    std::unique_ptr<QTextDocument> newDocument();
    void paginate(RunProgress* progress);
    // Paints the part of `doc` from `top` to `bottom` with its top at `at`.
    void paintPart(QPainter& painter, const QTextDocument& doc, double top, double bottom, double at) const;

    QPageLayout pageLayout_;
    QImage layoutDevice_;                   // fixes the resolution the document is laid out at
    std::unique_ptr<QTextDocument> doc_;
    std::unique_ptr<QTextDocument> head_;   // the running head; null without one
    double pageHeight_ = 0;                 // of the pages after the first, layout units
    double headBand_ = 0;                   // the running head's band above them, layout units
    double contentWidth_ = 0;
    std::vector<Page> pages_;
    std::vector<Band> heads_;               // the head rows of the tables that run over pages
};

} // namespace report
