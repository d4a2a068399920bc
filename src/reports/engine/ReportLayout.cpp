#include "ReportLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>
#include <vector>

namespace report {

namespace {

// The layout is made at this resolution and scaled to the device's.
constexpr int kLayoutDpi = 96;
constexpr double kMmPerInch = 25.4;
// Left, top, right and bottom margins; the footer with the page number stands inside the bottom
// margin's edge, below the content.
const QMarginsF kMarginsMm(15, 12, 15, 10);
constexpr double kFooterMm = 8;
constexpr double kBaseFontPt = 9;

double toDots(double mm, double dpi)
{
    return mm / kMmPerInch * dpi;
}

// Every table of the frame and of the frames inside it, outer tables first.
void collectTables(QTextFrame* frame, std::vector<QTextTable*>& into)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            into.push_back(table);
        collectTables(child, into);
    }
}

struct Extent {
    double top = 0;
    double bottom = 0;
};

// Where the text of a row's cells lies, top of its first line to bottom of its last.
Extent rowExtent(QTextTable& table, int row, QAbstractTextDocumentLayout& layout)
{
    Extent e{1e12, -1e12};
    for (int col = 0; col < table.columns(); ++col) {
        const QTextTableCell cell = table.cellAt(row, col);
        if (cell.row() != row || cell.column() != col)
            continue;   // covered by a spanning cell of another row or column
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            const QTextBlock block = it.currentBlock();
            if (!block.isValid())
                continue;
            const QRectF r = layout.blockBoundingRect(block);
            e.top = std::min(e.top, r.top());
            e.bottom = std::max(e.bottom, r.bottom());
        }
    }
    return e;
}

// QTextDocument breaks a table row line by line where a page ends, so a row of several lines would
// start on one page and end on the next. A row no taller than half a page is moved whole onto the next
// one: the row before it grows at its foot by what was left of the page (the first row below the
// head, having none before it, grows at its top). A taller row still runs over the pages it needs.
void keepRowsTogether(QTextDocument& doc, double pageHeight)
{
    std::vector<QTextTable*> tables;
    collectTables(doc.rootFrame(), tables);
    QAbstractTextDocumentLayout& layout = *doc.documentLayout();
    for (QTextTable* table : tables) {
        const int firstBodyRow = table->format().headerRowCount();
        for (int row = firstBodyRow; row < table->rows(); ++row) {
            const Extent e = rowExtent(*table, row, layout);
            if (e.bottom <= e.top || e.bottom - e.top >= pageHeight / 2)
                continue;
            const double page = std::floor(e.top / pageHeight);
            if (std::floor((e.bottom - 0.5) / pageHeight) == page)
                continue;
            const double push = (page + 1) * pageHeight - e.top;
            const int grown = row > firstBodyRow ? row - 1 : row;
            for (int col = 0; col < table->columns(); ++col) {
                QTextTableCell cell = table->cellAt(grown, col);
                if (cell.row() != grown || cell.column() != col)
                    continue;
                QTextTableCellFormat format = cell.format().toTableCellFormat();
                if (grown < row)
                    format.setBottomPadding(format.bottomPadding() + push);
                else
                    format.setTopPadding(format.topPadding() + push);
                cell.setFormat(format);
            }
        }
    }
}

} // namespace

PaginatedReport::PaginatedReport(const QString& html, bool landscape)
    : pageLayout_(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait, kMarginsMm,
                  QPageLayout::Millimeter),
      layoutDevice_(1, 1, QImage::Format_RGB32),
      doc_(std::make_unique<QTextDocument>())
{
    const int dotsPerMeter = qRound(kLayoutDpi / (kMmPerInch / 1000.0));
    layoutDevice_.setDotsPerMeterX(dotsPerMeter);
    layoutDevice_.setDotsPerMeterY(dotsPerMeter);
    doc_->documentLayout()->setPaintDevice(&layoutDevice_);
    // Design metrics keep the glyph widths independent of the resolution, so that the scaled layout
    // fits the printer and the PDF as it fits the screen.
    doc_->setUseDesignMetrics(true);
    doc_->setDocumentMargin(0);
    QFont font = doc_->defaultFont();
    font.setPointSizeF(kBaseFontPt);
    doc_->setDefaultFont(font);

    const QRectF area = pageLayout_.paintRect(QPageLayout::Millimeter);
    contentWidth_ = toDots(area.width(), kLayoutDpi);
    contentHeight_ = toDots(area.height() - kFooterMm, kLayoutDpi);
    doc_->setPageSize(QSizeF(contentWidth_, contentHeight_));
    doc_->setHtml(html);
    keepRowsTogether(*doc_, contentHeight_);
}

PaginatedReport::~PaginatedReport() = default;

int PaginatedReport::pageCount() const
{
    return doc_->pageCount();
}

QString PaginatedReport::plainText() const
{
    return doc_->toPlainText();
}

bool PaginatedReport::paint(QPagedPaintDevice& device) const
{
    device.setPageLayout(pageLayout_);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int pages = pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage())
            return false;
        paintPage(painter, page);
    }
    return painter.end();
}

void PaginatedReport::paintPage(QPainter& painter, int page) const
{
    const double dpi = painter.device()->logicalDpiY();
    const double scale = dpi / layoutDevice_.logicalDpiY();

    painter.save();
    painter.scale(scale, scale);
    const QRectF clip(0, page * contentHeight_, contentWidth_, contentHeight_);
    painter.translate(0, -clip.top());
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, Qt::black);
    doc_->documentLayout()->draw(&painter, context);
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
