/*
 * Fills an invoice in three ways: from a challan typed by number, from a sales order typed by
 * number, or from pending link lines the user picked. Each loader works on a copy of the invoice
 * and writes it back only when it finishes; a db::DbError is caught and turned into a notice,
 * leaving the caller's invoice as it was. After the lines are built, the footer rates come from
 * the first line's product taxes or from the base document, with ComputeTotals run between the
 * steps. Product rows and base offers are cached for one load, and base documents are read through
 * their own year's connection.
 */
#include "InvoiceFromLinks.h"

#include "EntryRecheck.h"
#include "Format.h"
#include "Globals.h"
#include "InvoiceCalc.h"
#include "LinkBase.h"
#include "lookups/DocumentKinds.h"
#include "lookups/LastDocValue.h"
#include "lookups/ProductLookups.h"

#include <map>

namespace {

// Turns a database error into a critical notice that carries the error's own text.
Notice readFailure(const db::DbError& e)
{
    return Notice{QString::fromStdString(e.what()), QStringLiteral("Database error"), prompt::Icon::Critical};
}

// A product's display fields; they stay empty, and unitId stays 0, when the product id is not
// found.
struct ProductRow {
    QString code;
    QString name;
    long unitId = 0;
    QString unitName;
};

// Caches product rows by id for one load, so that lines repeating a product query the master file
// once. A product that is not found is cached too, as an empty row. The returned reference stays
// valid while the object lives, because std::map nodes do not move when other entries are
// inserted.
class Products {
public:
    explicit Products(db::Connection& master) : master_(master) {}
    const ProductRow& operator[](long prdId)
    {
        auto it = rows_.find(prdId);
        if (it != rows_.end())
            return it->second;
        ProductRow p;
        const auto rs = master_.query("SELECT p.PrdCode, p.PrdName, p.PrdUnit1Id, u.UnitsName FROM PrdMst p "
                                      "LEFT JOIN UnitMst u ON u.UnitId = p.PrdUnit1Id WHERE p.PrdId = ?",
                                      {prdId});
        // An unknown id still gets an entry, so the query is not repeated for it.
        if (!rs.empty()) {
            p.code = rs.at(0, 0).toQString();
            p.name = rs.at(0, 1).toQString();
            p.unitId = static_cast<long>(rs.at(0, 2).toInt());
            p.unitName = rs.at(0, 3).toQString();
        }
        return rows_.emplace(prdId, p).first->second;
    }

private:
    db::Connection& master_;
    std::map<long, ProductRow> rows_;
};

// Writes the id as given even when the account row is missing; in that case only the code and name
// are cleared.
void account(db::Connection& master, long id, long& outId, QString& code, QString& name)
{
    outId = id;
    const auto rs = master.query("SELECT ActUsrCode1, ActName FROM ActMst WHERE ActId = ?", {id});
    code = rs.empty() ? QString() : rs.at(0, 0).toQString();
    name = rs.empty() ? QString() : rs.at(0, 1).toQString();
}

void setParty(Invoice& inv, db::Connection& master, long id)
{
    account(master, id, inv.partyId, inv.partyCode, inv.partyName);
    // The party a later look-up or save reads is the one just filled in.
    inv.partyActId = id;
}

void setCustomer(Invoice& inv, db::Connection& master, long id)
{
    account(master, id, inv.customerId, inv.customerCode, inv.customerName);
}

void setConsignee(Invoice& inv, db::Connection& master, long id)
{
    account(master, id, inv.consigneeId, inv.consigneeCode, inv.consigneeName);
}

// Prefix and number run together. A numeric number is printed as an integer, so prefix "SO/" and
// number 45 give "SO/45". A null number gives the prefix alone.
QString numberText(const db::Value& prefix, const db::Value& no)
{
    const QString n = no.isNull() ? QString() : no.isNumber() ? QString::number(no.toInt()) : no.toQString();
    return prefix.toQString() + n;
}

// The challan or order of the company and year whose prefix and number, run together, trimmed and in
// capitals, are the text; 0 when none.
long findByNumber(db::Connection& year, const char* sql, int newId, int oldId, const QString& text)
{
    const QString key = text.trimmed().toUpper();
    if (key.isEmpty())
        return 0;
    const auto rs = year.query(sql, {newId, oldId, key});
    return rs.empty() ? 0 : static_cast<long>(rs.at(0, 0).toInt());
}

// Gives the lines serials 1..n again after some were removed, so the serials stay without gaps.
void renumber(std::vector<InvoiceLine>& lines)
{
    int sr = 0;
    for (auto& l : lines)
        l.srNo = ++sr;
}

// The product's tax of the given kind for a base amount on the date, answered as a rate.
double taxRate(long prdId, int newId, const QDate& date, double base, int taxId)
{
    return GetPrdTax(prdId, newId, date, base, taxId, TaxAsRate);
}

// The duty rate of the first line's product with each line's own amount as base: the header takes
// the last, and every line the header's (a changed duty rate goes into every line).
void applyDutyRate(Invoice& inv, int newId)
{
    // With no lines the header duty rate is left untouched.
    if (inv.lines.empty())
        return;
    const long first = inv.lines.front().prdId;
    for (const auto& l : inv.lines)
        inv.footer.dutyRate = RoundHalfAway(taxRate(first, newId, inv.docDate, l.amount, TaxExcise));
    // Runs after the loop, so every line takes the single final rate, and each line's duty is
    // recomputed from it.
    for (auto& l : inv.lines)
        SetLineExRate(l, inv.footer.dutyRate);
}

// The footer rates of the first line's product (cess, TOT, the chosen tax, surcharge), with the
// footer worked out between them.
void applyProductFooterRates(Invoice& inv, const InvoiceSettings& settings, int newId)
{
    // Needs at least one line; both callers check that inv.lines is not empty before calling.
    const long first = inv.lines.front().prdId;
    const QDate date = inv.docDate;
    ApplyFooterTaxRates(inv, settings,
                        [&](int taxId, double base) { return taxRate(first, newId, date, base, taxId); });
}

// ---- bases of a link load -----------------------------------------------------------------------

// What a base's kind is, by the class of its DocIdDef row in its own family.
enum class BaseClass { Sale, Challan, Inward, Other };

// A schedule is looked up under the order family. A missing DocIdDef row, or a class not in the
// listed codes, gives Other.
BaseClass classOf(db::Connection& dataSet, int docId, const QString& docType)
{
    const QString family = docType == DocTypeSchedule ? DocTypeOrder : docType;
    const auto rs = dataSet.query("SELECT DocType FROM DocIdDef WHERE DocId = ? AND trim(ERPDocType) = ?",
                                  {docId, family});
    const QString cls = rs.empty() ? QString() : rs.at(0, 0).toQString().trimmed().toUpper();
    if (cls == QLatin1String("SALE"))
        return BaseClass::Sale;
    if (cls == QLatin1String("DLCH"))
        return BaseClass::Challan;
    if (cls == QLatin1String("MRNS") || cls == QLatin1String("PURC") || cls == QLatin1String("SLRT") ||
        cls == QLatin1String("PRRT"))
        return BaseClass::Inward;
    return BaseClass::Other;
}

// A base document: its family, its id and the year whose file holds it.
struct BaseRef {
    QString docType;
    long trnId = 0;
    // The year id whose file holds the document; the connection for it comes from
    // BaseYearConnection.
    int oldId = 0;
};

// The document `steps` - 1 draws back from a base: each level's first draw, and the offer of what it
// drew (in the same file) for the year of the next level. A broken chain stops where it breaks.
BaseRef rootBase(const BaseFiles& files, int newId, int steps, BaseRef at, std::optional<Notice>& notice)
{
    for (int level = 2; level <= steps; ++level) {
        db::Connection* cn = BaseYearConnection(files, newId, at.oldId, notice);
        if (!cn)
            break;
        const auto draw = cn->query("SELECT t2.AgQDefId, t2.DocType, t2.TrnId FROM LnkTrn1 t1"
                                    " INNER JOIN LnkTrn2 t2 ON t2.LnkTrn1Id = t1.LnkTrn1Id"
                                    " WHERE t1.TrnId = ? AND t1.DocType = ? ORDER BY t1.LnkTrn1Id, t2.LnkTrn2Id LIMIT 1",
                                    {at.trnId, at.docType});
        if (draw.empty())
            break;
        // The next level stays in the current year's file unless the offer below names another
        // year.
        BaseRef next{draw.at(0, 1).toQString().trimmed(), static_cast<long>(draw.at(0, 2).toInt()), at.oldId};
        const auto offer = cn->query("SELECT OldId FROM LnkNew1 WHERE AgQDefId = ? AND DocType = ? AND TrnId = ?"
                                     " ORDER BY LnkNew1Id LIMIT 1",
                                     {draw.at(0, 0).toInt(), next.docType, next.trnId});
        // A missing offer row, or an OldId of 0, keeps the year already in use.
        if (!offer.empty() && offer.at(0, 0).toInt() != 0)
            next.oldId = static_cast<int>(offer.at(0, 0).toInt());
        at = next;
    }
    return at;
}

// A schedule stands for its order.
void scheduleToOrder(db::Connection& cn, BaseRef& b)
{
    if (b.docType != DocTypeSchedule)
        return;
    const auto rs = cn.query("SELECT SPOrdId FROM SPOrdSch WHERE SpOrdSchId = ?", {b.trnId});
    b.trnId = rs.empty() ? 0 : static_cast<long>(rs.at(0, 0).toInt());
    b.docType = DocTypeOrder;
}

// Rounds the rate into its box and records the same figure in lastValue under the box's code, as
// the footer engine does for the values it writes.
void remember(InvoiceFooter& f, int code, double& box, double rate)
{
    box = RoundHalfAway(rate);
    f.lastValue[static_cast<std::size_t>(code)] = box;
}

// Unlike applyDutyRate, this takes a fixed rate, with no product lookup.
void setDutyEverywhere(Invoice& inv, double rate)
{
    inv.footer.dutyRate = RoundHalfAway(rate);
    for (auto& l : inv.lines)
        SetLineExRate(l, inv.footer.dutyRate);
}

// 165: the excise, packing, cess and tax rates of the base (an order's line of the first product).
void ratesFromBase(Invoice& inv, db::Connection& cn, BaseRef base)
{
    InvoiceFooter& f = inv.footer;
    scheduleToOrder(cn, base);
    if (base.docType == DocTypeOrder) {
        const auto order = cn.query("SELECT o.ETRate, d.PrdId, d.EDRate, d.PrdExt3, d.STax1Rate FROM SPOrd o"
                                    " INNER JOIN SPOrdDet d ON d.SPOrdId = o.SPOrdId WHERE o.SPOrdId = ?"
                                    " ORDER BY d.SrNo, d.SPOrdDetId",
                                    {base.trnId});
        if (order.empty())
            return;
        // When no order line has the first line's product, the first order line by serial is used.
        std::size_t at = 0;
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order.row(i)[1].toInt() == inv.lines.front().prdId) {
                at = i;
                break;
            }
        const auto& r = order.row(at);
        setDutyEverywhere(inv, r[2].toDouble());
        f.packRate = 0;
        // The order header's rate repeats in every joined row, so row 0 is enough.
        remember(f, FooterCessRate, f.cessRate, order.at(0, 0).toDouble());
        const QString code = r[3].toQString().trimmed();
        // Tax code "2" chooses VAT and "3" chooses C.S.T.; any other code leaves both rates and
        // the tax option as they were.
        if (code == QLatin1String("2")) {
            remember(f, FooterVatRate, f.vatRate, r[4].toDouble());
            remember(f, FooterCstRate, f.cstRate, 0);
            f.taxOption = SalesTaxOption::Vat;
        } else if (code == QLatin1String("3")) {
            remember(f, FooterVatRate, f.vatRate, 0);
            remember(f, FooterCstRate, f.cstRate, r[4].toDouble());
            f.taxOption = SalesTaxOption::Cst;
        }
        remember(f, FooterSurRate, f.surRate, 0);
        remember(f, FooterTotRate, f.totRate, 0);
        return;
    }
    // Bases other than an order or SP leave every footer rate untouched.
    if (base.docType != DocTypeSP)
        return;
    // Each rate by its column's name: the packing rate among them.
    const auto doc = cn.query("SELECT SP.ExcRate, SP.PackChrgRate, SP.ETRate, SP.STaxRate, SP.AddOthRate, SP.SurRate,"
                              " SP.TOTRate FROM SP INNER JOIN SPDet ON SPDet.SPId = SP.SPId WHERE SP.SPId = ?"
                              " ORDER BY SPDet.SrNo LIMIT 1",
                              {base.trnId});
    if (doc.empty())
        return;
    const auto& r = doc.row(0);
    setDutyEverywhere(inv, r[0].toDouble());
    // The packing rate has no footer code here, so it is set without being recorded in lastValue.
    f.packRate = RoundHalfAway(r[1].toDouble());
    remember(f, FooterCessRate, f.cessRate, r[2].toDouble());
    remember(f, FooterVatRate, f.vatRate, r[3].toDouble());
    remember(f, FooterCstRate, f.cstRate, r[4].toDouble());
    remember(f, FooterSurRate, f.surRate, r[5].toDouble());
    remember(f, FooterTotRate, f.totRate, r[6].toDouble());
    // A VAT rate of 0 chooses C.S.T. even when the C.S.T. rate is also 0. Choosing C.S.T. also
    // clears the surcharge and TOT rates.
    if (f.vatRate > 0) {
        f.taxOption = SalesTaxOption::Vat;
    } else {
        f.taxOption = SalesTaxOption::Cst;
        remember(f, FooterSurRate, f.surRate, 0);
        remember(f, FooterTotRate, f.totRate, 0);
    }
}

