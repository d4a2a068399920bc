#include "ReportLayout.h"

#include "LayoutThreads.h"
#include "RunProgress.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <utility>

namespace report {

namespace {

// The layout is made at this resolution and scaled to the device's.
constexpr int kLayoutDpi = 96;
constexpr double kMmPerInch = 25.4;
// Left, top, right and bottom margins; the footer with the page number stands inside the bottom
// margin's edge, below the content.
const QMarginsF kMarginsMm(15, 12, 15, 10);
constexpr double kFooterMm = 8;
// Between the running head and the page's content; the rule under the head stands in its middle.
constexpr double kHeadGapMm = 3;
constexpr double kBaseFontPt = 9;
// Less than a dot: two places closer than this are the same place.
constexpr double kEpsilon = 0.01;
// Half a dot: what touches a page's part by less than this is not drawn on that page.
constexpr double kCullMargin = 0.5;
// The table rows a piece holds at least before the next one begins: a few pages' worth, enough to
// make the opening and head rows each piece repeats cheap, few enough to keep its document small.
constexpr long kRowsPerPiece = 150;
// The layout's share of a run's progress in steps: the text built (one document, or the pieces one
// by one, each laid out with its places to break found), then those of one document found, then the
// whole cut into pages.
constexpr int kLayoutSteps = 100;
constexpr int kTextBuilt = 70;
constexpr int kBreaksFound = 95;

double toDots(double mm, double dpi)
{
    return mm / kMmPerInch * dpi;
}

struct Extent {
    double top = 1e12;
    double bottom = -1e12;

    bool empty() const { return bottom < top; }
    void add(const QRectF& r)
    {
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
    }
};

// The bottom of every line of the block, in document coordinates.
template <typename F>
void forEachLineBottom(const QTextBlock& block, QAbstractTextDocumentLayout& layout, F&& f)
{
    const QTextLayout* lines = block.layout();
    if (!lines || lines->lineCount() == 0)
        return;
    const QRectF rect = layout.blockBoundingRect(block);
    const double first = lines->lineAt(0).y();
    for (int i = 0; i < lines->lineCount(); ++i) {
        const QTextLine line = lines->lineAt(i);
        f(rect.top() + line.y() - first + line.height());
    }
}

// The text of the cells that begin in `row`, and of the frames inside them.
Extent rowExtent(QAbstractTextDocumentLayout& layout, const QTextTable& table, int row)
{
    Extent e;
    for (int col = 0; col < table.columns(); ++col) {
        const QTextTableCell cell = table.cellAt(row, col);
        if (cell.row() != row || cell.column() != col)
            continue;   // covered by a spanning cell of another row or column
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            if (QTextFrame* inner = it.currentFrame())
                e.add(layout.frameBoundingRect(inner));
            else if (it.currentBlock().isValid())
                e.add(layout.blockBoundingRect(it.currentBlock()));
        }
    }
    return e;
}

// Where the cells that begin in `row` stand across the page: the left edge of each one's first
// text, with the table's own left and right edges. Two rows laid out alike give the same.
std::vector<double> rowColumns(QAbstractTextDocumentLayout& layout, QTextTable& table, int row)
{
    const QRectF frame = layout.frameBoundingRect(&table);
    std::vector<double> x{frame.left(), frame.right()};
    for (int col = 0; col < table.columns(); ++col) {
        const QTextTableCell cell = table.cellAt(row, col);
        if (cell.row() != row || cell.column() != col)
            continue;
        x.push_back(col);
        x.push_back(layout.blockBoundingRect(cell.firstCursorPosition().block()).left());
    }
    return x;
}

// The same of every head row of the table.
std::vector<double> headColumns(QAbstractTextDocumentLayout& layout, QTextTable& table)
{
    std::vector<double> x;
    for (int row = 0; row < table.format().headerRowCount() && row < table.rows(); ++row) {
        const std::vector<double> r = rowColumns(layout, table, row);
        x.insert(x.end(), r.begin(), r.end());
    }
    return x;
}

// The tables of a document's top level, in their order.
std::vector<QTextTable*> topTables(const QTextDocument& doc)
{
    std::vector<QTextTable*> tables;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            tables.push_back(table);
    return tables;
}

// Where a page may end, found once over a document laid out on one endless page.
//   strong: after a line of text outside the tables, after a whole table, between two rows of a
//           table's body
//   weak:   after a line inside a row taller than a quarter page: used only to split a row that
//           would otherwise leave more than half a page empty
// A place inside a table's body carries the table: the next page repeats its head rows.
class Breaks {
public:
    struct Place {
        double y;
        bool strong;
        int table;   // index into heads, -1 outside a table's body
    };
    struct Head {
        double top;
        double bottom;
    };

