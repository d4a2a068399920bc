/*
 * Turns the pending lines the user ticked into challan lines and fills the header from the first
 * line's base. FillChallanFromLinks builds the result on a copy of the challan and replaces its
 * lines with one per ticked row, reading each product from the master once. When lines were taken
 * it marks the challan as linked, records the link definition, and passes the first line's base
 * offer to copyReferences. copyReferences picks which fields to take by the kind of that base
 * document. A database error leaves the caller's challan untouched. finish always sets the linked
 * flag, the caption and the locks, and the second overload runs the same fill on the global
 * connections.
 */
#include "ChallanFromLinks.h"

#include "ChallanCalc.h"
#include "Format.h"
#include "Globals.h"
#include "LinkBase.h"
#include "lookups/DocumentKinds.h"

#include <map>

namespace {

// The base row in its own year file, through the files the fill reads.
std::optional<std::vector<db::Value>> baseRow(const LinkSources& s, const BaseOffer& o, std::string_view sql,
                                              std::optional<Notice>& notice)
{
    // The row comes from the base's own year file; an empty result means it could not be read, and
    // notice may then hold the reason.
    return ReadBaseRow(BaseFiles{s.year, s.openOldId, s.sys}, o, sql, notice);
}

// A Null date column leaves the picker empty rather than showing a day the base never named.
QDate dateOf(const db::Value& v)
{
    return v.toDate();
}

// The id is stored even when the account is missing; code and name are then empty.
void setCustomer(DeliveryChallan& c, db::Connection& master, const db::Value& id)
{
    c.customerId = static_cast<int>(id.toInt());
    const auto rs = master.query("SELECT ActUsrCode1, ActName FROM ActMst WHERE ActId = ?", {c.customerId});
    c.customerCode = rs.empty() ? QString() : rs.at(0, 0).toQString();
    c.customerName = rs.empty() ? QString() : rs.at(0, 1).toQString();
}

// What an SP base gives the header depends on the class of its kind.
enum class SpClass { Sale, Challan, Inward, Other };

SpClass spClass(db::Connection& dataSet, int docId)
{
    // A DocId is unique only within its family: the SP family's row decides, never the order kind
    // that shares the id.
    const auto rs = dataSet.query("SELECT DocType FROM DocIdDef WHERE DocId = ? AND trim(ERPDocType) = ?",
                                  {docId, DocTypeSP});
    // Trimmed and in capitals, so "dlch " and "DLCH" fall in the same class; a kind without a row
    // is Other.
    const QString cls = rs.empty() ? QString() : rs.at(0, 0).toQString().trimmed().toUpper();
    if (cls == QLatin1String("SALE"))
        return SpClass::Sale;
    if (cls == QLatin1String("DLCH"))
        return SpClass::Challan;
    if (cls == QLatin1String("MRNS") || cls == QLatin1String("PURC") || cls == QLatin1String("SLRT") ||
        cls == QLatin1String("PRRT"))
        return SpClass::Inward;
    return SpClass::Other;
}

void copyReferences(DeliveryChallan& c, const BaseOffer& o, const LinkSources& s, std::optional<Notice>& notice)
{
    // A sales order gives its number and date from the offer itself, so these remain even when its
    // SPOrd row cannot be read.
    if (o.docType == DocTypeOrder && o.docId == DocIdSalesOrder) {
        c.orderNo = o.number;
        c.orderDate = o.date;
        const auto row = baseRow(s, o, "SELECT CNTId, IdMark1, IdMark2 FROM SPOrd WHERE SPOrdId = ?", notice);
        if (!row)
            return;
        // The order's CNTId becomes the challan's customer.
        setCustomer(c, s.master, (*row)[0]);
        c.jobWork = (*row)[1].toQString();
        c.color = (*row)[2].toQString();
        return;
    }
    if (o.docType != DocTypeSP)
        return;
    const SpClass cls = spClass(s.dataSet, o.docId);
    if (cls == SpClass::Other)
        return;
    // A sale gives the invoice and a challan gives the DC number from the offer; an inward
    // document gives neither from the offer.
    if (cls == SpClass::Sale) {
        c.invNo = o.number;
        c.invDate = o.date;
    } else if (cls == SpClass::Challan) {
        c.dcNo = o.number;
    }
    const auto row = baseRow(s, o,
                             "SELECT DCNo, BillNo, BillDate, PONo, PODate, LRDate, LRNo, VehNo, TPTName, CustId,"
                             " IdMark1, IdMark2 FROM SP WHERE SPId = ?",
                             notice);
    if (!row)
        return;
    const auto& r = *row;
    // The offer's own number is not overwritten by the row: a Challan base keeps its number as
    // dcNo and takes invoice number and date from BillNo and BillDate.
    if (cls != SpClass::Challan)
        c.dcNo = r[0].toQString();
    if (cls != SpClass::Sale) {
        c.invNo = r[1].toQString();
        c.invDate = dateOf(r[2]);
    }
    c.orderNo = r[3].toQString();
    c.orderDate = dateOf(r[4]);
    c.lrDate = dateOf(r[5]);
    c.lrNo = r[6].toQString();
    c.vehicleNo = r[7].toQString();
    c.transport = r[8].toQString();
    // An inward document's CustId is not used as the customer.
    if (cls != SpClass::Inward)
        setCustomer(c, s.master, r[9]);
    c.jobWork = r[10].toQString();
    c.color = r[11].toQString();
}

struct ProductRow {
    QString code;
    QString name;
    int unitId = 0;
    QString unitName;
};

// A product without a row gives empty texts and unit 0; the unit shown is the product's first
// unit, PrdUnit1Id.
ProductRow productRow(db::Connection& master, long prdId)
{
    ProductRow p;
    const auto rs = master.query("SELECT PrdCode, PrdName, PrdUnit1Id FROM PrdMst WHERE PrdId = ?", {prdId});
    if (rs.empty())
        return p;
    p.code = rs.at(0, 0).toQString();
    p.name = rs.at(0, 1).toQString();
    p.unitId = static_cast<int>(rs.at(0, 2).toInt());
    const auto unit = master.query("SELECT UnitsName FROM UnitMst WHERE UnitId = ?", {p.unitId});
    if (!unit.empty())
        p.unitName = unit.at(0, 0).toQString();
    return p;
}

void finish(LinkFillResult& r, const DeliveryChallan& c)
{
    // The flag comes from the challan handed in, so a failed fill still reports a link made by an
    // earlier load.
    r.linked = c.isLinked();
    r.caption = r.linked ? kChallanCaptionLinked : kChallanCaption;
    // Locks are only set when linked; otherwise all three stay false.
    if (r.linked)
        r.locks = LinkedLocks{true, true, true};
}

} // namespace