// The references of the first line's base, read in its own year file.
void copyReferences(Invoice& inv, const BaseOffer& offer, db::Connection& cn, const InvoiceLoadSources& s)
{
    // Order and schedule bases fill the order number, date, customer and marks. SP bases fill the
    // challan, order, LR and vehicle fields according to the base's class.
    const bool is165 = inv.kind == InvoiceKind::Sales165;
    if (offer.docType == DocTypeSchedule || offer.docType == DocTypeOrder) {
        BaseRef b{offer.docType, offer.trnId, offer.oldId};
        scheduleToOrder(cn, b);
        const auto rs = cn.query("SELECT DocPref, DocNo, DocDate, CNTId, IdMark1, IdMark2, Ext1, ExGoodsId, ETRate"
                                 " FROM SPOrd WHERE SPOrdId = ?",
                                 {b.trnId});
        // Set before the row is read, so an order whose row is gone still shows its number and
        // date.
        if (offer.docType == DocTypeOrder) {
            inv.orderNo = offer.number;
            inv.orderDate = offer.date;
        }
        if (rs.empty())
            return;
        const auto& r = rs.row(0);
        // A schedule's own number is not the order's, so the number and date are taken from the
        // order header.
        if (offer.docType == DocTypeSchedule) {
            inv.orderNo = numberText(r[0], r[1]);
            inv.orderDate = r[2].toDate();
        }
        setCustomer(inv, s.master, static_cast<long>(r[3].toInt()));
        inv.jobWork = r[4].toQString();
        inv.color = r[5].toQString();
        if (is165 && offer.docType == DocTypeOrder) {
            inv.chapterHead = r[6].toQString();
            inv.exGoodId = static_cast<long>(r[7].toInt());
            const auto goods = s.master.query("SELECT ExGoodName FROM ExGood WHERE ExGoodId = ?", {inv.exGoodId});
            inv.exGoodName = goods.empty() ? QString() : goods.at(0, 0).toQString();
        }
        // On the 161 window the order header also brings the cess rate. ComputeTotals must run
        // afterwards to carry that rate into the net.
        if (!is165)
            remember(inv.footer, FooterCessRate, inv.footer.cessRate, r[8].toDouble());
        return;
    }
    if (offer.docType != DocTypeSP)
        return;
    const BaseClass cls = classOf(s.dataSet, offer.docId, offer.docType);
    // A base whose class is not listed copies nothing.
    if (cls == BaseClass::Other)
        return;
    if (cls == BaseClass::Challan) {
        inv.dcNo = offer.number;
        inv.dcDate = offer.date;
    }
    const auto rs = cn.query("SELECT DCNo, DCDate, PONo, PODate, LRDate, LRNo, VehNo, CustId, IdMark1, IdMark2"
                             " FROM SP WHERE SPId = ?",
                             {offer.trnId});
    if (rs.empty())
        return;
    const auto& r = rs.row(0);
    // For a challan base the challan number and date come from the offer; for any other class they
    // come from the SP row.
    if (cls != BaseClass::Challan) {
        inv.dcNo = r[0].toQString();
        inv.dcDate = r[1].toDate();
    }
    inv.orderNo = r[2].toQString();
    inv.orderDate = r[3].toDate();
    inv.lrDate = r[4].toDate();
    inv.lrNo = r[5].toQString();
    inv.vehicleNo = r[6].toQString();
    // An inward base keeps the customer already on the invoice.
    if (cls != BaseClass::Inward)
        setCustomer(inv, s.master, static_cast<long>(r[7].toInt()));
    inv.jobWork = r[8].toQString();
    inv.color = r[9].toQString();
}

