// A long report is laid out in pieces, not as one document of every row; its pages must stay those of
// the one document, page for page: the same rows on each page, the same head rows repeated, running
// heads, totals and page numbers. Every text a page paints, with where it stands, and the picture of
// the page on a screen, rules and shading with the text, are set against the same page of the report
// laid out as one document: a date-wise register of some 500 pages through its installed template,
// and tables that the pieces could get wrong (a column widened by what one row holds, tables inside
// something, spanned rows, rows taller than a quarter page, several tables with text between them).

#include "RegisterDocuments.h"
#include "ReportTestKit.h"
#include "TestSupport.h"

#include "RegisterRequest.h"
#include "RunProgress.h"

#include "Globals.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// A paint engine that keeps every text drawn with it, with where it stands on the page; lines,
// fills and pictures are let go.
class TextKeeper : public QPaintEngine {
public:
    TextKeeper() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QPointF at = transform_.map(p);
        texts << QStringLiteral("%1 @ %2, %3").arg(item.text()).arg(at.x(), 0, 'f', 2).arg(at.y(), 0, 'f', 2);
    }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;

private:
    QTransform transform_;
};

// A landscape A4 page at 96 dots an inch that keeps the texts painted on it.
class TextPage : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine_; }
    QStringList texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 1123;
        case PdmHeight: return 794;
        case PdmWidthMM: return 297;
        case PdmHeightMM: return 210;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    mutable TextKeeper engine_;
};

QStringList pageTexts(const report::PaginatedReport& report, int page)
{
    TextPage device;
    QPainter painter(&device);
    report.paintPage(painter, page);
    painter.end();
    return device.texts();
}

// The page as the screen shows it, rules and shading with the text.
QImage pagePicture(const report::PaginatedReport& report, int page)
{
    const QSizeF size = report.pageLayout().fullRectPixels(96).size();
    QImage picture(size.toSize(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    report.paintPage(painter, page);
    return picture;
}

// The report laid out as it is, set page for page against the same HTML laid out as one document:
// every text, and the picture of every `pictureEvery`th page.
void expectSamePages(const report::PaginatedReport& pieces, const QString& html, bool landscape,
                     const QString& runningHead, int pictureEvery = 1)
{
    const report::PaginatedReport one(report::PaginatedReport::OneDocument{}, html, landscape, runningHead);
    EXPECT_EQ(one.pieceCount(), 1);
    EXPECT_EQ(pieces.pageCount(), one.pageCount());
    for (int page = 0; page < std::min(pieces.pageCount(), one.pageCount()); ++page) {
        const QStringList expected = pageTexts(one, page);
        const QStringList got = pageTexts(pieces, page);
        EXPECT_FALSE(expected.isEmpty()) << "page " << page + 1;
        if (got != expected) {
            ADD_FAILURE() << "page " << page + 1 << " of " << one.pageCount() << " differs:\n  one document: "
                          << expected.join(QStringLiteral(" | ")).toStdString()
                          << "\n  pieces:       " << got.join(QStringLiteral(" | ")).toStdString();
            break;
        }
        if (page % pictureEvery == 0 && pagePicture(pieces, page) != pagePicture(one, page)) {
            ADD_FAILURE() << "page " << page + 1 << " of " << one.pageCount() << " shows other rules or shading";
            break;
        }
    }
}

// A table of `rows` body rows under a head of two rows; `row(r)` gives the cells of row r.
QString table(int rows, const std::function<QString(int)>& row, const QString& attributes = QString(),
              const QString& widths = QStringLiteral("10%,50%,20%,20%"))
{
    const QStringList w = widths.split(QLatin1Char(','));
    QString html = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" %1><thead>"
                                  "<tr><td colspan=\"4\" align=\"center\">The register's title</td></tr><tr>")
                       .arg(attributes);
    for (int c = 0; c < 4; ++c)
        html += QStringLiteral("<td%1>Head %2</td>")
                    .arg(w[c].isEmpty() ? QString() : QStringLiteral(" width=\"%1\"").arg(w[c]))
                    .arg(c + 1);
    html += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (int r = 1; r <= rows; ++r)
        html += QStringLiteral("<tr>%1</tr>\n").arg(row(r));
    return html + QStringLiteral("</tbody></table>\n");
}

QString plainRow(int r)
{
    return QStringLiteral("<td>%1</td><td>Party %1 and its goods</td><td align=\"right\">%2.00</td><td align=\"right\">%3.50</td>")
        .arg(r)
        .arg(r * 7)
        .arg(r * 3);
}

QString page(const QString& body)
{
    return QStringLiteral("<html><body style=\"font-size: 8pt;\"><p align=\"center\">Demo Works<br/>Pune</p>\n") + body +
           QStringLiteral("<p>Closing words</p></body></html>");
}

} // namespace

