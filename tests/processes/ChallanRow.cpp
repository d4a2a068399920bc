// The delivery challan: drawn line by line from a sales order's offer, it posts its lines, its stock
// entry with the tie, its offers under both definitions with the challan as base, and its draw.

#include "DocumentKinds.h"

#include "lookups/PendingBalance.h"

using processes::Count;
using processes::ExpectLines;

namespace {
constexpr int kOrderDefinition = 1;   // sales order to delivery challan
constexpr long kOrderNo = 7;
} // namespace

processes::SaveOne ChallanRow::prepareDraws(int lines, double balance)
{
    std::vector<LineSpec> offered;
    for (int prdId = 1; prdId <= 6; ++prdId)
        offered.push_back({prdId, balance, 10});
    const long offer = addOrderOffer(kOrderDefinition, kOrderNo, offered);
    std::vector<DrawSpec> draws;
    for (int i = 0; i < lines; ++i)
        draws.push_back({offer, 1 + i % 6, 1, 10});
    challan_ = makeLinkedChallan(kOrderDefinition, draws);
    return [challan = challan_](int, int) { return ChallanStore().SaveDocument(challan, false).ok(); };
}

double ChallanRow::balanceLeft(long prdId)
{
    return GetPendingQtyAllYears(kOrderDefinition, gNewId, gOldId, DocTypeOrder, 1, QStringLiteral("SO"), kOrderNo,
                                 day(1), 31, prdId, *gcnSys)
        .value_or(-1);
}

bool ChallanRow::savedOnceMoreRefused()
{
    // The window puts the cursor on the line the refusal names: the first, as every balance is taken.
    const SaveResult r = ChallanStore().SaveDocument(challan_, false);
    EXPECT_EQ(r.check.lineIndex, 0);
    return r.status == SaveResult::Status::Refused;
}

long long ChallanRow::expectWhole(db::Connection& cn, int lines)
{
    const long long challans = Count(cn, "SELECT count(*) FROM SP WHERE DocId = 164");
    ExpectLines(cn, {.header = "SP", .key = "SPId", .lines = "SPDet", .where = "DocId = 164", .lineId = "SPDetId"},
                lines);
    // One stock entry each, tied to it.
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM SP s WHERE DocId = 164 AND (SELECT count(*) FROM MdlsDefM m WHERE "
                        "m.MdlId = 19 AND m.EngnId = 2 AND m.MdlFrTrnId = s.SPId AND m.EngnFrTrnId IN "
                        "(SELECT SF1Id FROM SF1)) <> 1"),
              0);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM SF1"), challans);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM MdlsDefM"), challans);
    ExpectLines(cn, {.header = "SF1", .key = "SF1Id", .lines = "SF2", .lineId = "SF2Id"}, lines);
    // Its offers under both definitions with the challan as base, every line in each.
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkNew1 WHERE DocType = '1'"), 2 * challans);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkNew1 WHERE DocType = '1' AND TrnId NOT IN (SELECT SPId FROM SP)"), 0);
    ExpectLines(cn, {.header = "LnkNew1", .key = "LnkNew1Id", .lines = "LnkNew2", .where = "DocType = '1'"}, lines);
    // Its draw.
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkTrn1"), challans);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkTrn1 WHERE TrnId NOT IN (SELECT SPId FROM SP)"), 0);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkTrn2"), challans);
    ExpectLines(cn, {.header = "LnkTrn1", .key = "LnkTrn1Id", .lines = "LnkTrn3", .lineId = "LnkTrn3Id"}, lines);
    ExpectLines(cn, {.header = "LnkTrn2", .key = "LnkTrn2Id", .lines = "LnkTrn3"}, lines);
    return challans;
}

void ChallanRow::expectApart(db::Connection& cn, int perProcess, int lines)
{
    const int challans = 2 * perProcess;
    processes::ExpectOwnNumbers(
        cn, "SELECT count(*), count(DISTINCT DocNo), min(DocNo), max(DocNo), count(DISTINCT SPId) FROM SP WHERE DocId = 164",
        challans);
    EXPECT_EQ(Count(cn, "SELECT count(DISTINCT DocNo) FROM SF1"), challans);
    processes::ExpectEachUserSaved(cn, "SELECT count(*) FROM SP WHERE UserId = ?", perProcess);
    // The base lost exactly what was drawn: one of the first product per line of six.
    const int drawnPerChallan = (lines + 5) / 6;
    EXPECT_DOUBLE_EQ(balanceLeft(1), 1e6 - challans * drawnPerChallan);
}