    Breaks(QTextDocument& doc, double pageHeight) : layout_(*doc.documentLayout()), pageHeight_(pageHeight)
    {
        for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* frame = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(frame))
                    addTable(*table);
                else
                    places_.push_back({layout_.frameBoundingRect(frame).bottom(), true, -1});
            } else {
                forEachLineBottom(it.currentBlock(), layout_, [this](double y) { places_.push_back({y, true, -1}); });
            }
        }
        std::stable_sort(places_.begin(), places_.end(), [](const Place& a, const Place& b) { return a.y < b.y; });
    }

    const std::vector<Place>& places() const { return places_; }
    const std::vector<Head>& heads() const { return heads_; }

private:
    // Whether a cell of an earlier row reaches down into `row`.
    static bool spannedInto(QTextTable& table, int row)
    {
        for (int col = 0; col < table.columns(); ++col)
            if (table.cellAt(row, col).row() < row)
                return true;
        return false;
    }

    void addLinesOfRow(QTextTable& table, int row, int head)
    {
        for (int col = 0; col < table.columns(); ++col) {
            const QTextTableCell cell = table.cellAt(row, col);
            if (cell.row() != row || cell.column() != col)
                continue;
            for (auto it = cell.begin(); !it.atEnd(); ++it)
                if (!it.currentFrame() && it.currentBlock().isValid())
                    forEachLineBottom(it.currentBlock(), layout_, [&](double y) { places_.push_back({y, false, head}); });
        }
    }

    void addTable(QTextTable& table)
    {
        const QRectF frame = layout_.frameBoundingRect(&table);
        const int rows = table.rows();
        std::vector<Extent> extents;
        extents.reserve(static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row)
            extents.push_back(rowExtent(layout_, table, row));
        // Between two rows: halfway between the text of the one and of the other, which is where
        // their cells meet when the padding above and below the text is the same.
        auto between = [&](int upper) {
            const Extent& a = extents[static_cast<std::size_t>(upper)];
            const Extent& b = extents[static_cast<std::size_t>(upper) + 1];
            if (a.empty() || b.empty())
                return -1.0;
            return (a.bottom + b.top) / 2;
        };

        const int headRows = std::clamp(table.format().headerRowCount(), 0, std::max(0, rows - 1));
        int head = -1;
        if (headRows > 0) {
            const double bottom = between(headRows - 1);
            if (bottom > frame.top()) {
                heads_.push_back({frame.top(), bottom});
                head = static_cast<int>(heads_.size()) - 1;
            }
        }
        for (int row = headRows; row < rows; ++row) {
            const Extent& e = extents[static_cast<std::size_t>(row)];
            if (!e.empty() && e.bottom - e.top > pageHeight_ / 4)
                addLinesOfRow(table, row, head);
            if (row + 1 < rows && !spannedInto(table, row + 1)) {
                const double y = between(row);
                if (y > 0)
                    places_.push_back({y, true, head});
            }
        }
        places_.push_back({frame.bottom(), true, -1});
    }

    QAbstractTextDocumentLayout& layout_;
    double pageHeight_;
    std::vector<Place> places_;
    std::vector<Head> heads_;
};

// The rows a piece shares with a neighbour, for the join: the first two of its first table's body
// (shared with the piece before) or the last two of its last table (shared with the piece after).
struct JoinRows {
    bool valid = false;
    Extent row;                        // the text of the first of the two rows
    Extent next;                       // of the second
    std::vector<double> columns;       // where the first one's cells stand
    std::vector<double> headColumns;   // where the table's head rows' cells stand
};

// A piece laid out, with what joining it to its neighbours needs.
struct LaidOutPiece {
    std::unique_ptr<QTextDocument> doc;
    bool ok = false;   // it holds a table at its top level
    JoinRows first;
    JoinRows last;
    std::vector<Breaks::Place> places;
    std::vector<Breaks::Head> heads;
};

