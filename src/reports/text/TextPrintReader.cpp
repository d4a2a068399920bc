/*
 * ReadPrintMargins takes one Frmt1 row of the document id. ReadPrintInvoice reads the SP header
 * under a snapshot of the year file, then the party from the master file, then the SPDet lines in
 * SPDetId order. Product and packing texts are cached in maps keyed by id, so each is queried once
 * per invoice however many lines share it. The document id chooses the extras: 161 gets the
 * removal nature and each line's pack type, and any other id takes the 165 path with
 * bracket-closed product texts and a supplier code per line.
 */
#include "TextPrintReader.h"

#include "Format.h"
#include "InvoiceFromLinks.h"
#include "lookups/DocumentKinds.h"

#include <map>

namespace {

QString text(const db::Recordset& rs, const char* column)
{
    // Reads row 0 by column name; callers call it only on a non-empty recordset.
    return rs.at(0, column).toQString();
}

// The first field of the first row as text; empty without a row.
QString firstText(db::Connection& cn, std::string_view sql, const db::Params& params)
{
    const auto rs = cn.query(sql, params);
    return rs.empty() ? QString() : rs.at(0, 0).toQString();
}

TextPrintParty readParty(db::Connection& master, long actId)
{
    TextPrintParty p;
    // Name and code stay empty when the account row is missing, so the print then shows blanks for
    // them.
    const auto account = master.query("SELECT ActName, ActUsrCode1 FROM ActMst WHERE ActId = ?", {actId});
    if (!account.empty()) {
        p.name = account.at(0, 0).toQString();
        p.code = account.at(0, 1).toQString();
    }
    const auto det = master.query("SELECT MAdd1, MAdd2, MAdd3, MCity, MPin, EccNo, CSTNo FROM ActDet WHERE ActId = ?",
                                  {actId});
    // hasDetails is what the layout tests to choose the full five-line address block or the name
    // alone.
    p.hasDetails = !det.empty();
    if (p.hasDetails) {
        p.add1 = text(det, "MAdd1");
        p.add2 = text(det, "MAdd2");
        p.add3 = text(det, "MAdd3");
        p.city = text(det, "MCity");
        p.pin = text(det, "MPin");
        p.eccNo = text(det, "EccNo");
        p.cstNo = text(det, "CSTNo");
    }
    return p;
}

struct ProductTexts {
    QString text;
    QString code;
    QString tariffClass;
};

// A product's name and specification, each empty when Null, so that an empty specification (every
// product entered without one) still gives the name.
ProductTexts readProduct(db::Connection& master, long prdId, bool closeBracket)
{
    // A challan bill's line has no product: it prints by the name the invoice shows for it.
    if (prdId == -1)
        return {kChallanSummaryShownName, {}, {}};
    // ifnull keeps a missing name or specification from nulling the whole text. For example, name
    // "Bolt" with a Null specification gives "Bolt()" for 165 and "Bolt(" for 161.
    const auto rs = master.query(closeBracket
                                     ? "SELECT ifnull(PrdName, '') || '(' || ifnull(PrdSpec, '') || ')', PrdCode, "
                                       "PrdTerifCls FROM PrdMst WHERE PrdId = ?"
                                     : "SELECT ifnull(PrdName, '') || '(' || ifnull(PrdSpec, ''), PrdCode, "
                                       "PrdTerifCls FROM PrdMst WHERE PrdId = ?",
                                 {prdId});
    // An unknown product id yields empty text, code and tariff class rather than a failure.
    if (rs.empty())
        return {};
    return {rs.at(0, 0).toQString(), rs.at(0, 1).toQString(), rs.at(0, 2).toQString()};
}

} // namespace

std::optional<TextPrintMargins> ReadPrintMargins(db::Connection& fmt, int docId)
{
    // With several formats for the document, the one with the lowest FrmtId is used.
    const auto rs = fmt.query("SELECT TopMargin, BotMargin FROM Frmt1 WHERE DocId = ? ORDER BY FrmtId LIMIT 1", {docId});
    if (rs.empty())
        return std::nullopt;
    return TextPrintMargins{static_cast<int>(rs.at(0, 0).toInt()), static_cast<int>(rs.at(0, 1).toInt())};
}

