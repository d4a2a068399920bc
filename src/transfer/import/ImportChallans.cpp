/*
 * Copies the delivery challans of one company year in a source installation into the open
 * company's year. ImportDeliveryChallans first checks that both years cover the same dates. It
 * then reads all source SP headers and SPDet lines before writing anything. For each header whose
 * prefix and number are free in the destination series, it maps references by name through
 * References. It inserts a new SP row and its SPDet lines under fresh ids and posts them through
 * StockPosting. The PhaseReport returned carries the number of challans added, plus notes for a
 * year mismatch or an unmatched salesman or godown.
 */
#include "ImportChallans.h"

#include "DocNumbering.h"
#include "ImportTables.h"
#include "StockPosting.h"

#include "LibFun01.h"
#include "db/InsertRow.h"

#include <unordered_map>

namespace importer {

using merge::SourceRow;
using merge::SourceRows;
namespace mt = merge::tables;

namespace {

// DocId of delivery challans; it selects the source rows and names the destination series and the
// stock postings.
constexpr int kChallanDocId = 164;

// SP columns copied as they stand in the source (a missing value stays missing), and those copied
// as text (a missing value becomes the empty text).
const char* const kHeaderValues[] = {
    "DocId", "DocNo", "DocDate", "DueDays", "DCDate", "PODate", "DispDocDate", "BillDate", "DiscRate", "DiscVal",
    "STaxType", "STaxRate", "STaxVal", "SurRate", "SurVal", "TOTRate", "TOTVal", "AddOthRate", "AddOthVal",
    "LessOthRate", "LessOthVal", "RoundUp", "AmtRct", "IssDate", "RemvDate", "File1Id", "LRDate", "FreightVal",
    "LinkId", "DCGRN", "UpStk", "PackChrgRate", "PackChrgVal", "ExcRate", "ExcVal", "TransIns"};
const char* const kHeaderTexts[] = {
    "DocPref", "IdMark1", "IdMark2", "DCNo", "PONo", "DispThrough", "DispDocNo", "Destination", "TermsDelevary",
    "BillNo", "IssTime", "RemvTime", "DocRmk", "VehNo", "LRNo", "FreightType", "TPTName"};
// SPDet likewise.
const char* const kLineValues[] = {"Qty",      "RetlCode", "Rate",   "MRPRate", "Disc1Rate", "Disc1Val", "Disc2Rate",
                                   "Disc2Val", "ExRate",   "ExPUnit", "Qty1",   "Qty2",      "Qty3",     "Qty4",
                                   "ArtNo"};
const char* const kLineTexts[] = {"RgEntNo", "RgPgNo", "PrdExt3", "PrdExt4", "PrdExt5"};

// Gives a new Value holding the source value's text form; used for the columns listed as texts.
db::Value asText(const db::Value& v)
{
    return db::Value(v.toText());
}

// A prefix "DC" with number 12 gives "DC 12"; a blank prefix gives "12".
QString challanName(const SourceRow& h)
{
    const QString prefix = h["DocPref"].toQString().trimmed();
    return (prefix.isEmpty() ? QString() : prefix + QLatin1Char(' ')) + QString::number(h["DocNo"].toInt());
}

// The open company's masters that a source challan's references stand for, found by name.
class References {
public:
    // src_ reads the source masters and dst_ the destination masters of d.companyId; master_ is
    // also used directly for account groups.
    References(const merge::MergeSource& source, const ImportDestination& d)
        : src_(*source.master), dst_(*d.master, d.companyId), master_(*d.master), companyId_(d.companyId)
    {
    }

    long map(const merge::MasterTable& mergeTable, const db::Value& sourceId)
    {
        // Matches by the master's whole names; a source id with no namesake gives 0, which
        // mapNoted tests for.
        return merge::MapRefByName(src_, dst_, WholeNames(mergeTable), static_cast<long>(sourceId.toInt()));
    }

    // A salesman or godown without a namesake is written as none, and the log says so.
    long mapNoted(const merge::MasterTable& mergeTable, const db::Value& sourceId, const char* what,
                  const SourceRow& challan, QStringList& notes)
    {
        const long id = static_cast<long>(sourceId.toInt());
        // A source reference of 0 or less means none was set: nothing is mapped and nothing is
        // noted.
        if (id <= 0)
            return 0;
        const long mapped = map(mergeTable, sourceId);
        if (mapped == 0) {
            // The note names the source master by its first key value, or by its source id when
            // the key is not found.
            const auto* key = src_.keyOf(WholeNames(mergeTable), id);
            const QString name = key ? QStringLiteral("\"%1\"").arg(key->front().toQString().trimmed())
                                     : QStringLiteral("(id %1 of the source)").arg(id);
            notes << QStringLiteral("Delivery challan %1: the %2 %3 has no namesake in the current company; the "
                                    "challan was imported without a %2.")
                         .arg(challanName(challan), QString::fromLatin1(what), name);
        }
        return mapped;
    }

