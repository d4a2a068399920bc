/*
 * Turns a RegisterRun into what the report engine needs: the template name, the selection formula,
 * the title and the full request with its data-file slots. Template names, kind names and order
 * captions come from fixed tables keyed by document id, and the layout chooses the column. The
 * formula builders join the period, company, year and document id, then add the party or product
 * filter. CheckPeriod and the party and product queries serve the register windows before a run.
 */
#include "RegisterRequest.h"

#include "PrintDialogFrame.h"

#include "Globals.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace reports {

namespace {

// Linear search of a short id list; an empty list matches nothing.
bool among(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The templates of one family of document kinds, by layout: date-wise, party-wise, product-wise,
// summary (an empty name: the layout has none).
struct TemplateFamily {
    std::initializer_list<int> docIds;
    // Columns follow layoutIndex: 0 date-wise, 1 party-wise, 2 product-wise, 3 summary; an empty
    // string means that layout has no template.
    std::array<const char*, 4> names;
};

// Each id belongs to one family only, so the first match in RegisterTemplate is the only match.
// For example, docId 164 with PartyWise picks column 1 of the second family,
// "rptPrtyWseDC164.rpt".
const TemplateFamily kStockTemplates[] = {
    {{125, 126, 127, 166, 167, 168, 169}, {"rptGRNReport.rpt", "rptPrtyWseGRN.rpt", "rptPrdWseGRN.rpt", "rptGRNSummary.rpt"}},
    {{128, 130, 131, 152, 156, 157, 158, 159, 164},
     {"rptDCReport164.rpt", "rptPrtyWseDC164.rpt", "rptPrdWseDC164.rpt", "rptSummary.rpt"}},
    {{161, 165}, {"rptSalReport165.rpt", "rptPrtyWseSal165.rpt", "rptPrdWseSal165.rpt", "rptSummarySal165.rpt"}},
    {{170}, {"rptPurReportVQT.rpt", "rptPrtyWsePur.rpt", "rptPrdWsePurVQT.rpt", "rptSummaryVQT.rpt"}},
    {{179, 180}, {"RptIRPReport.rpt", "", "RptIRPPrdWse.rpt", "RptIRPSummary.rpt"}},
};

// The order families have no summary, so column 3 is empty for both.
const TemplateFamily kOrderTemplates[] = {
    {{1}, {"rptSOReport.rpt", "rptPrtyWseSO.rpt", "rptPrdWseSO.rpt", ""}},
    {{2, 5}, {"RptPOReportVQT.rpt", "RptPoPrtyVQT.rpt", "rptPrdWsePO.rpt", ""}},
};

struct KindName {
    int docId;
    const char* name;
};
const KindName kKindNames[] = {
    {125, "GRN - Non-Returnable"}, {126, "GRN - Returnable"}, {127, "GRN - Resale"}, {128, "GDN - Sales"},
    {130, "GDN - Processing"}, {131, "GDN - ReSale"}, {152, "GDN - Line-Rejection"}, {156, "GDN - Rejection"},
    {157, "GDN - Chargable"}, {158, "GDN - Returnable"}, {159, "GDN - On Loan"}, {161, "Sales Invoice"},
    {164, "Delivery Challan"}, {165, "Sales Invoice"}, {166, "GRN - Vendor Return"}, {167, "GRN - On Loan"},
    {168, "GRN - Sales Return"}, {169, "GRN - Non-Master"}, {170, "Purchase Voucher"},
    {179, "Issue To Production"}, {180, "Receive From Production"},
};

// Order kinds: the caption by layout (date-wise, party-wise, product-wise) and the kind's words in
// the title.
struct OrderKind {
    int docId;
    std::array<const char*, 3> captions;
    const char* titleKind;
};
// Only three captions per kind, one for each non-summary layout; OrderRegisterCaption rejects
// Summary before indexing, so index 3 is never read.
const OrderKind kOrderKinds[] = {
    {1, {"Sales Order Report General", "Sales Order Party Wise", "Sales Order Product Wise"}, "Sales Order"},
    {2, {"Purchase Order Report General", "Purchase Order Party Wise", "Purchse Order Product wise"}, "Purchase Order"},
    {5, {"Buying Requisition Report General", "Buying Requisition Party wise", "Buying Requisition Product wise"},
     "Buying Requisition"},
};

const OrderKind* orderKind(int docId)
{
    for (const auto& k : kOrderKinds)
        if (k.docId == docId)
            return &k;
    return nullptr;
}

// Relies on the enum order DateWise, PartyWise, ProductWise, Summary being 0 to 3, matching every
// table column here and kLead; reordering the enum would shift all of these lookups.
std::size_t layoutIndex(RegisterLayout layout)
{
    return static_cast<std::size_t>(layout);
}

// The date as the report tool writes it: date(2024,04,01).
QString dateTerm(const QDate& d)
{
    // Zero-padded fields, so 1 April 2024 becomes date(2024,04,01).
    return QStringLiteral("date(%1,%2,%3)")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// A text as a quoted formula text: every apostrophe inside doubled.
QString quotedText(const QString& text)
{
    QString doubled = text;
    // Doubling keeps the text inside one quoted literal: O'Neil becomes 'O''Neil'.
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString stockSelection(const RegisterRun& r)
{
    const QString from = dateTerm(r.from);
    const QString to = dateTerm(r.to);
    QString f;
    // Date-wise and summary share one base formula. Summary adds the prefix test only when the
    // prefix is set, comparing the trimmed, upper-cased prefix with UpperCase(Trim({SP.DocPref})).
    if (r.layout == RegisterLayout::DateWise || r.layout == RegisterLayout::Summary) {
        f = QStringLiteral("{Sp.docdate} >= ") + from + QStringLiteral(" and {Sp.docdate} <= ") + to +
            QStringLiteral("  and {SP.NewId} = %1 and {SP.OldId} = %2 and {SP.DocId} = %3 and {SP.SPId} = {SPDet.SPId}")
                .arg(r.newId)
                .arg(r.oldId)
                .arg(r.docId);
        if (r.layout == RegisterLayout::Summary && r.prefix)
            f += QStringLiteral(" and UpperCase(Trim({SP.DocPref})) = ") + quotedText(r.prefix->trimmed().toUpper());
        return f;
    }
    // The party-wise and product-wise formula names the same fields but binds docId first, so the
    // arg order differs from the branch above.
    f = QStringLiteral("{Sp.DocDate} >= ") + from + QStringLiteral("and {Sp.DocDate} <= ") + to +
        QStringLiteral(" and {SP.SPId} = {SPDet.SPId} and {SP.DocId} = %1 and {SP.NewId} = %2 and {SP.OldId} = %3")
            .arg(r.docId)
            .arg(r.newId)
            .arg(r.oldId);
    return f;
}

QString orderSelection(const RegisterRun& r)
{
    // The last term ties each order header to its detail rows.
    return QStringLiteral("{SPOrd.DocDate} >= ") + dateTerm(r.from) + QStringLiteral(" And {SPOrd.DocDate} <= ") +
           dateTerm(r.to) +
           QStringLiteral("  And {SPOrd.NewId} = %1 And {SPOrd.OldId} = %2 And {SPOrd.DocId} = %3 "
                          "And {SPOrd.SPOrdId} = {SPOrdDet.SPOrdId}")
               .arg(r.newId)
               .arg(r.oldId)
               .arg(r.docId);
}

std::vector<ListEntry> entries(const db::Recordset& rows)
{
    std::vector<ListEntry> out;
    out.reserve(rows.size());
    for (const auto& row : rows)
        out.emplace_back(row[0].toQString(), static_cast<long>(row[1].toInt()));
    return out;
}

} // namespace

// Returns the name from the first family whose ids contain docId. An id in no family, including 0,
// gives an empty name, and so does a family whose column is empty.
QString RegisterTemplate(RegisterSource source, RegisterLayout layout, int docId)
{
    const bool orders = source == RegisterSource::Orders;
    const TemplateFamily* begin = orders ? std::begin(kOrderTemplates) : std::begin(kStockTemplates);
    const TemplateFamily* end = orders ? std::end(kOrderTemplates) : std::end(kStockTemplates);
    for (const TemplateFamily* family = begin; family != end; ++family)
        if (among(docId, family->docIds))
            return QString::fromLatin1(family->names[layoutIndex(layout)]);
    return {};
}

QString RegisterKindName(RegisterLayout layout, int docId)
{
    // Production documents 179 and 180 have no party-wise register, so they get no kind name there
    // either.
    if (layout == RegisterLayout::PartyWise && among(docId, {179, 180}))
        return {};
    for (const auto& k : kKindNames)
        if (k.docId == docId)
            return QString::fromLatin1(k.name);
    return {};
}

QString OrderRegisterCaption(RegisterLayout layout, int docId)
{
    const OrderKind* kind = orderKind(docId);
    if (!kind || layout == RegisterLayout::Summary)
        return {};
    return QString::fromLatin1(kind->captions[layoutIndex(layout)]);
}

QString RegisterSelectionFormula(const RegisterRun& run)
{
    QString f = run.source == RegisterSource::Orders ? orderSelection(run) : stockSelection(run);
    // Only a positive selectedId adds a filter, and only in the party-wise or product-wise layout;
    // in date-wise or summary it is ignored.
    if (run.selectedId > 0 && run.layout == RegisterLayout::PartyWise)
        f += QStringLiteral(" and {ActMst.ActId} = %1").arg(run.selectedId);
    else if (run.selectedId > 0 && run.layout == RegisterLayout::ProductWise)
        f += QStringLiteral(" and {PrdMst.PrdId} = %1").arg(run.selectedId);
    return f;
}

std::optional<QString> RegisterTitle(const RegisterRun& run)
{
    // Indexed by layout; the summary title builds its own wording instead of using a lead.
    static const char* const kLead[] = {"Date Wise ", "Party Wise ", "Product Wise ", ""};
    const QString lead = QString::fromLatin1(kLead[layoutIndex(run.layout)]);
    if (run.source == RegisterSource::Orders) {
        const OrderKind* kind = orderKind(run.docId);
        // An unknown order id gives no title, and RegisterRequest then adds no RptTitle formula.
        if (!kind)
            return std::nullopt;
        const QString format = QStringLiteral("dd-MM-yyyy");
        return lead + QString::fromLatin1(kind->titleKind) + QStringLiteral(" report - from ") +
               run.from.toString(format) + QStringLiteral(" to ") + run.to.toString(format);
    }
    const QString format = QStringLiteral("dd/MM/yyyy");
    const QString period = QStringLiteral(" - from ") + run.from.toString(format) + QStringLiteral(" to ") +
                           run.to.toString(format);
    const QString kind = RegisterKindName(run.layout, run.docId);
    // For docId 164 from 1 April 2024 to 31 March 2025 this gives " Delivery Challan Summary
    // Report - from 01/04/2024 to 31/03/2025", with a leading space. Date-wise gives "Date Wise
    // Delivery Challan Report - from …".
    if (run.layout == RegisterLayout::Summary)
        return QLatin1Char(' ') + kind + QStringLiteral(" Summary Report") + period;
    return lead + kind + QStringLiteral(" Report") + period;
}

report::ReportRequest RegisterRequest(const RegisterRun& run, const QString& caption)
{
    using F = CompanyFormula;
    report::ReportRequest r;
    r.templateName = RegisterTemplate(run.source, run.layout, run.docId);
    r.title = caption;
    r.selectionFormula = RegisterSelectionFormula(run);
    r.formulas = CompanyFormulas({F::Name, F::Add1, F::Add2, F::City, F::Pin, F::Phone1});
    if (const auto title = RegisterTitle(run))
        r.formulas.emplace_back(QStringLiteral("RptTitle"), *title);

    // Data files are positional slots: two year-file slots come first, then master slots, three
    // for orders and four for stock documents.
    r.dataFiles = {gYearDbPath, gYearDbPath};
    const int masterSlots = run.source == RegisterSource::Orders ? 3 : 4;
    for (int slot = 0; slot < masterSlots; ++slot)
        r.dataFiles << gMasterDbPath;
    // Worked counts: invoice 161 date-wise gets 2+4+2+2 = 10 slots, 161 product-wise gets 8, and
    // challan 164 product-wise gets 8, two of them empty.
    if (run.source == RegisterSource::StockDocuments && run.layout != RegisterLayout::Summary) {
        // Other stock ids still fill these two slots, with empty paths, so that the later slots
        // keep their positions.
        const QString extra = among(run.docId, {161, 165, 170}) ? gMasterDbPath : QString();
        r.dataFiles << extra << extra;
    }
    // An invoice's net is its own, the amount its voucher posted: the invoice registers that show it
    // read the voucher's tie and header (MdlsDefM, File1) in the year file, after the slots above.
    if (run.source == RegisterSource::StockDocuments && run.layout != RegisterLayout::ProductWise &&
        among(run.docId, {161, 165}))
        r.dataFiles << gYearDbPath << gYearDbPath;
    return r;
}

PeriodFault CheckPeriod(const QDate& from, const QDate& to, const QDate& firstDay, const QDate& lastDay)
{
    // The checks run in a fixed order and the first failure wins. A From date before the year
    // start gives FromOutsideYear even when From is also after To.
    if (from < firstDay || from > lastDay)
        return PeriodFault::FromOutsideYear;
    if (to > lastDay)
        return PeriodFault::ToAfterYear;
    if (to < firstDay)
        return PeriodFault::ToBeforeYear;
    if (from > to)
        return PeriodFault::FromAfterTo;
    return PeriodFault::None;
}

std::vector<ListEntry> RegisterParties(db::Connection& master, int newId)
{
    // Only accounts whose group type is in the listed set appear. Ordering by name, then id, keeps
    // the order of duplicate names stable.
    return entries(master.query("SELECT a.ActName, a.ActId FROM ActMst a JOIN ActGrpMst g ON g.ActGrpId = a.ActGrpId "
                                "WHERE a.NewId = ? AND g.ActGrpType IN ('ASST', 'EMPY', 'PRTY', 'CASH', 'LIAB') "
                                "ORDER BY a.ActName, a.ActId",
                                {newId}));
}

std::vector<ListEntry> RegisterProducts(db::Connection& master, int newId)
{
    return entries(master.query("SELECT PrdName, PrdId FROM PrdMst WHERE NewId = ? ORDER BY PrdName, PrdId", {newId}));
}

long FindRegisterParty(db::Connection& master, int newId, const QString& name)
{
    // Trims and upper-cases both sides, with no group-type filter. Among duplicate names the
    // lowest ActId wins. No match gives 0, the same value selectedId uses for all parties.
    const auto rows = master.query("SELECT ActId FROM ActMst WHERE NewId = ? AND upper(trim(ActName)) = ? "
                                   "ORDER BY ActId LIMIT 1",
                                   {newId, name.trimmed().toUpper()});
    return rows.empty() ? 0 : static_cast<long>(rows.at(0, 0).toInt());
}

long FindRegisterProduct(db::Connection& master, int newId, const QString& name)
{
    // Same matching rules as FindRegisterParty: lowest PrdId among duplicate names, and 0 when no
    // product matches.
    const auto rows = master.query("SELECT PrdId FROM PrdMst WHERE NewId = ? AND upper(trim(PrdName)) = ? "
                                   "ORDER BY PrdId LIMIT 1",
                                   {newId, name.trimmed().toUpper()});
    return rows.empty() ? 0 : static_cast<long>(rows.at(0, 0).toInt());
}

} // namespace reports