// 165: the packages and packing of the base's own line (an SP base's line of the offered serial).
void packingFromBaseLine(InvoiceLine& l, const BaseOffer& offer, int srNo, const BaseFiles& files,
                         const InvoiceLoadSources& s, std::optional<Notice>& notice)
{
    if (offer.docType != DocTypeSP)
        return;
    db::Connection* cn = BaseYearConnection(files, offer.newId, offer.oldId, notice);
    if (!cn)
        return;
    const auto rs = cn->query("SELECT ArtNo, PackId FROM SPDet WHERE SPId = ? AND SrNo = ? ORDER BY SPDetId LIMIT 1",
                              {offer.trnId, srNo});
    if (rs.empty())
        return;
    l.packNos = rs.at(0, 0).toDouble();
    l.packId = static_cast<long>(rs.at(0, 1).toInt());
    const auto pack = s.master.query("SELECT PackType FROM PackMst WHERE TypeId = ?", {l.packId});
    l.packType = pack.empty() ? QString() : pack.at(0, 0).toQString();
}

// On the 165 window, setting 7 takes the last sales order value of the product and setting 5 takes
// the product's sale price for the party on the invoice date. Any other setting, and every 161
// invoice, takes the pending line's own rate.
double linkedRate(const Invoice& inv, const SelectedPendingLine& pick, const InvoiceSettings& settings,
                  const InvoiceLoadSources& s)
{
    if (inv.kind == InvoiceKind::Sales165) {
        if (settings.linkedRateSource == 7)
            return GetLastDocValue(s.year, pick.prdId, DocIdSalesOrder, s.newId, s.openOldId, LastDocLatest, 20,
                                   inv.docDate);
        if (settings.linkedRateSource == 5)
            return GetPrdRate(inv.docDate, pick.prdId, inv.partyId, PriceSale);
    }
    return pick.rate;
}

} // namespace