JoinRows joinRows(QAbstractTextDocumentLayout& layout, QTextTable& table, int row)
{
    JoinRows j;
    if (row < table.format().headerRowCount() || row + 1 >= table.rows())
        return j;
    j.row = rowExtent(layout, table, row);
    j.next = rowExtent(layout, table, row + 1);
    if (j.row.empty() || j.next.empty())
        return j;
    j.columns = rowColumns(layout, table, row);
    j.headColumns = headColumns(layout, table);
    j.valid = true;
    return j;
}

// Lays `html` out in `doc` and reads it; safe on any thread, the document being its own. With
// `keepGlyphs`, the text is shaped for drawing too, at the cost of the memory its glyphs hold.
LaidOutPiece layOutPiece(std::unique_ptr<QTextDocument> doc, const QString& html, double pageHeight, bool keepGlyphs)
{
    LaidOutPiece piece;
    doc->setHtml(html);
    auto& layout = *doc->documentLayout();
    const std::vector<QTextTable*> tables = topTables(*doc);
    piece.doc = std::move(doc);
    if (tables.empty())
        return piece;
    piece.ok = true;
    QTextTable& first = *tables.front();
    piece.first = joinRows(layout, first, first.format().headerRowCount());
    QTextTable& last = *tables.back();
    piece.last = joinRows(layout, last, last.rows() - 2);
    Breaks breaks(*piece.doc, pageHeight);
    piece.places = breaks.places();
    piece.heads = breaks.heads();
    if (keepGlyphs) {
        // Shaped here, the lines' glyphs are only drawn when the pages are painted: the shaping is
        // done on the thread that lays the piece out instead of on the one that paints. The cache is
        // turned off again once they are shaped, so that each line lets its glyphs go once drawn.
        for (QTextBlock block = piece.doc->begin(); block.isValid(); block = block.next()) {
            QTextLayout* lines = block.layout();
            lines->setCacheEnabled(true);
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                line.cursorToX(line.textStart() + line.textLength());
            }
            lines->setCacheEnabled(false);
        }
    }
    return piece;
}

// The outline of a report's HTML that cutting it into pieces needs: where the prelude (up to and
// with the <body> tag) ends, and the tables of the body's top level whose body rows may go to
// different pieces. Such a table has its head rows in a <thead> before any other row, every row
// closed, nothing between its rows, no spanned rows, no table inside it, and stands in nothing but
// the body (a <div> or <font> around it would be lost to the later pieces). The HTML is the
// template's output, in which every value was escaped, so a '<' always begins a tag or a comment.
class HtmlOutline {
public:
    struct Row {
        qsizetype begin;
        qsizetype end;
        long rowsBefore;   // the rows of the whole HTML before this one
    };
    struct Table {
        qsizetype begin;       // its <table tag
        qsizetype bodyBegin;   // its first body row
        bool tbody = false;
        std::vector<Row> rows; // its body rows
    };

    explicit HtmlOutline(QStringView html) : html_(html)
    {
        qsizetype i = 0;
        qsizetype textFrom = 0;
        while ((i = html.indexOf(QLatin1Char('<'), i)) >= 0) {
            if (html.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype close = html.indexOf(QLatin1String("-->"), i + 4);
                if (close < 0)
                    break;
                i = close + 3;
                continue;
            }
            const bool closing = i + 1 < html.size() && html[i + 1] == QLatin1Char('/');
            qsizetype nameEnd = i + 1 + (closing ? 1 : 0);
            while (nameEnd < html.size() && html[nameEnd].isLetterOrNumber())
                ++nameEnd;
            const QStringView name = html.mid(i + 1 + (closing ? 1 : 0), nameEnd - i - 1 - (closing ? 1 : 0));
            if (name.isEmpty()) {
                ++i;
                continue;
            }
            const qsizetype end = tagEnd(nameEnd);
            if (end < 0)
                break;
            if (depth_ == 1 && !inRow_ && hasText(textFrom, i))
                spoil();
            tag(name, closing, i, end, html.mid(nameEnd, end - nameEnd));
            i = textFrom = end;
        }
        if (depth_ != 0)
            tables_.clear();
    }