    // The group of the open company's account; 0 when there is none.
    long groupOf(long accountId)
    {
        // Groups are cached per account, so a party shared by many challans is looked up once; a
        // missing account caches 0 as well.
        const auto known = groups_.find(accountId);
        if (known != groups_.end())
            return known->second;
        const auto rs = master_.query("SELECT ActGrpId FROM ActMst WHERE ActId = ? AND NewId = ?", {accountId, companyId_});
        const long group = rs.empty() ? 0 : static_cast<long>(rs.at(0, 0).toInt());
        groups_.emplace(accountId, group);
        return group;
    }

private:
    merge::SourceMasters src_;
    merge::DestinationMasters dst_;
    db::Connection& master_;
    int companyId_;
    std::unordered_map<long, long> groups_;
};

struct SourceChallans {
    SourceRows headers;
    SourceRows lines;
    std::unordered_map<long, std::vector<std::size_t>> linesOf;   // by the source SPId, in source order

    const std::vector<std::size_t>& linesOfChallan(const SourceRow& header) const
    {
        // A challan without lines gets this shared empty vector, so callers can loop without a
        // check.
        static const std::vector<std::size_t> none;
        const auto it = linesOf.find(static_cast<long>(header["SPId"].toInt()));
        return it == linesOf.end() ? none : it->second;
    }
};

// Every challan of the source year with its lines, read before anything is written: the source
// may be the open year's own file.
SourceChallans readChallans(db::Connection& year, int companyId, int yearId)
{
    // Both queries take the same company, year and DocId; the join limits the lines to challans of
    // that year.
    const db::Params which{companyId, yearId, kChallanDocId};
    SourceChallans c{
        SourceRows(year.query("SELECT * FROM SP WHERE NewId = ? AND OldId = ? AND DocId = ? ORDER BY SPId", which)),
        SourceRows(year.query("SELECT SPDet.* FROM SPDet JOIN SP ON SP.SPId = SPDet.SPId "
                              "WHERE SP.NewId = ? AND SP.OldId = ? AND SP.DocId = ? ORDER BY SPDet.SPId, SPDet.SPDetId",
                              which)),
        {}};
    // Lines arrive ordered by SPId and then SPDetId, so each challan's index list keeps SPDetId
    // order.
    for (std::size_t r = 0; r < c.lines.size(); ++r)
        c.linesOf[static_cast<long>(c.lines.at(r, "SPId").toInt())].push_back(r);
    return c;
}

long nextId(db::Connection& year, const char* table, const char* key)
{
    // Asks GetNextId with a max() query on the key. Called anew for each row after the earlier
    // inserts, so every row sees the ids written before it.
    return static_cast<long>(GetNextId(year, std::string("SELECT max(") + key + ") FROM " + table));
}

} // namespace

PhaseReport ImportDeliveryChallans(const merge::MergeSource& source, const ImportDestination& d)
{
    PhaseReport report;
    const QString countLabel = QStringLiteral("DC164 Merged : ");
    // The source year's dates come from the source system database.
    const auto sourceYear = source.sys->query("SELECT OldFrDt, OldToDt FROM OldMst WHERE NewId = ? AND OldId = ?",
                                              {source.companyId, source.yearId});
    // A year unknown to the source system database ends with a zero count and no notes.
    if (sourceYear.empty()) {
        report.counts = {{countLabel, 0}};
        return report;
    }
    // Both dates must match exactly: a source year ending one day after d.yearTo stops the whole
    // import with two notes and no count.
    if (sourceYear.at(0, 0).toDate() != d.yearFrom || sourceYear.at(0, 1).toDate() != d.yearTo) {
        report.notes = {QStringLiteral("Financial year of selected company and current company not matching."),
                        QStringLiteral("No Transaction is merged.")};
        return report;
    }
    // A source year whose file does not open also ends with a zero count.
    const auto opened = merge::OpenSourceYear(source);
    if (!opened) {
        report.counts = {{countLabel, 0}};
        return report;
    }
    const SourceChallans challans = readChallans(*opened->year, source.companyId, source.yearId);

    db::Connection& year = *d.year;
    References refs(source, d);
    // Asked once per header whether the destination year already holds that prefix and number.
    DocSeries series(year, SPSeriesSpec, d.companyId, d.yearId, kChallanDocId);
    long added = 0;
    for (std::size_t c = 0; c < challans.headers.size(); ++c) {
        const SourceRow h(challans.headers, c);
        // A number the open year holds under the same prefix stays with the challan that has it.
        if (series.docNoTaken(h["DocPref"].toQString(), static_cast<long>(h["DocNo"].toInt())))
            continue;

        // An unmatched party or sales account is written as 0, without a note.
        const long party = refs.map(mt::ActMst, h["Act1Id"]);
        const long salesAccount = refs.map(mt::ActMst, h["Act2Id"]);
        const long salesman = refs.mapNoted(mt::ActMst, h["SManId"], "salesman", h, report.notes);
        const long godown = refs.mapNoted(mt::GdnMst, h["GdnId"], "godown", h, report.notes);
        // Taken before the insert; the same SPId ties the lines and the stock posting to this
        // header.
        const long spId = nextId(year, "SP", "SPId");
        // Keys, company, year, location, status and user come from the destination; references are
        // mapped; the listed columns are copied after these.
        db::Fields header{{"SPId", spId},
                          {"NewId", d.companyId},
                          {"OldId", d.yearId},
                          {"LocId", d.locId},
                          {"SManId", salesman},
                          {"GdnId", godown},
                          {"SttsId", d.sttsId},
                          {"Act1Id", party},
                          {"Grp1Id", refs.groupOf(party)},
                          {"Act2Id", salesAccount},
                          {"Grp2Id", refs.groupOf(salesAccount)},
                          {"CNTId", refs.map(mt::ActMst, h["CNTId"])},
                          {"CustId", refs.map(mt::ActMst, h["CustId"])},
                          {"NatRmvId", refs.map(mt::NatRmvMst, h["NatRmvId"])},
                          {"CatId", refs.map(mt::CngeeCat, h["CatId"])},
                          {"UserId", d.userId}};
        for (const char* column : kHeaderValues)
            header.emplace_back(column, h[column]);
        for (const char* column : kHeaderTexts)
            header.emplace_back(column, asText(h[column]));
        db::InsertRow(year, "SP", header);
        // Counts inserted headers only; skipped challans are not counted.
        ++added;

        const QDate docDate = h["DocDate"].toDate();
        // Each challan gets its own posting: first the header, then one line per SPDet row with
        // the same SrNo, then the tie to spId.
        StockPosting stock(year, StockFamily::Stock, true);
        stock.writeHeader({d.companyId, d.yearId, d.locId, kChallanDocId, h["DocPref"].toQString(),
                           static_cast<long>(h["DocNo"].toInt()), docDate, party, d.sttsId, d.userId, salesman, godown,
                           static_cast<long>(h["LinkId"].toInt())},
                          0);

        // Lines are renumbered from 1 for each challan, in source SPDetId order.
        int srNo = 0;
        for (std::size_t r : challans.linesOfChallan(h)) {
            const SourceRow l(challans.lines, r);
            const long product = refs.map(mt::PrdMst, l["PrdId"]);
            const long unit = refs.map(mt::UnitMst, l["UnitId"]);
            db::Fields line{{"SPDetId", nextId(year, "SPDet", "SPDetId")},
                            {"SPId", spId},
                            {"SrNo", ++srNo},
                            {"PrdId", product},
                            {"UnitId", unit},
                            {"PackId", refs.map(mt::PackMst, l["PackId"])}};
            for (const char* column : kLineValues)
                line.emplace_back(column, l[column]);
            for (const char* column : kLineTexts)
                line.emplace_back(column, asText(l[column]));
            db::InsertRow(year, "SPDet", line);
            // The stock line uses the mapped product and unit, with the source quantity and rate.
            stock.addLine({srNo, product, l["Qty"].toDouble(), unit, l["Rate"].toDouble()});
        }
        // Written even for a challan without lines.
        stock.writeTie(0, spId, docDate, d.engnDat);
    }
    // A single count under one label; notes gathered from mapNoted travel alongside it.
    report.counts = {{countLabel, added}};
    return report;
}

} // namespace importer