std::optional<InvoiceLoadSources> OpenInvoiceLoadSources()
{
    // Answers nothing when any of the five global connections is missing. Otherwise it bundles
    // them with the current company and year ids.
    if (!gcnYear || !gcnMaster || !gcnDocSet || !gcnDataSet || !gcnSys)
        return std::nullopt;
    return InvoiceLoadSources{*gcnYear, gOldId, *gcnMaster, *gcnDocSet, *gcnDataSet, *gcnSys, gNewId};
}

// ---- a challan by its number --------------------------------------------------------------------

InvoiceNumberLoad LoadInvoiceFromChallan(Invoice& invoice, const InvoiceSettings& settings,
                                         const InvoiceLoadSources& s)
{
    InvoiceNumberLoad result;
    // Every change goes to this copy; the caller's invoice is replaced only on the not-found path
    // or at the end.
    Invoice inv = invoice;
    try {
        inv.dcSpId = findByNumber(s.year,
                                  "SELECT SPId FROM SP WHERE NewId = ? AND OldId = ? AND DocId = 164"
                                  " AND upper(trim(coalesce(DocPref, '') || coalesce(DocNo, ''))) = ?"
                                  " ORDER BY SPId LIMIT 1",
                                  s.newId, s.openOldId, inv.dcNo);
        // A number matching no challan removes any summary line left from an earlier challan.
        // Renumbering and recomputation happen only when something was actually removed.
        if (inv.dcSpId == 0) {
            const auto before = inv.lines.size();
            std::erase_if(inv.lines, [](const InvoiceLine& l) { return l.isChallanSummary(); });
            if (inv.lines.size() != before) {
                renumber(inv.lines);
                ComputeTotals(inv, settings);
            }
            invoice = std::move(inv);
            return result;
        }
        // Refused for an invoice filled from links, and checked before the billed-elsewhere query.
        if (inv.isLinked()) {
            invoice.dcSpId = 0;
            result.outcome = InvoiceNumberLoad::Outcome::Refused;
            result.notice = Notice{QStringLiteral("Sales Invoice data is loaded from Link, DC details can not be loaded."),
                                   kValidationMessageCap, prompt::Icon::Information};
            return result;
        }
        // Passes 0 for a new invoice, and for a saved one the challan id it was posted with.
        if (ChallanBilledElsewhere(s.year, s.sys, s.newId, s.openOldId, inv.dcSpId, inv.isNew ? 0L : inv.posted.spId)) {
            invoice.dcSpId = 0;
            result.outcome = InvoiceNumberLoad::Outcome::RefusedStay;
            result.notice = Notice{QStringLiteral("For this DC, Sales invoice is already prepared."),
                                   kValidationMessageCap, prompt::Icon::Information};
            return result;
        }
        const auto sums = s.year.query("SELECT sum(Qty), sum(Qty * Rate), sum(ArtNo) FROM SPDet WHERE SPId = ?",
                                       {inv.dcSpId});
        const double qty = sums.empty() ? 0 : sums.at(0, 0).toDouble();
        // The summary line's rate is the amount per unit: a challan of no quantity has none.
        if (!(qty != 0)) {
            invoice.dcSpId = 0;
            result.outcome = InvoiceNumberLoad::Outcome::RefusedStay;
            result.notice = Notice{QStringLiteral("The quantities of this DC add up to zero, so it can not be billed."),
                                   kValidationMessageCap, prompt::Icon::Information};
            return result;
        }
        const auto h = s.year.query("SELECT DocDate, IdMark1, IdMark2, Act1Id, CustId, LRNo, LRDate, PONo, PODate,"
                                    " VehNo FROM SP WHERE SPId = ?",
                                    {inv.dcSpId});
        if (!h.empty()) {
            const auto& r = h.row(0);
            inv.dcDate = r[0].toDate();
            inv.jobWork = r[1].toQString();
            inv.color = r[2].toQString();
            // Party, customer and the other header fields come from the challan, overwriting
            // whatever the user had entered.
            setParty(inv, s.master, static_cast<long>(r[3].toInt()));
            setCustomer(inv, s.master, static_cast<long>(r[4].toInt()));
            inv.lrNo = r[5].toQString();
            inv.lrDate = r[6].toDate();
            inv.orderNo = r[7].toQString();
            inv.orderDate = r[8].toDate();
            inv.vehicleNo = r[9].toQString();
        }

        InvoiceLine l;
        l.srNo = 1;
        // prdId -1 with the summary name marks this line as the challan summary that
        // isChallanSummary recognises.
        l.prdId = -1;
        l.prdName = kChallanSummaryName;
        if (inv.kind == InvoiceKind::Sales165)
            l.packNos = sums.at(0, 2).toDouble();
        l.qty = qty;
        // The amount is the challan's rounded total, and the rate is derived from it. For example,
        // quantity 3 and amount 100.00 give a rate of 33.33, while the amount stays 100.00.
        l.amount = RoundHalfAway(sums.at(0, 1).toDouble());
        l.rate = RoundHalfAway(l.amount / qty);
        l.baseRate = l.rate;
        l.assValue = l.amount;
        SetLineExRate(l, kChallanSummaryExRate);
        // Replaces all existing lines with the single summary line.
        inv.lines = {l};
        // Every line is new: the footer follows the rates, not a value typed for the lines before.
        inv.footer.edited = FooterNone;
        ComputeTotals(inv, settings);
    } catch (const db::DbError& e) {
        result.outcome = InvoiceNumberLoad::Outcome::Failed;
        result.notice = readFailure(e);
        return result;
    }
    result.outcome = InvoiceNumberLoad::Outcome::Loaded;
    invoice = std::move(inv);
    return result;
}

