// A year's figures in the total rows of the templates that are not registers (whose own test checks
// theirs the same way): the documents' prints and the pending and executed link reports. Each is
// rendered to PDF for documents and a link run of a big firm's size, whose totals run to ten digits
// before the point and their quantities to seven, and every figure of a total row must read whole on
// one line of the PDF. And every template of the program folder with a total row is checked, here or
// with the registers.

#include "RegisterDocuments.h"
#include "ReportTestKit.h"
#include "TestSupport.h"

#include "InvoicePrintDialog.h"
#include "LinkReport.h"
#include "OrderPrintDialogs.h"
#include "RegisterRequest.h"
#include "RptWIPBill.h"

#include "Format.h"
#include "Globals.h"
#include "db/InsertRow.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <functional>
#include <set>

namespace {

// The lines of each document: together 5999999.500 of quantity worth 2650374857.22.
const std::vector<RegisterLine> kLines{{1, 2000000.125, 450.25}, {2, 1500000.5, 500.75}, {3, 2499998.875, 399.5}};

// The ids of a big firm's documents and of a link run over its year.
struct YearsDocuments {
    long challan = 0;
    long invoice165 = 0;
    long invoice161 = 0;
    long order = 0;
    long amendment = 0;
    long linkRun = 0;
    InvoiceAmountLabels labels161;
};

class TemplateTotalsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        db::Transaction t(*gcnYear);
        const QDate day = gFrDt.addDays(40);
        d.challan = AddStockDocument(*gcnYear, {164, QStringLiteral("DC"), 90001, day, 31, kLines, {}});
        // An invoice's excise at 16 % on each line and in its footer, with cess, sales tax, packing
        // and a discount, as its save stores them.
        const InvoiceAmounts amounts{424059977.16, 8481199.54, 106014994.29, 0, 0, 0, 2500000, 26503748.57, 0.49};
        for (int docId : {165, 161}) {
            const long id = AddStockDocument(*gcnYear, {docId, QStringLiteral("SI"), 90001, day, 31, kLines, amounts});
            gcnYear->execute("UPDATE SPDet SET ExRate = 16 WHERE SPId = ?", {id});
            (docId == 165 ? d.invoice165 : d.invoice161) = id;
        }
        const double gross = 2650374857.22;
        const double net = gross - amounts.discount + amounts.packing + amounts.excise + amounts.cess + amounts.vat +
                           amounts.roundOff;
        d.labels161 = {FormatNum(net, 0), FormatNum(gross, 0), FormatNum(amounts.excise, 0)};

        // An order and its amendment, each line with its discount, excise duty and sales tax.
        d.order = AddOrder(*gcnYear, {1, QStringLiteral("SO"), 90001, day, 31, kLines, {}});
        gcnYear->execute("UPDATE SPOrdDet SET Disc1Rate = 1, Disc1Val = round(Qty * Rate * 0.01, 2), EDRate = 16, "
                         "EDVal = round(Qty * Rate * 0.99 * 0.16, 2), PrdExt3 = '2', STax1Rate = 4, "
                         "STax1Val = round(Qty * Rate * 0.99 * 1.16 * 0.04, 2) WHERE SPOrdId = ?",
                         {d.order});
        gcnYear->execute("UPDATE SPOrd SET DocAmt = (SELECT sum(Qty * Rate - Disc1Val + EDVal + STax1Val) FROM SPOrdDet "
                         "WHERE SPOrdDet.SPOrdId = SPOrd.SPOrdId) WHERE SPOrdId = ?",
                         {d.order});
        d.amendment = 1;
        db::InsertRow(*gcnYear, "SPOA",
                      {{"SPOAId", d.amendment}, {"AmdPref", "SA"}, {"AmdNo", 1}, {"DocId", 1}, {"SPOrdId", d.order},
                       {"AmdDate", day.addDays(5)}, {"AmdEffDate", day.addDays(5)},
                       {"DocAmt", gcnYear->query("SELECT DocAmt FROM SPOrd WHERE SPOrdId = ?", {d.order}).at(0, 0)}});
        gcnYear->execute("INSERT INTO SPOAD (SPOAId, SrNo, PrdId, Qty, UnitId, Rate, EDRate, EDVal, STax1Rate, STax1Val, "
                         "Disc1Rate, Disc1Val, PrdExt3) SELECT ?, SrNo, PrdId, Qty, UnitId, Rate, EDRate, EDVal, "
                         "STax1Rate, STax1Val, Disc1Rate, Disc1Val, PrdExt3 FROM SPOrdDet WHERE SPOrdId = ?",
                         {d.amendment, d.order});
        t.commit();

        // A link run over the year: two parties of 100 bases each, 1199925.000 of quantity worth
        // 1353515118.75 in all, some twenty pages.
        d.linkRun = 7;
        long detId = 0;
        for (long trnId = 1; trnId <= 200; ++trnId) {
            db::InsertRow(*gcnWork, "TrnTmp", {{"TmpId", d.linkRun}, {"TrnId", trnId}, {"ActId", trnId <= 100 ? 31 : 32},
                                               {"OrdNo", QStringLiteral("DC/%1").arg(trnId)}, {"DocDate", day}});
            for (const RegisterLine& l : {RegisterLine{1, 3000.125, 1125.75}, RegisterLine{2, 2999.5, 1130.25}})
                db::InsertRow(*gcnWork, "TrnDetTmp", {{"TrnDetTmpId", ++detId}, {"TrnId", trnId}, {"TmpId", d.linkRun},
                                                      {"PrdId", l.prdId}, {"Qty", l.qty}, {"Rate", l.rate}});
        }
    }

    YearsDocuments d;
};