TEST(ReportPiecesTest, TablesLaidOutInPiecesKeepTheirPages)
{
    enum Pieces { Several, One, Either };
    struct Case {
        const char* what;
        QString html;
        QString runningHead;
        Pieces pieces;   // whether the report may be laid out in pieces
    };
    auto lines = [](int r) {
        // Rows of one to three lines, and now and then one taller than a quarter page, which a page
        // may split between its lines.
        const int n = r % 97 == 0 ? 30 : 1 + r % 3;
        QString cell;
        for (int k = 1; k <= n; ++k)
            cell += QStringLiteral("%1Row %2 line %3").arg(k > 1 ? QStringLiteral("<br/>") : QString()).arg(r).arg(k);
        return QStringLiteral("<td>%1</td><td>%2</td><td>%3.00</td><td>x</td>").arg(r).arg(cell).arg(r);
    };
    QString several;
    for (int t = 1; t <= 6; ++t)
        several += QStringLiteral("<p>Party %1</p>").arg(t) + table(t * 90, plainRow) + QStringLiteral("<p>Total of party %1</p>").arg(t);
    const QString widened = table(900, [](int r) {
        return r == 700 ? QStringLiteral("<td style=\"white-space: nowrap\">A text far too long for its column of ten percent</td><td>b</td><td>c</td><td>d</td>")
                        : plainRow(r);
    });
    const QString spanned = table(900, [](int r) {
        return r % 50 == 10 ? QStringLiteral("<td rowspan=\"2\">%1</td><td>a</td><td>b</td><td>c</td>").arg(r)
                            : r % 50 == 11 ? QStringLiteral("<td>a</td><td>b</td><td>c</td>") : plainRow(r);
    });
    // Figures that never wrap, as the document templates print them, growing wider down the table:
    // each piece's widest figure widens its column by its own measure.
    const QString figures = table(900, [](int r) {
        return QStringLiteral("<td>%1</td><td>Goods</td><td align=\"right\" style=\"white-space: nowrap;\">%2</td><td>x</td>")
            .arg(r)
            .arg(QString::number(static_cast<double>(r) * r * r * 13.17, 'f', 2));
    }, QString(), QStringLiteral("10%,65%,5%,20%"));
    const std::vector<Case> cases{
        {"one long table", page(table(1500, plainRow)), QString(), Several},
        {"rows of several lines, some taller than a quarter page", page(table(900, lines)), QString(), Several},
        {"a running head", page(table(1200, plainRow)), QStringLiteral("<b>Sales Register</b> page head"), Several},
        {"several tables with text between", page(several), QString(), Several},
        {"cells spaced apart", page(table(900, plainRow, QStringLiteral("style=\"margin-bottom: 6px;\""))
                                    .replace(QStringLiteral("cellspacing=\"0\" cellpadding=\"2\""),
                                             QStringLiteral("cellspacing=\"3\" cellpadding=\"1\""))),
         QString(), Several},
        {"a column widened by one row", page(widened), QString(), One},
        {"columns sized by what they hold", page(table(900, plainRow, QString(), QStringLiteral(",,,"))), QString(), One},
        {"a table inside a font", page(QStringLiteral("<font color=\"#000000\">") + table(900, plainRow) +
                                       QStringLiteral("</font>")),
         QString(), One},
        {"a table inside a table", page(QStringLiteral("<table><tr><td>") + table(900, plainRow) +
                                        QStringLiteral("</td></tr></table>")),
         QString(), One},
        {"spanned rows", page(spanned), QString(), One},
        {"figures that never wrap", page(figures), QString(), Either},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const report::PaginatedReport pieces(c.html, true, c.runningHead);
        expectSamePages(pieces, c.html, true, c.runningHead);
        if (c.pieces == Several) {
            EXPECT_GT(pieces.pieceCount(), 1);
        } else if (c.pieces == One) {
            EXPECT_EQ(pieces.pieceCount(), 1);
        }
    }
}