std::optional<Notice> CheckLinkParty(const DeliveryChallan& challan)
{
    // Any id above 0 passes; 0 or below gets the message.
    if (challan.partyId > 0)
        return std::nullopt;
    return Notice{QStringLiteral("Select name of Party."), QStringLiteral("Validation Message"),
                  prompt::Icon::Information};
}

LinkFillResult FillChallanFromLinks(DeliveryChallan& challan, const std::vector<SelectedPendingLine>& rows,
                                    int agQDefId, const LinkSources& sources)
{
    LinkFillResult result;
    // Built aside and handed over whole: a failed read leaves the window's challan as it was.
    DeliveryChallan c = challan;
    // The earlier lines are dropped even when nothing is ticked.
    c.lines.clear();
    try {
        // Each product is read once, so three ticked lines of one product cost one master query.
        std::map<long, ProductRow> products;
        int srNo = 0;
        for (const auto& pick : rows) {
            auto it = products.find(pick.prdId);
            if (it == products.end())
                it = products.emplace(pick.prdId, productRow(sources.master, pick.prdId)).first;
            const ProductRow& p = it->second;

            ChallanLine line;
            // Serials run from 1 in the order the rows are given, whatever their base serials.
            line.srNo = ++srNo;
            line.prdId = static_cast<int>(pick.prdId);
            line.prdCode = p.code;
            line.prdName = p.name;
            line.unitId = p.unitId;
            line.unitName = p.unitName;
            // The line starts at the full balance; SetLineQty later refuses going above it.
            line.qty = pick.balanceQty;
            line.balance = pick.balanceQty;
            line.rate = RoundHalfAway(pick.rate, 2);
            // A listed rate of 0 becomes 1 so that the line has a non-zero amount: balance 5 at
            // rate 0 gives rate 1 and amount 5, which passes the amount checks.
            if (line.rate == 0)
                line.rate = 1;
            line.amount = LineAmount(line.qty, line.rate);
            // The rate the line came with, against which CheckLineRow judges whether a remark is
            // needed.
            line.baseRate = line.rate;
            line.lnkNew2Id = pick.lnkNew2Id;
            line.lnkNew1Id = pick.lnkNew1Id;
            line.baseSrNo = QString::number(pick.srNo);
            c.lines.push_back(std::move(line));
        }

        if (!c.lines.empty()) {
            c.sttsId = kSttsIdLinked;
            c.agQDefId = agQDefId;
            // Only the first line's base decides the header, whatever the bases of the others.
            if (const auto offer = ReadBaseOffer(sources.year, c.lines.front().lnkNew1Id))
                copyReferences(c, *offer, sources, result.notice);
        }
    } catch (const db::DbError& e) {
        result.notice = Notice{QString::fromStdString(e.what()), QStringLiteral("Database error"),
                               prompt::Icon::Critical};
        // finish reads the caller's unchanged challan here, not the partly built copy.
        finish(result, challan);
        return result;
    }
    result.applied = true;
    // linesTaken tells an empty selection apart from a successful fill with lines.
    result.linesTaken = !c.lines.empty();
    challan = std::move(c);
    finish(result, challan);
    return result;
}

LinkFillResult FillChallanFromLinks(DeliveryChallan& challan, const std::vector<SelectedPendingLine>& rows,
                                    int agQDefId)
{
    // Any missing connection refuses the fill before it starts, and the challan stays as it was.
    if (!gcnYear || !gcnMaster || !gcnDataSet || !gcnSys) {
        LinkFillResult result;
        result.notice = Notice{QStringLiteral("No company is open."), QStringLiteral("Database error"),
                               prompt::Icon::Critical};
        finish(result, challan);
        return result;
    }
    return FillChallanFromLinks(challan, rows, agQDefId,
                                LinkSources{*gcnYear, gOldId, *gcnMaster, *gcnDataSet, *gcnSys});
}