struct TemplateCase {
    const char* templateName;
    bool quantities;   // whether its totals show a quantity
    bool inPieces;     // a long report, laid out in pieces
    std::function<report::ReportRequest(const YearsDocuments&)> request;
};

const QString kWords = QStringLiteral("Rupees Three Hundred Crore only");

// The 165 invoice printed through one of its templates.
std::function<report::ReportRequest(const YearsDocuments&)> Invoice165Print(const char* templateFile)
{
    return [templateFile](const YearsDocuments& d) {
        return reports::SalesInvoicePrintRequest(d.invoice165, QString::fromLatin1(templateFile), QStringLiteral("Original"),
                                                 kWords);
    };
}

const TemplateCase kTemplates[] = {
    {"RptDC164", true, false,
     [](const YearsDocuments& d) {
         return reports::ChallanPrintRequest(d.challan, kWords, QStringLiteral("RptDC164.rpt"),
                                             QStringLiteral("DELIVERY CHALLAN"));
     }},
    {"RptSalOrd", true, false,
     [](const YearsDocuments& d) { return reports::SalesOrderPrintRequest(d.order, kWords, QStringLiteral("RptSalOrd.rpt")); }},
    {"RptSalOrdAmd", true, false,
     [](const YearsDocuments& d) {
         return reports::AmendmentPrintRequest(d.amendment, kWords, QStringLiteral("RptSalOrdAmd.rpt"),
                                               QStringLiteral("SALES ORDER AMENDMENT"));
     }},
    {"RptSalEx2", false, false, Invoice165Print("RptSalEx2.rpt")},
    {"RptSalCom1", false, false, Invoice165Print("RptSalCom1.rpt")},
    {"RptSalesAnex", false, false, Invoice165Print("RptSalesAnex.rpt")},
    {"RptSalesBill", false, false, Invoice165Print("RptSalesBill.rpt")},
    {"RptSalesBillPP", false, false, Invoice165Print("RptSalesBillPP.rpt")},
    {"RptSalVorNel", false, false,
     [](const YearsDocuments& d) {
         return reports::ExciseInvoicePrintRequest(d.invoice161, QStringLiteral("RptSalVorNel.rpt"), d.labels161, kWords);
     }},
    {"RptPend_NonPend", true, true,
     [](const YearsDocuments& d) {
         return linkreport::LinkReportRequest(linkreport::ReportKind::Pending, d.linkRun,
                                              QStringLiteral("Delivery Challan"), gFrDt, gToDt);
     }},
};

// The rows of a template that say what a total row says, its declaration left out.
bool HasTotalRows(const QString& templatePath)
{
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString html = QString::fromUtf8(file.readAll());
    html = html.mid(html.indexOf(QStringLiteral("-->")));
    static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression totalRow(QStringLiteral("\\b(Total|Gross|Net)\\b"));
    for (auto r = row.globalMatch(html); r.hasNext();)
        if (QString(r.next().captured(1)).replace(tag, QStringLiteral(" ")).contains(totalRow))
            return true;
    return false;
}

} // namespace

TEST_F(TemplateTotalsTest, AYearsTotalsStayWholeOnOneLineInEveryTemplate)
{
    for (const TemplateCase& c : kTemplates) {
        SCOPED_TRACE(c.templateName);
        const TotalsOnPaper totals = CheckTotalsOnPaper(report::RenderHtml(c.request(d)),
                                                        QDir(folder()).filePath(QStringLiteral("totals.pdf")));
        const QString figures = totals.figures.join(QLatin1Char(' '));
        EXPECT_TRUE(std::any_of(totals.figures.begin(), totals.figures.end(),
                                [](const QString& f) { return f.indexOf('.') == 10; }))
            << "an amount of ten digits: " << figures.toStdString();
        if (c.quantities) {
            EXPECT_TRUE(std::any_of(totals.figures.begin(), totals.figures.end(),
                                    [](const QString& f) { return f.indexOf('.') == 7; }))
                << "a quantity of seven digits: " << figures.toStdString();
        }
        EXPECT_TRUE(totals.wrapped.isEmpty()) << "wrapped: " << totals.wrapped.join(QLatin1Char(' ')).toStdString();
        // Its columns hold the figures as wide as they are: a figure that kept to its line by
        // widening its column would lay the whole report out as one document, slowly.
        if (c.inPieces) {
            EXPECT_GT(totals.pieces, 1);
        }
    }
}

TEST_F(TemplateTotalsTest, EveryTemplateWithTotalRowsIsCheckedHereOrWithTheRegisters)
{
    std::set<QString> checked;
    for (const TemplateCase& c : kTemplates)
        checked.insert(QString::fromLatin1(c.templateName).toLower());
    using reports::RegisterLayout;
    using reports::RegisterSource;
    for (RegisterSource source : {RegisterSource::StockDocuments, RegisterSource::Orders})
        for (RegisterLayout layout :
             {RegisterLayout::DateWise, RegisterLayout::PartyWise, RegisterLayout::ProductWise, RegisterLayout::Summary})
            for (int docId = 0; docId <= 250; ++docId)
                checked.insert(QFileInfo(reports::RegisterTemplate(source, layout, docId)).baseName().toLower());

    int withTotals = 0;
    for (QDirIterator it(folder() + QStringLiteral("/Reports"), {QStringLiteral("*.html")}, QDir::Files); it.hasNext();) {
        const QString path = it.next();
        if (!HasTotalRows(path))
            continue;
        ++withTotals;
        EXPECT_TRUE(checked.count(QFileInfo(path).baseName().toLower())) << path.toStdString();
    }
    EXPECT_GT(withTotals, 0);
}