// The layout of a long report tells its progress piece by piece, so that a window showing it moves
// through the layout and not only at its ends; stopped there, it lays nothing more out and cuts no
// pages.
TEST(ReportPiecesTest, TheLayoutTellsEachPieceAndStopsWhereItIsTold)
{
    class Run : public report::RunProgress {
    public:
        std::vector<int> layoutValues;
        int stopAfter = 0;   // stops at this change of the layout; 0 never

    protected:
        void changed() override
        {
            if (stage() != Stage::Layout)
                return;
            layoutValues.push_back(value());
            if (static_cast<int>(layoutValues.size()) == stopAfter)
                cancel();
        }
    };
    const QString html = page(table(1500, plainRow));

    Run whole;
    const report::PaginatedReport laidOut(html, true, QString(), &whole);
    ASSERT_GT(laidOut.pieceCount(), 5);
    EXPECT_GT(laidOut.pageCount(), 0);
    std::set<int> distinct(whole.layoutValues.begin(), whole.layoutValues.end());
    EXPECT_GE(distinct.size(), static_cast<std::size_t>(laidOut.pieceCount()));
    EXPECT_TRUE(std::is_sorted(whole.layoutValues.begin(), whole.layoutValues.end()));

    Run stopped;
    stopped.stopAfter = 3;
    const report::PaginatedReport unfinished(html, true, QString(), &stopped);
    EXPECT_TRUE(stopped.cancelled());
    EXPECT_EQ(unfinished.pageCount(), 0);
    EXPECT_EQ(stopped.layoutValues.size(), 3u);
}

// The date-wise sales register of some 500 pages, through its installed template.
class RegisterPiecesTest : public ProgramFolderTest {};

TEST_F(RegisterPiecesTest, AFiveHundredPageRegisterBreaksItsPagesAsOneDocument)
{
    openCompany();
    {
        db::Transaction t(*gcnYear);
        long docNo = 0;
        for (int day = 0; day < 55; ++day)
            for (int k = 0; k < 100; ++k) {
                ++docNo;
                std::vector<RegisterLine> lines{{1 + docNo % 6, 1.0 + static_cast<double>(docNo % 3), 95.5}};
                if (docNo % 4 != 0)
                    lines.push_back({1 + (docNo + 1) % 6, 2, 120.25});
                if (docNo % 9 == 0)
                    lines.push_back({3, 1, 12.5});
                AddStockDocument(*gcnYear, {165, docNo % 5 == 0 ? "" : "SI", docNo, gFrDt.addDays(day), 31 + docNo % 5,
                                            lines, {16.0 * (docNo % 50 + 1), 0.32, 12.5, 0, 0, 0, 0, 0, 0.01},
                                            gNewId, gOldId});
            }
        t.commit();
    }
    reports::RegisterRun run;
    run.layout = reports::RegisterLayout::DateWise;
    run.docId = 165;
    run.from = gFrDt;
    run.to = gFrDt.addDays(54);
    run.newId = gNewId;
    run.oldId = gOldId;
    const report::RenderedHtml html = report::RenderHtml(reports::RegisterRequest(run, QStringLiteral("Register")));
    const report::PaginatedReport pieces(html.html, html.landscape, html.runningHead);
    EXPECT_GT(pieces.pieceCount(), 50);
    EXPECT_GT(pieces.pageCount(), 450);
    expectSamePages(pieces, html.html, html.landscape, html.runningHead, 7);
}