    qsizetype preludeEnd() const { return preludeEnd_; }
    const std::vector<Table>& tables() const { return tables_; }

private:
    // After the tag whose name ends at `from`: where it ends, past its '>' (quoted values skipped).
    qsizetype tagEnd(qsizetype from) const
    {
        for (qsizetype k = from; k < html_.size(); ++k) {
            const QChar c = html_[k];
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                k = html_.indexOf(c, k + 1);
                if (k < 0)
                    return -1;
            } else if (c == QLatin1Char('>')) {
                return k + 1;
            }
        }
        return -1;
    }

    bool hasText(qsizetype from, qsizetype to) const
    {
        for (qsizetype k = from; k < to; ++k)
            if (!html_[k].isSpace())
                return true;
        return false;
    }

    static bool is(QStringView name, const char* what) { return name.compare(QLatin1String(what), Qt::CaseInsensitive) == 0; }

    // The elements that may hold a table and give it something of theirs; whatever else stands
    // outside a table is taken as not holding it.
    static bool isContainer(QStringView name)
    {
        static const char* const kContainers[] = {"div", "center", "blockquote", "ul", "ol", "dl", "li", "dd", "dt",
                                                  "font", "span", "a", "b", "i", "u", "s", "strong", "em", "small",
                                                  "big", "sub", "sup", "code", "tt", "pre", "h1", "h2", "h3", "h4",
                                                  "h5", "h6", "p", "form", "nobr", "q", "cite", "address", "dfn",
                                                  "kbd", "samp", "var", "strike", "del", "ins", "label"};
        for (const char* c : kContainers)
            if (is(name, c))
                return true;
        return false;
    }

    void spoil() { splittable_ = false; }

    void tag(QStringView name, bool closing, qsizetype begin, qsizetype end, QStringView attributes)
    {
        if (is(name, "table")) {
            if (!closing) {
                if (depth_ == 0)
                    openTable(begin);
                else
                    spoil();   // a table inside a table
                ++depth_;
            } else if (depth_ > 0 && --depth_ == 0) {
                closeTable();
            }
            return;
        }
        if (is(name, "tr"))
            ++rowsSeen_;
        if (depth_ == 0) {
            outside(name, closing, end);
            return;
        }
        if (attributes.contains(QLatin1String("rowspan"), Qt::CaseInsensitive))
            spoil();
        if (depth_ > 1)
            return;
        if (is(name, "thead")) {
            if (closing) {
                inHead_ = false;
                headDone_ = true;
            } else if (headDone_ || rowsInTable_ > 0) {
                spoil();
            } else {
                inHead_ = true;
            }
        } else if (is(name, "tbody")) {
            if (!closing)
                table_.tbody = true;
        } else if (is(name, "tfoot")) {
            spoil();
        } else if (is(name, "tr")) {
            if (!closing) {
                if (inRow_ || !(inHead_ || headDone_))
                    spoil();
                inRow_ = true;
                rowBegin_ = begin;
                rowBefore_ = rowsSeen_ - 1;
                ++rowsInTable_;
            } else {
                if (!inRow_)
                    spoil();
                inRow_ = false;
                if (!inHead_ && headDone_) {
                    if (table_.rows.empty())
                        table_.bodyBegin = rowBegin_;
                    table_.rows.push_back({rowBegin_, end, rowBefore_});
                }
            }
        }
    }

    void outside(QStringView name, bool closing, qsizetype end)
    {
        if (is(name, "body") && !closing && preludeEnd_ < 0)
            preludeEnd_ = end;
        if (!isContainer(name))
            return;
        if (closing) {
            for (auto it = open_.rbegin(); it != open_.rend(); ++it)
                if (is(*it, name.toLatin1().constData())) {
                    open_.erase(std::next(it).base(), open_.end());
                    break;
                }
            return;
        }
        if (html_[end - 2] == QLatin1Char('/'))
            return;   // <span/>: nothing stays open
        if (!open_.empty() && is(open_.back(), "p") && (is(name, "p") || is(name, "div")))
            open_.pop_back();   // a paragraph ends where the next block begins
        open_.push_back(name.toString().toLower());
    }

    void openTable(qsizetype begin)
    {
        // A table ends the paragraph before it.
        while (!open_.empty() && is(open_.back(), "p"))
            open_.pop_back();
        table_ = Table{begin, -1, false, {}};
        splittable_ = preludeEnd_ >= 0 && open_.empty();
        inHead_ = headDone_ = inRow_ = false;
        rowsInTable_ = 0;
    }

    void closeTable()
    {
        if (splittable_ && !inRow_ && headDone_ && table_.rows.size() >= 2)
            tables_.push_back(std::move(table_));
        splittable_ = false;
    }

    QStringView html_;
    qsizetype preludeEnd_ = -1;
    std::vector<QString> open_;
    int depth_ = 0;
    long rowsSeen_ = 0;
    Table table_{};
    bool splittable_ = false;
    bool inHead_ = false;
    bool headDone_ = false;
    bool inRow_ = false;
    int rowsInTable_ = 0;
    qsizetype rowBegin_ = 0;
    long rowBefore_ = 0;
    std::vector<Table> tables_;
};

