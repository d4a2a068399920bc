#include "ReportLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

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