// ---- a sales order by its number ----------------------------------------------------------------

InvoiceNumberLoad LoadInvoiceFromOrder(Invoice& invoice, const InvoiceSettings& settings,
                                       const InvoiceLoadSources& s, const std::function<bool()>& confirmCopy)
{
    InvoiceNumberLoad result;
    Invoice inv = invoice;
    try {
        inv.orderId = findByNumber(s.year,
                                   "SELECT SPOrdId FROM SPOrd WHERE NewId = ? AND OldId = ? AND DocId = 1"
                                   " AND upper(trim(coalesce(DocPref, '') || coalesce(DocNo, ''))) = ?"
                                   " ORDER BY SPOrdId LIMIT 1",
                                   s.newId, s.openOldId, inv.orderNo);
        // A number matching no order clears orderId and leaves the lines and every other field as
        // they were.
        if (inv.orderId == 0) {
            invoice.orderId = 0;
            return result;
        }
        // Only the 161 window asks. A missing callback counts as yes, and a No keeps the found
        // order id but loads nothing.
        if (inv.kind == InvoiceKind::Sales161 && confirmCopy && !confirmCopy()) {
            invoice.orderId = inv.orderId;
            result.outcome = InvoiceNumberLoad::Outcome::Declined;
            return result;
        }
        if (inv.isLinked()) {
            invoice.orderId = 0;
            result.outcome = InvoiceNumberLoad::Outcome::Refused;
            result.notice =
                Notice{QStringLiteral("Sales Invoice data is loaded from Link, Sales Order details can not be loaded."),
                       kValidationMessageCap, prompt::Icon::Information};
            return result;
        }
        const auto h = s.year.query("SELECT DocDate, IdMark1, IdMark2, ActId, CNTId FROM SPOrd WHERE SPOrdId = ?",
                                    {inv.orderId});
        if (!h.empty()) {
            const auto& r = h.row(0);
            inv.orderDate = r[0].toDate();
            inv.jobWork = r[1].toQString();
            inv.color = r[2].toQString();
            setParty(inv, s.master, static_cast<long>(r[3].toInt()));
            // The customer and the consignee both come from the order's CNTId.
            setCustomer(inv, s.master, static_cast<long>(r[4].toInt()));
            setConsignee(inv, s.master, static_cast<long>(r[4].toInt()));
        }
        Products products(s.master);
        inv.lines.clear();
        // Lines are read in the order's serial order, and their serials restart at 1.
        for (const auto& r : s.year.query("SELECT PrdId, Qty, Rate, UnitId FROM SPOrdDet WHERE SPOrdId = ?"
                                          " ORDER BY SrNo, SPOrdDetId",
                                          {inv.orderId})) {
            InvoiceLine l;
            l.srNo = static_cast<int>(inv.lines.size()) + 1;
            l.prdId = static_cast<long>(r[0].toInt());
            const ProductRow& p = products[l.prdId];
            l.prdCode = p.code;
            l.prdName = p.name;
            // An open-quantity line (-1) or one without a price bills 1 until the user types more.
            l.qty = r[1].toDouble() > 0 ? RoundHalfAway(r[1].toDouble()) : 1;
            l.unitId = static_cast<long>(r[3].toInt());
            // Each line's unit comes from the order line's UnitId, not from the product; it is
            // looked up for every line without caching.
            const auto unit = s.master.query("SELECT UnitsName FROM UnitMst WHERE UnitId = ?", {l.unitId});
            l.unitName = unit.empty() ? QString() : unit.at(0, 0).toQString();
            // A rate of 0 or less becomes 1, just as the quantity does. For example, an order line
            // of quantity -1 and rate 0 loads as 1 x 1, with an amount of 1.00.
            l.rate = r[2].toDouble() > 0 ? RoundHalfAway(r[2].toDouble()) : 1;
            l.baseRate = l.rate;
            l.amount = RoundHalfAway(l.qty * l.rate);
            l.assValue = l.amount;
            inv.lines.push_back(l);
        }
        // The lines are all new, so no typed footer box should be kept.
        inv.footer.edited = FooterNone;
        if (!inv.lines.empty()) {
            applyDutyRate(inv, s.newId);
            applyProductFooterRates(inv, settings, s.newId);
        } else {
            ComputeTotals(inv, settings);
        }
    } catch (const db::DbError& e) {
        result.outcome = InvoiceNumberLoad::Outcome::Failed;
        result.notice = readFailure(e);
        return result;
    }
    result.outcome = InvoiceNumberLoad::Outcome::Loaded;
    invoice = std::move(inv);
    return result;
}

