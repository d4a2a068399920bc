#pragma once

// The one paginated rendering of a report that the preview, the printer and the PDF all paint: an A4
// page with margins, the HTML laid out by QTextDocument at a fixed resolution whatever the device, a
// table's <thead> rows repeated at the top of every page the table runs onto, a row of several lines
// kept whole on one page (unless it is taller than half a page), and "Page n of m"
// centred in the footer. Painting scales the same layout to each device, so the pages break at the
// same rows everywhere.

#include <QImage>
#include <QPageLayout>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace report {

class PaginatedReport {
public:
    PaginatedReport(const QString& html, bool landscape);
    ~PaginatedReport();
    PaginatedReport(const PaginatedReport&) = delete;
    PaginatedReport& operator=(const PaginatedReport&) = delete;

    int pageCount() const;
    // A4, portrait or landscape, with the report's margins.
    const QPageLayout& pageLayout() const { return pageLayout_; }

    // Gives the device the page layout and paints every page on it, a new page before each but the
    // first. False when the device cannot be painted on (a printer that is not there, a file that
    // cannot be written).
    bool paint(QPagedPaintDevice& device) const;
    // Paints page `page` (from 0) with a painter whose device already has the page layout; the
    // painter's origin is the top left corner of the page's margins.
    void paintPage(QPainter& painter, int page) const;

    // The HTML as laid out, for tests and the document's plain text.
    QString plainText() const;

private:
    QPageLayout pageLayout_;
    QImage layoutDevice_;                   // fixes the resolution the document is laid out at
    std::unique_ptr<QTextDocument> doc_;
    double contentHeight_ = 0;              // layout units
    double contentWidth_ = 0;
};

} // namespace report