// Where the HTML is cut into pieces: before body row `row` (from 1) of outline table `table`; that
// row and the one before it go to both pieces.
struct Cut {
    std::size_t table;
    std::size_t row;
};

std::vector<Cut> cutsOf(const HtmlOutline& outline)
{
    std::vector<Cut> cuts;
    long last = 0;
    for (std::size_t t = 0; t < outline.tables().size(); ++t) {
        const auto& rows = outline.tables()[t].rows;
        for (std::size_t r = 1; r < rows.size(); ++r)
            if (rows[r].rowsBefore - last >= kRowsPerPiece) {
                cuts.push_back({t, r});
                last = rows[r].rowsBefore;
            }
    }
    return cuts;
}

} // namespace

PaginatedReport::PaginatedReport(const QString& html, bool landscape, const QString& runningHead, RunProgress* progress)
    : pageLayout_(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait, kMarginsMm,
                  QPageLayout::Millimeter),
      layoutDevice_(1, 1, QImage::Format_RGB32)
{
    setUp(runningHead);
    if (progress && !progress->begin(RunProgress::Stage::Layout, kLayoutSteps))
        return;
    if (!layOutInPieces(html, progress) && !(progress && progress->cancelled()))
        layOutAsOne(html, progress);
}

PaginatedReport::PaginatedReport(OneDocument, const QString& html, bool landscape, const QString& runningHead)
    : pageLayout_(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait, kMarginsMm,
                  QPageLayout::Millimeter),
      layoutDevice_(1, 1, QImage::Format_RGB32)
{
    setUp(runningHead);
    layOutAsOne(html, nullptr);
}

PaginatedReport::~PaginatedReport() = default;

void PaginatedReport::setUp(const QString& runningHead)
{
    const int dotsPerMeter = qRound(kLayoutDpi / (kMmPerInch / 1000.0));
    layoutDevice_.setDotsPerMeterX(dotsPerMeter);
    layoutDevice_.setDotsPerMeterY(dotsPerMeter);
    const QRectF area = pageLayout_.paintRect(QPageLayout::Millimeter);
    contentWidth_ = toDots(area.width(), kLayoutDpi);
    pageHeight_ = toDots(area.height() - kFooterMm, kLayoutDpi);

    if (!runningHead.trimmed().isEmpty()) {
        head_ = newDocument();
        head_->setHtml(runningHead);
        headBand_ = head_->size().height() + toDots(kHeadGapMm, kLayoutDpi);
        pageHeight_ -= headBand_;
    }
}

std::unique_ptr<QTextDocument> PaginatedReport::newDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(&layoutDevice_);
    // Design metrics keep the glyph widths independent of the resolution, so that the scaled layout
    // fits the printer and the PDF as it fits the screen.
    doc->setUseDesignMetrics(true);
    doc->setDocumentMargin(0);
    QFont font = doc->defaultFont();
    font.setPointSizeF(kBaseFontPt);
    doc->setDefaultFont(font);
    doc->setTextWidth(contentWidth_);
    return doc;
}

// One endless page: the pages are cut from it, which lays a long table out once instead of once
// more for every page it runs onto.
void PaginatedReport::layOutAsOne(const QString& html, RunProgress* progress)
{
    pieces_.clear();
    heads_.clear();
    pages_.clear();
    auto doc = newDocument();
    doc->setHtml(html);
    if (progress && !progress->advance(kTextBuilt))
        return;
    const Breaks breaks(*doc, pageHeight_);
    if (progress && !progress->advance(kBreaksFound))
        return;
    std::vector<Place> places;
    places.reserve(breaks.places().size());
    for (const auto& p : breaks.places())
        places.push_back({p.y, p.strong, p.table});
    for (const auto& h : breaks.heads())
        heads_.push_back({0, h.top, h.bottom});
    const double end = doc->size().height();
    pieces_.push_back({std::move(doc), 0, 0, 0});
    paginate(places, end, progress);
}

