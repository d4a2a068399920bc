/*
 * Builds the header references that Load from Link copies, by reading the offer row in LnkNew1 and
 * then the base row it points to. A sales order base (type kLinkDocOrder with DocId 1) gives its
 * order number and date from the offer and its customer, job work and colour from SPOrd. An SP
 * base is classed through DocIdDef, and the class decides which references come from the offer and
 * which from the SP row. An unknown type or class returns the result with nothing set.
 */
#include "LinkRefs.h"

#include "LinkPosting.h"

namespace {

// Prefix text followed by the number read as an integer: prefix "A" and number 45 give "A45".
QString joined(const db::Value& pref, const db::Value& no)
{
    return pref.toQString() + QString::number(no.toInt());
}

// A Null date becomes an invalid QDate rather than a converted value, so an unset date stays
// recognisably empty.
QDate dateOf(const db::Value& v)
{
    return v.isNull() ? QDate() : v.toDate();
}

} // namespace

LinkHeaderRefs BaseHeaderRefs(db::Connection& year, db::Connection* dataSet, long offerId)
{
    LinkHeaderRefs refs;
    const auto offer = year.query("SELECT DocType, DocId, DocPref, DocNo, DocDate, TrnId FROM LnkNew1 "
                                  "WHERE LnkNew1Id = ?",
                                  {offerId});
    if (offer.empty())
        return refs;
    const QString docType = offer.at(0, 0).toQString().trimmed();
    const int docId = static_cast<int>(offer.at(0, 1).toInt());
    const QString number = joined(offer.at(0, 2), offer.at(0, 3));
    const QDate date = dateOf(offer.at(0, 4));
    const long trnId = static_cast<long>(offer.at(0, 5).toInt());

    // Only DocId 1 of the order type counts as a sales order; any other DocId falls through to the
    // SP test below and, failing it, returns empty.
    if (docType == kLinkDocOrder && docId == 1) {
        refs.orderNo = number;
        refs.orderDate = date;
        const auto o = year.query("SELECT CNTId, IdMark1, IdMark2 FROM SPOrd WHERE SPOrdId = ?", {trnId});
        if (!o.empty()) {
            refs.customerId = static_cast<long>(o.at(0, 0).toInt());
            refs.jobWork = o.at(0, 1).toQString();
            refs.color = o.at(0, 2).toQString();
        }
        return refs;
    }
    if (docType != kLinkDocSP)
        return refs;

    // Without `dataSet` the class stays empty, matches none of the classes below, and an SP base
    // yields nothing.
    QString cls;
    if (dataSet) {
        const auto k = dataSet->query("SELECT DocType FROM DocIdDef WHERE DocId = ? AND ERPDocType = ?",
                                      {docId, docType});
        if (!k.empty())
            cls = k.at(0, 0).toQString().trimmed().toUpper();
    }
    const bool sale = cls == QLatin1String("SALE");
    const bool challan = cls == QLatin1String("DLCH");
    const bool other = cls == QLatin1String("MRNS") || cls == QLatin1String("PURC") || cls == QLatin1String("SLRT")
        || cls == QLatin1String("PRRT");
    if (!sale && !challan && !other)
        return refs;
    // For a sale the offer's own number and date are the invoice; for a challan the offer's number
    // is the DC number. Whatever the offer does not supply is taken from the SP row below.
    if (sale) {
        refs.invNo = number;
        refs.invDate = date;
    }
    if (challan)
        refs.dcNo = number;
    const auto b = year.query("SELECT DCNo, BillNo, BillDate, PONo, PODate, LRDate, LRNo, VehNo, TPTName, CustId, "
                              "IdMark1, IdMark2 FROM SP WHERE SPId = ?",
                              {trnId});
    if (b.empty())
        return refs;
    if (!challan)
        refs.dcNo = b.at(0, 0).toQString();
    if (!sale) {
        refs.invNo = b.at(0, 1).toQString();
        refs.invDate = dateOf(b.at(0, 2));
    }
    refs.orderNo = b.at(0, 3).toQString();
    refs.orderDate = dateOf(b.at(0, 4));
    refs.lrDate = dateOf(b.at(0, 5));
    refs.lrNo = b.at(0, 6).toQString();
    refs.vehicleNo = b.at(0, 7).toQString();
    refs.transport = b.at(0, 8).toQString();
    // For MRNS, PURC, SLRT and PRRT bases the customer is left unset.
    if (!other)
        refs.customerId = static_cast<long>(b.at(0, 9).toInt());
    refs.jobWork = b.at(0, 10).toQString();
    refs.color = b.at(0, 11).toQString();
    return refs;
}
