// Account groups and accounts, each account with its address and tax details.

#include "MasterMerges.h"

namespace merge {

namespace {

// The ActDet text columns carried under the same name. The city, state and country id columns are
// mapped separately, and MType is copied on its own.
const char* const kDetailTexts[] = {"MName",    "MSirName", "MAdd1",    "MAdd2",    "MAdd3",   "MCity",
                                    "MPin",     "MState",   "MCountry", "MPhoneO",  "MPhoneO1", "MPhoneO2",
                                    "MPhoneO3", "MPhoneO4", "MWLL",     "MFax",     "MPhoneR", "MMobile",
                                    "MEmail",   "MURL",     "CSTNo",    "BSTNo",    "ExRegNo", "EccNo",
                                    "ExRng",    "ExCom",    "ExDiv"};

// The source account's details, for a destination account that has none yet (a matched account
// keeps the details it has).
void addMissingDetails(const SourceRow& s, long destinationId, MasterScope& m)
{
    // A destination account that already has a detail row keeps it. When a source account has
    // several detail rows, only the first is added, because the later ones find it here.
    if (!m.dst.connection().query("SELECT ActId FROM ActDet WHERE ActId = ?", {destinationId}).empty())
        return;
    NewRow d(m.dst, tables::ActDet);
    // The detail row takes the destination account's id, not the source's.
    d.set("ActId", destinationId);
    for (const char* column : kDetailTexts)
        d.cut(column, s[column]);
    // These ids are mapped to destination rows. The city, state and country phases run before the
    // account phases, so the referenced masters are there.
    d.set("MCityId", MapRef(m, tables::CityMst, s["MCityId"]));
    d.set("MStateId", MapRef(m, tables::StateMst, s["MStateId"]));
    d.set("MCountryId", MapRef(m, tables::CountryMst, s["MCountryId"]));
    d.text("MType", s["MType"]);
    d.addAsIs();
}

} // namespace

std::vector<CountLine> MergeActGroups(const MasterMergeContext& c, ProgressSink& p)
{
    // Two hidden columns are set from the open context. NewId takes the open company and OldId the
    // open financial year.
    return RunMasterPhase({&tables::ActGrpMst, QStringLiteral("Account Groups Merged : "),
                           [](const SourceRow& s, NewRow& n, MasterScope& m) {
                               n.set("NewId", m.context.companyId);
                               n.set("OldId", m.context.yearId);
                               n.cut("ActGrpName", s["ActGrpName"]);
                               n.text("ActGrpType", s["ActGrpType"]);
                               // The source code goes through code(), which blanks it when another
                               // destination row already carries it.
                               n.code(s["ActGrpCode"]);
                           }},
                          c, p);
}

std::vector<CountLine> MergeAccounts(const MasterMergeContext& c, ProgressSink& p)
{
    // The whole ActDet table is read once, grouped by ActId, before the phase's loop. The
    // MasterScope is not needed for it.
    const SourceRowsBy details(c.source, tables::ActDet, "ActId");
    return RunMasterPhase({&tables::ActMst, QStringLiteral("Accounts Merged : "),
                           [](const SourceRow& s, NewRow& n, MasterScope& m) {
                               n.set("NewId", m.context.companyId);
                               n.set("OldId", m.context.yearId);
                               n.cut("ActName", s["ActName"]);
                               n.text("ActType", s["ActType"]);
                               // The group is mapped to its destination id; the account group
                               // phase runs just before this one.
                               n.set("ActGrpId", MapRef(m, tables::ActGrpMst, s["ActGrpId"]));
                               n.code(s["ActUsrCode1"]);
                               // ActUsrCode2 is copied with set rather than code(), so it is not
                               // blanked when it repeats.
                               n.set("ActUsrCode2", s["ActUsrCode2"]);
                               n.text("Mstts", s["Mstts"]);
                           },
                           [&details](const SourceRow& account, long destinationId, MasterScope& m) {
                               // The details are looked up by the source account's id and written
                               // under the destination id. This also runs for matched accounts,
                               // which is how a matched account without details gets them.
                               details.forEach(account.id("ActId"), [&](const SourceRow& detail) {
                                   addMissingDetails(detail, destinationId, m);
                               });
                           }},
                          c, p);
}

} // namespace merge