// The endless page laid out piece by piece. Two body rows of a table go to both pieces at a cut:
// the one piece ends with them, the other begins with them under the table's opening and head rows.
// The first of them stands at the same place on the endless page in both, which places the later
// piece; it shows the endless page from halfway between the two rows, where a page may end in any
// case, and the earlier piece up to there. Around that place both pieces draw the same rules, so
// that a join is not seen even where a screen's pixels straddle it. False, with nothing kept, when
// there is nothing to cut or the pieces do not match one document, whose layout then stands.
//
// Each piece is laid out on its own, on the layout threads where there are enough pieces for them,
// and reduced to what joining it to its neighbours needs; the pieces are then joined in order here.
bool PaginatedReport::layOutInPieces(const QString& html, RunProgress* progress)
{
    const HtmlOutline outline(html);
    // Reading a year's outline takes as long as laying out a piece or two: the window gets its turn
    // (and a Cancel is seen) between the two.
    if (progress && !progress->tick())
        return false;
    const std::vector<Cut> cuts = cutsOf(outline);
    if (cuts.empty())
        return false;
    const QString prelude = html.left(outline.preludeEnd());
    auto closing = [&](const HtmlOutline::Table& t) {
        return QString(t.tbody ? QStringLiteral("</tbody></table></body></html>") : QStringLiteral("</table></body></html>"));
    };

    const int count = static_cast<int>(cuts.size()) + 1;
    std::vector<LaidOutPiece> laidOut(static_cast<std::size_t>(count));
    const int alone = std::min(count, 2);   // the pieces laid out first, on this thread (below)
    QThread* const home = QThread::currentThread();
    auto layOut = [&](int i) {
        // The piece from cut i - 1 (the document's start for the first) to cut i (its end for the
        // last).
        QString piece;
        const auto at = static_cast<std::size_t>(i);
        if (i == 0) {
            piece = html.left(outline.tables()[cuts[0].table].rows[cuts[0].row].end);
        } else {
            const auto& from = outline.tables()[cuts[at - 1].table];
            piece = prelude + html.mid(from.begin, from.bodyBegin - from.begin);
            const qsizetype begin = from.rows[cuts[at - 1].row - 1].begin;
            piece += at < cuts.size() ? html.mid(begin, outline.tables()[cuts[at].table].rows[cuts[at].row].end - begin)
                                      : html.mid(begin);
        }
        if (at < cuts.size())
            piece += closing(outline.tables()[cuts[at].table]);
        laidOut[at] = layOutPiece(newDocument(), piece, pageHeight_, QThread::currentThread() != home);
        if (laidOut[at].doc->thread() != home) {
            // Its lines' glyphs, shaped here, are drawn on the report's own thread with this thread's
            // font engines. That holds while this thread stays idle as the pages are painted and
            // outlives the document: the pool is told of it, to say so where it would not.
            threads_->laidOutHere(*laidOut[at].doc);
            // The layout's last step leaves a zero timer running on this thread, to tell a view the
            // size: let it fire here, where it was started, before the document goes home.
            QCoreApplication::processEvents();
            laidOut[at].doc->moveToThread(home);
        }
    };
    auto tell = [&](int ended) {
        const auto done = static_cast<long long>(kBreaksFound) * ended;
        return !progress || progress->advance(static_cast<int>(done / count));
    };
    // Told again with no job ended since: the wait goes on, and a window turns its event loop.
    int toldEnded = -1;
    auto tick = [&](int ended) {
        if (ended == std::exchange(toldEnded, ended))
            return !progress || progress->tick();
        return tell(alone + ended);
    };

    // The table a piece ends in, laid out with the head rows alone: every piece must place its
    // columns where these stand, or a column was widened by what a piece holds, and then by what
    // the whole table holds too.
    std::vector<std::vector<double>> reference(outline.tables().size());
    auto columnsMatch = [&](std::size_t t, const std::vector<double>& columns) {
        if (reference[t].empty()) {
            const auto& ot = outline.tables()[t];
            auto doc = newDocument();
            doc->setHtml(prelude + html.mid(ot.begin, ot.bodyBegin - ot.begin) + closing(ot));
            const auto tables = topTables(*doc);
            if (tables.empty())
                return false;
            reference[t] = headColumns(*doc->documentLayout(), *tables.front());
        }
        return !reference[t].empty() && columns == reference[t];
    };

    // Whether piece i > 0 joins the piece before it: the rows they share, the first two of this
    // piece's body and the last two of that one's, must stand alike in both, text and cells.
    auto joins = [&](std::size_t i) {
        const JoinRows& a = laidOut[i - 1].last;
        const JoinRows& b = laidOut[i].first;
        auto apart = [](double x, double y) { return std::abs(x - y) > kEpsilon; };
        return laidOut[i - 1].ok && laidOut[i].ok && a.valid && b.valid &&
               !apart(a.row.bottom - a.row.top, b.row.bottom - b.row.top) &&
               !apart(a.next.top - a.row.top, b.next.top - b.row.top) &&
               !apart(a.next.bottom - a.row.top, b.next.bottom - b.row.top) && a.columns == b.columns &&
               columnsMatch(cuts[i - 1].table, a.headColumns) && columnsMatch(cuts[i - 1].table, b.headColumns);
    };

    // The first two on this thread: a report whose pieces do not match shows it at the first join
    // most often, before the rest is laid out for nothing.
    for (int i = 0; i < alone; ++i) {
        layOut(i);
        const auto at = static_cast<std::size_t>(i);
        if (!laidOut[at].ok || (i > 0 && !joins(at)) || !tell(i + 1))
            return false;
    }
    if (count > alone) {
        // The pool lays the rest out on its threads, or here one by one where none would pay or none
        // could start.
        if (!threads_)
            threads_ = std::make_unique<LayoutThreads>(LayoutThreads::usefulCount(count - alone));
        if (!threads_->run(count - alone, [&](int i) { layOut(alone + i); }, tick))
            return false;
    }

    std::vector<Place> places;
    std::vector<Piece> pieces;
    std::vector<Band> heads;
    for (std::size_t i = 0; i < laidOut.size(); ++i) {
        LaidOutPiece& piece = laidOut[i];
        if (!piece.ok)
            return false;
        double offset = 0;
        double top = 0;
        double reach = 0;
        if (i > 0) {
            if (!joins(i))
                return false;
            const JoinRows& a = laidOut[i - 1].last;
            const JoinRows& b = piece.first;
            offset = pieces.back().offset + a.row.top - b.row.top;
            top = offset + (b.row.bottom + b.next.top) / 2;
            // Between the two rows' texts: their cells' rules.
            reach = (b.next.top - b.row.bottom) / 4;
            // The piece before shows the endless page down to here.
            while (!places.empty() && places.back().y >= top - kEpsilon)
                places.pop_back();
        }

        const int firstHead = static_cast<int>(heads.size());
        for (const auto& h : piece.heads)
            heads.push_back({static_cast<int>(i), h.top, h.bottom});
        for (const auto& p : piece.places) {
            const double y = offset + p.y;
            if (y >= top - kEpsilon)
                places.push_back({y, p.strong, p.table < 0 ? -1 : firstHead + p.table});
        }
        pieces.push_back({std::move(piece.doc), offset, top, reach});
    }

    const double end = pieces.back().offset + pieces.back().doc->size().height();
    pieces_ = std::move(pieces);
    heads_ = std::move(heads);
    paginate(places, end, progress);
    return true;
}

