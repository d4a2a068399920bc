// Every register template rendered for a month of demo documents (challans, invoices with their
// header amounts, orders with an open quantity, goods receipt notes, purchase vouchers, production
// documents, purchase orders and buying requisitions) to a PDF each, and once more over a period
// without documents (<template>-empty.pdf), and pictures of the four kinds of register window, in the
// folder given as the argument. Not a test: for a look at the layouts
// (pdftoppm -png -r 60).

#include "Pictures.h"
#include "RegisterDocuments.h"

#include "PeriodRegisters.h"
#include "RegisterRequest.h"
#include "ReportData.h"
#include "ReportEngine.h"
#include "ReportLayout.h"
#include "ReportOutput.h"

#include "Prompt.h"

#include <QDir>

#include <cmath>

namespace {

using reports::RegisterLayout;
using reports::RegisterSource;

// Fourteen rounds of documents, one round every two days from two days after `first`. Each round
// writes a challan (164), an invoice (165) a day later, a sales order (1) a day earlier, a
// purchase order (2) or buying requisition (5), a goods receipt note (168 or 125), a purchase
// voucher (170) and two production documents (179, 180).
void addDemoDocuments(const QDate& first)
{
    // Four line sets, used in turn by i % 4; each line is product, quantity, rate and, if given,
    // unit (else 1).
    const std::vector<std::vector<RegisterLine>> lineSets = {
        {{1, 120, 95}, {2, 40, 160}, {5, 250.5, 58.5, 2}},
        {{3, 36, 210, 3}},
        {{4, 6, 2450}, {6, 12, 640}},
        {{2, 75, 160}, {1, 200, 90}},
    };
    for (int i = 0; i < 14; ++i) {
        const auto& lines = lineSets[static_cast<std::size_t>(i) % lineSets.size()];
        // Days 2, 4, ... 28 after `first`, so with the one-day shifts every document falls between
        // day 1 and day 29.
        const QDate day = first.addDays(2 + i * 2);
        // Parties 31 to 35 in turn.
        const long party = 31 + i % 5;
        // The documents otherwise keep the default OldId 1; this gives each one the open year's
        // OldId.
        auto inYear = [](RegisterDocument d) {
            d.oldId = gOldId;
            return d;
        };
        AddStockDocument(*gcnYear, inYear({164, "DC", 101 + i, day, party, lines, {}}));
        double gross = 0;
        for (const auto& l : lines)
            gross += l.qty * l.rate;
        // Worked for i = 1 (set 2, 36 × 210 = 7560): excise round(120960)/100 = 1209.60, cess
        // round(2419.2)/100 = 24.19, VAT round(8793.79 × 4)/100 = 351.75, before 9145.54,
        // round-off 0.46.
        const double excise = std::round(gross * 16) / 100;
        const double cess = std::round(excise * 2) / 100;
        // Every third invoice (i = 0, 3, 6, 9, 12) charges C.S.T. at 2 % instead of VAT at 4 %.
        const double vat = i % 3 == 0 ? 0 : std::round((gross + excise + cess) * 4) / 100;
        const double cst = i % 3 == 0 ? std::round((gross + excise + cess) * 2) / 100 : 0;
        const double before = gross + excise + cess + vat + cst;
        // The amount that brings the total to the nearest rupee, kept to paise; it is negative
        // when the total rounds down.
        const double roundOff = std::round((std::round(before) - before) * 100) / 100;
        // Surcharge, turnover, packing and discount stay zero.
        const InvoiceAmounts amounts{excise, cess, vat, cst, 0, 0, 0, 0, roundOff};
        // Invoices with i % 4 == 0 have an empty prefix.
        AddStockDocument(*gcnYear, inYear({165, i % 4 == 0 ? "" : "SI", 201 + i, day.addDays(1), party, lines,
                                           amounts}));
        // The second line of every third order is of an open quantity.
        std::vector<RegisterLine> ordered = lines;
        // Only sets with a second line qualify: i = 9 uses set 2, which has a single line, so that
        // order stays fully quantified.
        if (i % 3 == 0 && ordered.size() > 1)
            ordered[1].qty = -1;
        AddOrder(*gcnYear, inYear({1, "SO", 301 + i, day.addDays(-1), party, ordered, {}}));
        // Even rounds write a purchase order, odd rounds a buying requisition, both with the sales
        // order's lines.
        AddOrder(*gcnYear, inYear({i % 2 == 0 ? 2 : 5, i % 2 == 0 ? "PO" : "BR", 401 + i, day, party, ordered, {}}));

        // Every third receipt is of kind 168 and the rest 125; the register list below renders 168
        // product-wise and 125 in the other layouts.
        RegisterDocument receipt{i % 3 == 0 ? 168 : 125, "GRN", 501 + i, day, party, lines, {}};
        receipt.partyChallan = QStringLiteral("DC-%1").arg(7100 + i * 3);
        AddStockDocument(*gcnYear, inYear(receipt));
        RegisterDocument purchase{170, "PV", 601 + i, day.addDays(1), party, lines, amounts};
        // Rounds 4 and 9 leave the supplier's bill number empty.
        purchase.partyBill = i % 5 == 4 ? QString() : QStringLiteral("B/%1").arg(2300 + i);
        purchase.partyBillDate = day.addDays(-2);
        AddStockDocument(*gcnYear, inYear(purchase));
        // Both production kinds share the number 701 + i and the same lines.
        for (int kind : {179, 180}) {
            RegisterDocument production{kind, "Auto", 701 + i, day.addDays(1), party, lines, {}};
            production.remark = QStringLiteral("For invoice SI/%1").arg(201 + i);
            AddStockDocument(*gcnYear, inYear(production));
        }
    }
}

// A template that throws ReportError is printed with its name and skipped, so one bad template
// doesn't stop the others.
void render(const reports::RegisterRun& run, const QString& caption, const QString& pdf)
{
    const report::ReportRequest r = reports::RegisterRequest(run, caption);
    try {
        const report::RenderedHtml html = report::RenderHtml(r);
        const report::PaginatedReport pages(html.html, html.landscape);
        QString error;
        const bool ok = report::WritePdf(pages, pdf, caption, &error);
        std::printf("%s %s (%s, %d pages) %s\n", ok ? "wrote" : "could not write", qPrintable(pdf),
                    qPrintable(r.templateName), pages.pageCount(), qPrintable(error));
    } catch (const report::ReportError& e) {
        std::printf("%s: %s\n", qPrintable(r.templateName), qPrintable(e.text()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    prompt::ScriptedPrompt prompts;
    const QString out = pictures::OutputFolder(argc, argv);
    QTemporaryDir dir;
    // The process exits with 1 when the demo company can't be opened.
    if (!pictures::OpenDemoCompany(dir))
        return 1;
    addDemoDocuments(gFrDt);

    const struct {
        RegisterSource source;
        RegisterLayout layout;
        int docId;
        const char* caption;
    } registers[] = {
        {RegisterSource::StockDocuments, RegisterLayout::DateWise, 164, "Delivery Challan Report - Date Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::PartyWise, 164, "Delivery Challan Report - Party Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::ProductWise, 164, "Delivery Challan Report - Product Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::Summary, 164, "Delivery Challan Report - Summary"},
        {RegisterSource::StockDocuments, RegisterLayout::DateWise, 165, "Sales Report - Date Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::PartyWise, 165, "Sales Report - Party Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::ProductWise, 165, "Sales Report - Product Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::Summary, 165, "Sales Report - Summary"},
        {RegisterSource::Orders, RegisterLayout::DateWise, 1, "Sales Order Report General"},
        {RegisterSource::Orders, RegisterLayout::PartyWise, 1, "Sales Order Party Wise"},
        {RegisterSource::Orders, RegisterLayout::ProductWise, 1, "Sales Order Product Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::DateWise, 125, "GRN Report - Date Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::PartyWise, 125, "GRN Report - Party Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::ProductWise, 168, "GRN Report - Product Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::Summary, 125, "GRN Report - Summary"},
        {RegisterSource::StockDocuments, RegisterLayout::DateWise, 170, "Purchase Report - Date Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::PartyWise, 170, "Purchase Report - Party Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::ProductWise, 170, "Purchase Report - Product Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::Summary, 170, "Purchase Report - Summary"},
        {RegisterSource::StockDocuments, RegisterLayout::DateWise, 179, "Production Report - Date Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::ProductWise, 180, "Production Report - Product Wise"},
        {RegisterSource::StockDocuments, RegisterLayout::Summary, 179, "Production Report - Summary"},
        {RegisterSource::Orders, RegisterLayout::DateWise, 2, "Purchase Order Report General"},
        {RegisterSource::Orders, RegisterLayout::PartyWise, 5, "Buying Requisition Party wise"},
        {RegisterSource::Orders, RegisterLayout::ProductWise, 2, "Purchse Order Product wise"},
    };
    for (const auto& reg : registers) {
        reports::RegisterRun run;
        run.source = reg.source;
        run.layout = reg.layout;
        run.docId = reg.docId;
        run.from = gFrDt;
        // Forty days, which take in every document added above (the latest on day 29).
        run.to = gFrDt.addDays(40);
        run.newId = gNewId;
        run.oldId = gOldId;
        // The PDF is named after the template file up to its first dot, so a template X.rpt gives
        // X.pdf and X-empty.pdf.
        const QString name = reports::RegisterTemplate(reg.source, reg.layout, reg.docId).section(QLatin1Char('.'), 0, 0);
        render(run, QString::fromLatin1(reg.caption), QDir(out).filePath(name + QStringLiteral(".pdf")));
        // And over a period without documents.
        run.from = gToDt.addDays(-10);
        run.to = gToDt;
        render(run, QString::fromLatin1(reg.caption), QDir(out).filePath(name + QStringLiteral("-empty.pdf")));
    }

    gCallDocId = 165;
    reports::RptWIPDatewise dateWise;
    reports::RptWIPPrtyWse partyWise;
    reports::RptWIPSummary summary;
    reports::RptSOPrdWse productWise;
    dateWise.setWindowTitle(QStringLiteral("Sales Report - Date Wise"));
    partyWise.setWindowTitle(QStringLiteral("Sales Report - Party Wise"));
    summary.setWindowTitle(QStringLiteral("Sales Report - Summary"));
    // Each window is shown, let settle and saved as a PNG named after its object name; the
    // product-wise window keeps its own title.
    for (QWidget* w : std::initializer_list<QWidget*>{&dateWise, &partyWise, &summary, &productWise}) {
        w->show();
        pictures::settle();
        pictures::save(*w, QDir(out).filePath(w->objectName() + QStringLiteral(".png")));
    }
    return 0;
}
