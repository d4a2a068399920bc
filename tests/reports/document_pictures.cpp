// Every document template rendered to PDF for the documents of a demo installation (made by
// brevant-install --demo), as the print dialogs hand them over: the challans, the orders, the
// amendment, the schedule, the 165 invoices through each of their five templates and the 161
// invoices through the customer's template and another. Then the same documents with every amount a
// lakh times larger (crore-sized totals), and the same again with thirty times their lines (long
// documents). It works on a copy of the installation, with the templates of this source tree.
// Not a test: for a look at the layouts (pdftoppm -png -r 60).
//
//   document_pictures <demo installation folder> <folder for the PDFs>

#include "Pictures.h"

#include "InvoicePrintDialog.h"
#include "InvoiceStore.h"
#include "OrderPrintDialogs.h"
#include "ReportData.h"
#include "ReportEngine.h"
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "RptWIPBill.h"

#include "Format.h"
#include "Prompt.h"
#include "Words.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>
#include <optional>
#include <utility>

namespace {

void render(const report::ReportRequest& r, const QString& pdf)
{
    try {
        const report::RenderedHtml html = report::RenderHtml(r);
        const report::PaginatedReport pages(html.html, html.landscape, html.runningHead);
        QString error;
        const bool ok = report::WritePdf(pages, pdf, r.title, &error);
        std::printf("%s %s (%d pages) %s\n", ok ? "wrote" : "could not write", qPrintable(pdf), pages.pageCount(),
                    qPrintable(error));
    } catch (const report::ReportError& e) {
        std::printf("%s: %s\n", qPrintable(r.templateName), qPrintable(e.text()));
    }
}

std::vector<std::pair<long, double>> idsAndAmounts(const char* sql)
{
    std::vector<std::pair<long, double>> out;
    const db::Recordset rs = gcnYear->query(sql);
    for (std::size_t r = 0; r < rs.size(); ++r)
        out.emplace_back(rs.at(r, 0).toInt(), rs.at(r, 1).toDouble());
    return out;
}

QString words(double amount)
{
    return AmtInWords(amount, 0);
}

// The documents of the first demo company's later year.
void renderCompany1(const QString& out, const QString& tag)
{
    auto file = [&](const QString& name, long id) { return QDir(out).filePath(QStringLiteral("%1-%2-%3.pdf").arg(tag, name).arg(id)); };
    for (const auto& [id, net] : idsAndAmounts("SELECT SPId, 0 FROM SP WHERE DocId = 164")) {
        const double total = gcnYear->query("SELECT sum(Qty * Rate) FROM SPDet WHERE SPId = ?", {id}).at(0, 0).toDouble();
        render(reports::ChallanPrintRequest(id, words(total), QStringLiteral("RptDC164.rpt"), QStringLiteral("DELIVERY CHALLAN")),
               file(QStringLiteral("RptDC164"), id));
    }
    for (const auto& [id, net] : idsAndAmounts("SELECT SPOrdId, DocAmt FROM SPOrd"))
        render(reports::SalesOrderPrintRequest(id, words(net), QStringLiteral("RptSalOrd.rpt")), file(QStringLiteral("RptSalOrd"), id));
    for (const auto& [id, net] : idsAndAmounts("SELECT SPOAId, DocAmt FROM SPOA"))
        render(reports::AmendmentPrintRequest(id, words(net), QStringLiteral("RptSalOrdAmd.rpt"), QStringLiteral("SALES ORDER AMENDMENT")),
               file(QStringLiteral("RptSalOrdAmd"), id));
    for (const auto& [id, net] : idsAndAmounts("SELECT SpOrdSchId, 0 FROM SPOrdSch"))
        render(reports::SchedulePrintRequest(id), file(QStringLiteral("rptSOSch"), id));
    for (const auto& [id, net] : idsAndAmounts("SELECT SPId, (SELECT sum(Qty * Rate) FROM SPDet WHERE SPDet.SPId = SP.SPId) + ifnull(ExcVal, 0) FROM SP WHERE DocId = 165"))
        for (const char* t : {"RptSalEx2", "RptSalCom1", "RptSalesAnex", "RptSalesBill", "RptSalesBillPP"})
            render(reports::SalesInvoicePrintRequest(id, QString::fromLatin1(t) + QStringLiteral(".rpt"), QStringLiteral("Original"),
                                                     words(net)),
                   file(QString::fromLatin1(t), id));
}

// The 161 invoices of the second demo company's later year, with the amount labels the invoice
// window shows for each (and hands to its print dialog).
void renderCompany2(const QString& out, const QString& tag)
{
    for (const auto& [id, unused] : idsAndAmounts("SELECT SPId, 0 FROM SP WHERE DocId = 161")) {
        const std::optional<Invoice> invoice = InvoiceStore().LoadInvoice(id);
        if (!invoice)
            continue;
        const InvoiceFooter& f = invoice->footer;
        const InvoiceAmountLabels labels{FormatNum(f.net, 0), FormatNum(f.gross, 0), FormatNum(f.excise, 0)};
        for (const char* t : {"RptSalVorNel", "RptSalEx2"})
            render(reports::ExciseInvoicePrintRequest(id, QString::fromLatin1(t) + QStringLiteral(".rpt"), labels, words(f.net)),
                   QDir(out).filePath(QStringLiteral("%1-161-%2-%3.pdf").arg(tag, QString::fromLatin1(t)).arg(id)));
    }
}

// Every price and value of the year's documents multiplied by `factor`; rates in per cent stay.
void scaleAmounts(double factor)
{
    for (const char* table : {"SP", "SPDet", "SPOrd", "SPOrdDet", "SPOA", "SPOAD"}) {
        const db::Recordset cols = gcnYear->query(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table)).toStdString());
        for (std::size_t c = 0; c < cols.size(); ++c) {
            const QString name = cols.at(c, "name").toQString();
            const bool money = name == QLatin1String("Rate") ||
                               ((name.contains(QLatin1String("Val")) || name.contains(QLatin1String("Amt"))) &&
                                !name.endsWith(QLatin1String("Rate")));
            if (money && cols.at(c, "type").toQString() == QLatin1String("REAL"))
                gcnYear->execute(QStringLiteral("UPDATE %1 SET %2 = %2 * ?").arg(QLatin1String(table), name).toStdString(), {factor});
        }
    }
}