// Cuts the endless page into pages: each page ends at the last place that fits, preferring a
// strong place; a row taller than half a page is split at a line rather than leaving more than
// half a page empty; where nothing fits, the page is cut at its foot. A page that begins inside a
// table's body starts with the table's head rows.
void PaginatedReport::paginate(const std::vector<Place>& places, double end, RunProgress* progress)
{
    // The table whose body the place lies in, for a cut that falls where there is no place.
    auto tableAt = [&](double y) {
        const auto after =
            std::lower_bound(places.begin(), places.end(), y, [](const Place& p, double v) { return p.y < v; });
        return after == places.end() ? -1 : after->table;
    };

    double top = 0;
    int head = -1;
    while (true) {
        if (progress && end > 0 &&
            !progress->advance(kBreaksFound + static_cast<int>((kLayoutSteps - kBreaksFound) * (top / end))))
            return;
        Page page{top, end, head};
        const double headHeight =
            head < 0 ? 0 : heads_[static_cast<std::size_t>(head)].bottom - heads_[static_cast<std::size_t>(head)].top;
        // The first page has no running head: its band is the first page's own.
        const double height = pages_.empty() ? pageHeight_ + headBand_ : pageHeight_;
        const double room = std::max(height - headHeight, height / 4);
        const double limit = top + room;
        if (end <= limit + kEpsilon) {
            pages_.push_back(page);
            break;
        }
        const auto first = std::upper_bound(places.begin(), places.end(), top + kEpsilon,
                                            [](double v, const Place& p) { return v < p.y; });
        const auto last = std::upper_bound(places.begin(), places.end(), limit + kEpsilon,
                                           [](double v, const Place& p) { return v < p.y; });
        const Place* strong = nullptr;
        const Place* weak = nullptr;
        for (auto it = first; it != last; ++it) {
            if (it->strong)
                strong = &*it;
            else
                weak = &*it;
        }
        const Place* chosen = strong;
        if (weak && (!strong || (limit - strong->y > room / 2 && weak->y > strong->y)))
            chosen = weak;
        if (chosen) {
            page.bottom = chosen->y;
            head = chosen->table;
        } else {
            page.bottom = limit;
            head = tableAt(limit);
        }
        pages_.push_back(page);
        top = page.bottom;
    }
}