std::optional<TextPrintInvoice> ReadPrintInvoice(db::Connection& year, db::Connection& master, long spId, int docId)
{
    // The header and the lines as one save left them: another user's save of the invoice cannot
    // come between the two reads.
    db::ReadSnapshot snapshot(year);
    // The document id too: an id freed by a delete may meanwhile belong to another document.
    const auto h = year.query("SELECT * FROM SP WHERE SPId = ? AND DocId = ?", {spId, docId});
    if (h.empty())
        return std::nullopt;
    // Every header field comes from row 0, the only row a unique SPId can return.
    auto col = [&h](const char* name) { return h.at(0, name); };

    TextPrintInvoice inv;
    inv.spId = spId;
    inv.docId = docId;
    inv.docPref = col("DocPref").toQString();
    inv.docNo = static_cast<long>(col("DocNo").toInt());
    inv.docDate = col("DocDate").toDate();
    inv.dueDays = col("DueDays").toQString();
    inv.destination = col("Destination").toQString();
    inv.poNo = col("PONo").toQString();
    inv.poDate = col("PODate").toDate();
    inv.dcNo = col("DCNo").toQString();
    inv.dcDate = col("DCDate").toDate();
    inv.lrNo = col("LRNo").toQString();
    inv.lrDate = col("LRDate").toDate();
    inv.vehNo = col("VehNo").toQString();
    inv.tptName = col("TPTName").toQString();
    inv.dispThrough = col("DispThrough").toQString();
    inv.freightType = col("FreightType").toQString();
    inv.issDate = col("IssDate").toDate();
    inv.issTime = col("IssTime").toQString();
    inv.remvDate = col("RemvDate").toDate();
    inv.remvTime = col("RemvTime").toQString();
    // STaxType is read as text and converted by ValNumber, and the result picks the form name in
    // the invoice layout.
    inv.sTaxType = static_cast<int>(ValNumber(col("STaxType").toQString()));
    inv.discVal = col("DiscVal").toDouble();
    inv.sTaxRate = col("STaxRate").toDouble();
    inv.sTaxVal = col("STaxVal").toDouble();
    inv.addOthRate = col("AddOthRate").toDouble();
    inv.addOthVal = col("AddOthVal").toDouble();
    inv.surRate = col("SurRate").toDouble();
    inv.surVal = col("SurVal").toDouble();
    inv.totRate = col("TOTRate").toDouble();
    inv.totVal = col("TOTVal").toDouble();
    inv.packChrgVal = col("PackChrgVal").toDouble();
    inv.excVal = col("ExcVal").toDouble();
    inv.etVal = col("ETVal").toDouble();
    inv.roundUp = col("RoundUp").toDouble();

    const long partyId = static_cast<long>(col("Act1Id").toInt());
    inv.party = readParty(master, partyId);
    // The removal nature is read only for 161; for 165 it stays empty.
    if (docId == DocIdSales161)
        inv.removalNature = firstText(master, "SELECT NatOfRmv FROM NatRmvMst WHERE NatRmvId = ?",
                                      {col("NatRmvId").toInt()});

    // Any id other than 161 takes the 165 path, including an id that belongs to neither print.
    const bool k165 = docId != DocIdSales161;
    std::map<long, ProductTexts> products;
    std::map<long, QString> packings;
    // The lines keep SPDetId order here; the invoice layout re-sorts them by SrNo for printing.
    const auto rows = year.query("SELECT SrNo, PrdId, Qty, Rate, Disc1Val, ExRate, ArtNo, PackId, PrdExt5 FROM SPDet "
                                 "WHERE SPId = ? ORDER BY SPDetId",
                                 {spId});
    for (const auto& r : rows) {
        TextPrintLine l;
        // The r[] indexes follow the column order of the SELECT above.
        l.srNo = static_cast<long>(r[0].toInt());
        const long prdId = static_cast<long>(r[1].toInt());
        l.qty = r[2].toDouble();
        l.rate = r[3].toDouble();
        l.disc1Val = r[4].toDouble();
        l.exRate = r[5].toDouble();
        l.artNo = r[6].toDouble();
        l.description = r[8].toQString();
        auto product = products.find(prdId);
        if (product == products.end())
            product = products.emplace(prdId, readProduct(master, prdId, k165)).first;
        l.productText = product->second.text;
        l.challanBill = prdId == -1;
        l.prdCode = product->second.code;
        l.tariffClass = product->second.tariffClass;
        if (k165) {
            // The newest source of the product for the party dated on or before the invoice's day; a
            // date kept with a time of day (merged or imported) counts by its day.
            l.supplierCode = firstText(master,
                                       "SELECT SupplCode FROM PrdSource WHERE PrdId = ? AND ActId = ? AND "
                                       "substr(ifnull(PrdSourceDt, ''), 1, 10) <= ? "
                                       "ORDER BY PrdSourceDt DESC, PrdSourceId DESC LIMIT 1",
                                       {prdId, partyId, inv.docDate});
        } else {
            const long packId = static_cast<long>(r[7].toInt());
            // Packings are cached by PackId; a missing PackMst row caches an empty pack type.
            auto packing = packings.find(packId);
            if (packing == packings.end())
                packing = packings
                              .emplace(packId, firstText(master, "SELECT PackType FROM PackMst WHERE TypeId = ?", {packId}))
                              .first;
            l.packType = packing->second;
        }
        inv.lines.push_back(std::move(l));
    }
    // The snapshot ends when this function returns, after every line has been read.
    return inv;
}