// ---- Load from Link -----------------------------------------------------------------------------

std::optional<Notice> CheckInvoiceLinkParty(const Invoice& inv)
{
    // A party id above 0 is required before links are loaded.
    if (inv.partyId > 0)
        return std::nullopt;
    return Notice{QStringLiteral("Select name of Party."), kValidationMessageCap, prompt::Icon::Information};
}

// Builds one line per picked pending row, then the link status, the duty rate, and the footer
// rates from the base or the products. The base's references follow, and a final recomputation. It
// also tells the caller how the stock box should behave. On a database error only the notice is
// set, applied stays false, and the invoice is not touched.
InvoiceLinkFill FillInvoiceFromLinks(Invoice& invoice, const std::vector<SelectedPendingLine>& rows, int agQDefId,
                                     const InvoiceSettings& settings, const InvoiceLoadSources& s)
{
    InvoiceLinkFill result;
    Invoice inv = invoice;
    const bool is165 = inv.kind == InvoiceKind::Sales165;
    const BaseFiles files{s.year, s.openOldId, s.sys};
    try {
        Products products(s.master);
        // Caches offers by LnkNew1Id, including the ones that are not found, so repeated ids are
        // read once. The returned reference stays valid because std::map nodes do not move when
        // other entries are added.
        std::map<long, std::optional<BaseOffer>> offers;
        auto offerOf = [&](long id) -> const std::optional<BaseOffer>& {
            auto it = offers.find(id);
            if (it == offers.end())
                it = offers.emplace(id, ReadBaseOffer(s.year, id)).first;
            return it->second;
        };

        inv.lines.clear();
        for (const auto& pick : rows) {
            InvoiceLine l;
            l.srNo = static_cast<int>(inv.lines.size()) + 1;
            l.prdId = pick.prdId;
            const ProductRow& p = products[pick.prdId];
            l.prdCode = p.code;
            l.prdName = p.name;
            l.unitId = p.unitId;
            l.unitName = p.unitName;
            // The quantity starts at the pending balance. The balance is kept on the line so that
            // a larger typed quantity can be refused later.
            l.qty = pick.balanceQty;
            l.balance = pick.balanceQty;
            l.rate = RoundHalfAway(linkedRate(inv, pick, settings, s));
            // Only a rate of exactly 0 is replaced by 1, so that the line still gets a nonzero
            // amount.
            if (l.rate == 0)
                l.rate = 1;
            l.baseRate = l.rate;
            l.amount = RoundHalfAway(l.qty * l.rate);
            l.assValue = l.amount;
            l.lnkNew2Id = pick.lnkNew2Id;
            l.lnkNew1Id = pick.lnkNew1Id;
            // The base line's serial is stored as text on the invoice line.
            l.baseSrNo = QString::number(pick.srNo);
            if (is165)
                if (const auto& offer = offerOf(pick.lnkNew1Id))
                    packingFromBaseLine(l, *offer, pick.srNo, files, s, result.notice);
            inv.lines.push_back(std::move(l));
        }

        if (!inv.lines.empty()) {
            inv.sttsId = kSttsIdLinked;
            inv.agQDefId = agQDefId;
            inv.linkRowsLoaded = true;
            inv.footer.edited = FooterNone;
            applyDutyRate(inv, s.newId);

            // The first line's offer alone decides the base rates and the copied references.
            const std::optional<BaseOffer>& first = offerOf(inv.lines.front().lnkNew1Id);
            if (is165) {
                const auto steps = s.docSet.query("SELECT Steps FROM LinkStepSN WHERE NewId = ? AND DocId = ?"
                                                  " AND DocType = ?",
                                                  {s.newId, DocIdSales165, DocTypeSP});
                inv.linkSteps = steps.empty() ? 0 : static_cast<int>(steps.at(0, 0).toInt());
                inv.baseDocId = first ? first->docId : 0;
                if (first) {
                    BaseRef base{first->docType, first->trnId, first->oldId};
                    // Only link steps above 1 walk back to an earlier document; otherwise the
                    // offered base itself gives the rates.
                    if (inv.linkSteps > 1)
                        base = rootBase(files, s.newId, inv.linkSteps, base, result.notice);
                    // The rates are read from the year file of the document that was reached, not
                    // the year of the offer.
                    if (db::Connection* cn = BaseYearConnection(files, first->newId, base.oldId, result.notice))
                        ratesFromBase(inv, *cn, base);
                }
                ComputeTotals(inv, settings);
            } else {
                // The 161 window takes the footer rates from the first line's product taxes
                // instead of from the base.
                applyProductFooterRates(inv, settings, s.newId);
            }

            // The references come from the offered base in its own year, even when the rates came
            // from a root document further back.
            if (first)
                if (db::Connection* cn = BaseYearConnection(files, first->newId, first->oldId, result.notice))
                    copyReferences(inv, *first, *cn, s);
            // The references may bring a cess rate: the net is to include it before anything is saved.
            ComputeTotals(inv, settings);
        }

        // A base that moved the stock already: the invoice must not move it a second time.
        bool movedStock = false;
        // One line with a challan base, or with an SP base that moves stock, is enough to tick and
        // lock the box.
        for (const auto& l : inv.lines)
            if (const auto& offer = offerOf(l.lnkNew1Id))
                if (classOf(s.dataSet, offer->docId, offer->docType) == BaseClass::Challan ||
                    (offer->docType == DocTypeSP && BaseDocMovesStock(offer->docId)))
                    movedStock = true;
        // When the invoice is 161 and no base moved stock, or when no line was taken, stockBox
        // keeps its default.
        if (movedStock)
            result.stockBox = StockBoxRule::TickAndLock;
        else if (is165 && !inv.lines.empty())
            result.stockBox = StockBoxRule::UntickAndUnlock;
    } catch (const db::DbError& e) {
        result.notice = readFailure(e);
        return result;
    }
    result.applied = true;
    result.linesTaken = !inv.lines.empty();
    invoice = std::move(inv);
    return result;
}