// Every line of the year's challans, invoices, orders and amendments copied `times` - 1 times.
void lengthenDocuments(int times)
{
    const struct {
        const char* table;
        const char* key;
    } lines[] = {{"SPDet", "SPDetId"}, {"SPOrdDet", "SPOrdDetId"}, {"SPOAD", "SPOADId"}};
    for (const auto& l : lines) {
        const db::Recordset cols = gcnYear->query(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(l.table)).toStdString());
        QStringList copied;
        for (std::size_t c = 0; c < cols.size(); ++c) {
            const QString name = cols.at(c, "name").toQString();
            if (name != QLatin1String(l.key) && name != QLatin1String("SrNo"))
                copied << name;
        }
        const QString columns = copied.join(QStringLiteral(", "));
        for (int k = 1; k < times; ++k)
            gcnYear->execute(QStringLiteral("INSERT INTO %1 (SrNo, %2) SELECT SrNo + %3, %2 FROM %1 WHERE SrNo <= 9")
                                 .arg(QLatin1String(l.table), columns)
                                 .arg(k * 10)
                                 .toStdString());
    }
}

// The installation copied into `to`, its templates replaced by this source tree's.
bool copyInstallation(const QString& from, const QString& to)
{
    QDir().mkpath(to + QStringLiteral("/Reports"));
    for (QDirIterator it(from, QDir::Files); it.hasNext();) {
        it.next();
        if (!QFile::copy(it.filePath(), QDir(to).filePath(it.fileName())))
            return false;
    }
    QFile::setPermissions(QDir(to).filePath(QStringLiteral("Installation.ini")), QFile::ReadOwner | QFile::WriteOwner);
    for (QDirIterator it(QStringLiteral(REPORT_TEMPLATE_DIR), {QStringLiteral("*.html")}, QDir::Files); it.hasNext();) {
        it.next();
        if (!QFile::copy(it.filePath(), QDir(to).filePath(QStringLiteral("Reports/") + it.fileName())))
            return false;
    }
    return true;
}

bool openCompany(int companyId)
{
    const db::Recordset years = gcnSys->query("SELECT max(OldId) FROM OldMst WHERE NewId = ?", {companyId});
    return !years.empty() && OpenCompany(companyId, years.at(0, 0).toInt(), *gcnSys);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    prompt::ScriptedPrompt prompts;
    if (argc < 3) {
        std::fprintf(stderr, "usage: document_pictures <demo installation folder> <folder for the PDFs>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("demo"));
    QString error;
    if (!copyInstallation(QString::fromLocal8Bit(argv[1]), folder) || !InitApplication(folder, &error)) {
        std::fprintf(stderr, "cannot use the installation: %s\n", qPrintable(error));
        return 1;
    }
    gcnSys = OpenDatabase(gSysDbPath);
    gcnSys2 = gcnSys;
    gcnDataSet = OpenDatabase(gDataSetDbPath);
    gUserId = -1;
    for (const auto& [companyId, renderCompany] : {std::pair{1, &renderCompany1}, std::pair{2, &renderCompany2}}) {
        if (!openCompany(companyId))
            return 1;
        renderCompany(out, QStringLiteral("demo"));
        scaleAmounts(100000);
        renderCompany(out, QStringLiteral("crore"));
        scaleAmounts(1.0 / 100000);
        lengthenDocuments(30);
        renderCompany(out, QStringLiteral("long"));
    }
    return 0;
}