int PaginatedReport::pageCount() const
{
    return static_cast<int>(pages_.size());
}

bool PaginatedReport::paint(QPagedPaintDevice& device, RunProgress* progress) const
{
    device.setPageLayout(pageLayout_);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int pages = pageCount();
    if (progress && !progress->begin(RunProgress::Stage::Pages, pages))
        return false;
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage())
            return false;
        paintPage(painter, page);
        if (progress && !progress->advance(page + 1))
            return false;
    }
    return painter.end();
}

void PaginatedReport::paintPart(QPainter& painter, const QTextDocument& doc, double top, double bottom, double at,
                                double above, double below) const
{
    painter.save();
    painter.translate(0, at - top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    const QRectF part(0, top, contentWidth_, bottom - top);
    painter.setClipRect(part);
    // What is drawn outside the clip is hidden but stays in a PDF, where a reader finds its text: a
    // line ending where the part begins is not drawn at all.
    context.clip = part.adjusted(0, -above, 0, below);
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

void PaginatedReport::paintRange(QPainter& painter, double top, double bottom, double at) const
{
    // The last piece that begins at or above `top`, and those after it that begin above `bottom`.
    auto it = std::upper_bound(pieces_.begin(), pieces_.end(), top + kEpsilon,
                               [](double y, const Piece& p) { return y < p.top; });
    if (it != pieces_.begin())
        --it;
    for (; it != pieces_.end() && it->top < bottom - kEpsilon; ++it) {
        const auto next = std::next(it);
        const double from = std::max(top, it->top);
        const double to = next == pieces_.end() ? bottom : std::min(bottom, next->top);
        // Where two pieces meet on the page, each draws the rules of the rows on both sides, as one
        // document would: a screen's row of pixels across the join then shows both.
        const double above = from > top ? it->reach : -kCullMargin;
        const double below = to < bottom ? next->reach : -kCullMargin;
        if (to > from)
            paintPart(painter, *it->doc, from - it->offset, to - it->offset, at + from - top, above, below);
    }
}

void PaginatedReport::paintPage(QPainter& painter, int page) const
{
    const double dpi = painter.device()->logicalDpiY();
    const double scale = dpi / layoutDevice_.logicalDpiY();

    painter.save();
    painter.scale(scale, scale);
    if (head_ && page > 0) {
        const double headHeight = headBand_ - toDots(kHeadGapMm, kLayoutDpi);
        paintPart(painter, *head_, 0, headHeight, 0, -kCullMargin, -kCullMargin);
        const double rule = headHeight + toDots(kHeadGapMm, kLayoutDpi) / 2;
        painter.setPen(QPen(Qt::black, 0.5));
        painter.drawLine(QPointF(0, rule), QPointF(contentWidth_, rule));
    }
    double at = head_ && page > 0 ? headBand_ : 0;
    const Page& p = pages_[static_cast<std::size_t>(page)];
    if (p.head >= 0) {
        const Band& h = heads_[static_cast<std::size_t>(p.head)];
        paintPart(painter, *pieces_[static_cast<std::size_t>(h.piece)].doc, h.top, h.bottom, at, -kCullMargin, -kCullMargin);
        at += h.bottom - h.top;
    }
    paintRange(painter, p.top, p.bottom, at);
    painter.restore();

    painter.save();
    QFont font = painter.font();
    font.setPointSizeF(kBaseFontPt - 1);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF area = pageLayout_.paintRectPixels(qRound(dpi));
    const double footer = toDots(kFooterMm, dpi);
    painter.drawText(QRectF(0, area.height() - footer, area.width(), footer), Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount()));
    painter.restore();
}

} // namespace report
