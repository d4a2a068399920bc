#include "ReportLayout.h"

#include "RunProgress.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>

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
// The layout's share of a run's progress in steps: the text built, then laid out and its places to
// break found, then cut into pages.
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

// Where a page may end, found once over the whole document laid out on one endless page.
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
    // The text of the cells that begin in `row`, and of the frames inside them.
    Extent rowExtent(QTextTable& table, int row)
    {
        Extent e;
        for (int col = 0; col < table.columns(); ++col) {
            const QTextTableCell cell = table.cellAt(row, col);
            if (cell.row() != row || cell.column() != col)
                continue;   // covered by a spanning cell of another row or column
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (QTextFrame* inner = it.currentFrame())
                    e.add(layout_.frameBoundingRect(inner));
                else if (it.currentBlock().isValid())
                    e.add(layout_.blockBoundingRect(it.currentBlock()));
            }
        }
        return e;
    }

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
            extents.push_back(rowExtent(table, row));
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

} // namespace

PaginatedReport::PaginatedReport(const QString& html, bool landscape, const QString& runningHead, RunProgress* progress)
    : pageLayout_(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait, kMarginsMm,
                  QPageLayout::Millimeter),
      layoutDevice_(1, 1, QImage::Format_RGB32)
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
    // One endless page: the pages are cut from it below, which lays a long table out once instead
    // of once more for every page it runs onto.
    doc_ = newDocument();
    if (progress && !progress->begin(RunProgress::Stage::Layout, kLayoutSteps))
        return;
    doc_->setHtml(html);
    if (progress && !progress->advance(kTextBuilt))
        return;
    paginate(progress);
}

PaginatedReport::~PaginatedReport() = default;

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

// Cuts the endless page into pages: each page ends at the last place that fits, preferring a
// strong place; a row taller than half a page is split at a line rather than leaving more than
// half a page empty; where nothing fits, the page is cut at its foot. A page that begins inside a
// table's body starts with the table's head rows.
void PaginatedReport::paginate(RunProgress* progress)
{
    const Breaks breaks(*doc_, pageHeight_);
    if (progress && !progress->advance(kBreaksFound))
        return;
    const auto& places = breaks.places();
    for (const auto& h : breaks.heads())
        heads_.push_back({h.top, h.bottom});
    const double end = doc_->size().height();

    // The table whose body the place lies in, for a cut that falls where there is no place.
    auto tableAt = [&](double y) {
        const auto after = std::lower_bound(places.begin(), places.end(), y,
                                            [](const Breaks::Place& p, double v) { return p.y < v; });
        return after == places.end() ? -1 : after->table;
    };

    double top = 0;
    int head = -1;
    while (true) {
        if (progress && end > 0 &&
            !progress->advance(kBreaksFound + static_cast<int>((kLayoutSteps - kBreaksFound) * (top / end))))
            return;
        Page page{top, end, head};
        const double headHeight = head < 0 ? 0 : heads_[static_cast<std::size_t>(head)].bottom - heads_[static_cast<std::size_t>(head)].top;
        // The first page has no running head: its band is the first page's own.
        const double height = pages_.empty() ? pageHeight_ + headBand_ : pageHeight_;
        const double room = std::max(height - headHeight, height / 4);
        const double limit = top + room;
        if (end <= limit + kEpsilon) {
            pages_.push_back(page);
            break;
        }
        const auto first = std::upper_bound(places.begin(), places.end(), top + kEpsilon,
                                            [](double v, const Breaks::Place& p) { return v < p.y; });
        const auto last = std::upper_bound(places.begin(), places.end(), limit + kEpsilon,
                                           [](double v, const Breaks::Place& p) { return v < p.y; });
        const Breaks::Place* strong = nullptr;
        const Breaks::Place* weak = nullptr;
        for (auto it = first; it != last; ++it) {
            if (it->strong)
                strong = &*it;
            else
                weak = &*it;
        }
        const Breaks::Place* chosen = strong;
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

QString PaginatedReport::plainText() const
{
    return doc_->toPlainText();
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

void PaginatedReport::paintPart(QPainter& painter, const QTextDocument& doc, double top, double bottom, double at) const
{
    painter.save();
    painter.translate(0, at - top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    const QRectF part(0, top, contentWidth_, bottom - top);
    painter.setClipRect(part);
    // What is drawn outside the clip is hidden but stays in a PDF, where a reader finds its text: a
    // line ending where the part begins is not drawn at all.
    context.clip = part.adjusted(0, kCullMargin, 0, -kCullMargin);
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

void PaginatedReport::paintPage(QPainter& painter, int page) const
{
    const double dpi = painter.device()->logicalDpiY();
    const double scale = dpi / layoutDevice_.logicalDpiY();

    painter.save();
    painter.scale(scale, scale);
    if (head_ && page > 0) {
        const double headHeight = headBand_ - toDots(kHeadGapMm, kLayoutDpi);
        paintPart(painter, *head_, 0, headHeight, 0);
        const double rule = headHeight + toDots(kHeadGapMm, kLayoutDpi) / 2;
        painter.setPen(QPen(Qt::black, 0.5));
        painter.drawLine(QPointF(0, rule), QPointF(contentWidth_, rule));
    }
    double at = head_ && page > 0 ? headBand_ : 0;
    const Page& p = pages_[static_cast<std::size_t>(page)];
    if (p.head >= 0) {
        const auto& h = heads_[static_cast<std::size_t>(p.head)];
        paintPart(painter, *doc_, h.top, h.bottom, at);
        at += h.bottom - h.top;
    }
    paintPart(painter, *doc_, p.top, p.bottom, at);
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
