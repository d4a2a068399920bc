/*
 * Saves, loads and deletes the 161 and 165 sales invoices in the year file. SaveDocument runs
 * write under RunSave with the builders of the database-failure and other-failure notices; write,
 * in one transaction, reads settings and masters, writes the SP header, the stock header, the link
 * offers and draw, the SPDet lines with their excise register rows, rechecks the entry, writes the
 * voucher, lets steps_ adjust bill-wise items, writes the ties and lets steps_ write the
 * production documents before committing. DeleteDocument removes the same in one transaction, the
 * steps' postings first. LoadInvoice rebuilds an Invoice from the stored rows with names from the
 * master file and totals added up again.
 */
#include "InvoiceStore.h"

#include "InvoiceCalc.h"
#include "InvoiceFromLinks.h"
#include "InvoicePostings.h"
#include "InvoiceProduction.h"

#include "DocNumbering.h"
#include "EntryRecheck.h"
#include "Format.h"
#include "Globals.h"
#include "LibFun01.h"
#include "LinkGuards.h"
#include "LinkPosting.h"
#include "StockPosting.h"
#include "db/InsertRow.h"
#include "lookups/PendingBalance.h"

#include <QFileInfo>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {

// Excise register class and kind of both invoices.
constexpr int kRegisterDocId = DocIdSales165;
// Education and higher-education cess that the 165 invoice's register rows carry, per cent of duty.
constexpr double kRegisterCessRate = 2;
// Both rates are per cent of a line's duty: a line with duty 200 carries cess 4 (2%) and
// higher-education cess 2 (1%).
constexpr double kRegisterHigherCessRate = 1;

using db::Fields;
using db::InsertRow;
using db::UpdateRow;

// The hh:mm text stored in IssTime and RemvTime; an unset (invalid) time is stored as "00:00",
// which LoadInvoice reads back as midnight.
QString hhmm(const QTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QStringLiteral("00:00");
}

bool is165(const Invoice& inv)
{
    return inv.kind == InvoiceKind::Sales165;
}

// The rate a line is stored with. A challan billed whole bills the challan's amount; its rate is that
// amount per unit, shown to two decimals, and quantity x the shown rate can miss the amount by
// paise. It is kept unrounded, so that quantity x rate gives back the amount billed to whoever reads
// the line again: the display of the invoice, the edit that saves it unchanged, the registers.
double storedRate(const InvoiceLine& l)
{
    // A summary line of 3 units billing 100.00 shows 33.33, and 3 × 33.33 = 99.99; the stored
    // 33.333… gives 100.00 back. A quantity of 0 keeps the entered rate so nothing is divided by
    // zero.
    return l.isChallanSummary() && l.qty != 0 ? l.amount / l.qty : l.rate;
}

// A database failure of the save as the user sees it: another user's lock asks to save later, any
// other failure names its reason, its code and its file.
Notice SaveFailureNotice(const db::DbError& e)
{
    // Another user's lock only asks the user to retry later, with no error details.
    if (e.kind() == db::DbError::Kind::Locked)
        return Notice{QStringLiteral("Someone else on network is working on same bill OR same data. Please save this "
                                     "bill after some time. "),
                      QStringLiteral("Help message - Save bill after some time"), prompt::Icon::Information};
    // The code is shown negated, and a code of 0 as -1, so a code of 5 shows as -5 and the number
    // is never 0; the file is shown by its file name without directories.
    const long long number = -(e.code() == 0 ? 1 : e.code());
    return Notice{QStringLiteral("(Saving): ") + QString::fromStdString(e.what()) + QLatin1Char(' ') +
                      QString::number(number) + QLatin1Char(' ') + QFileInfo(QString::fromStdString(e.file())).fileName() +
                      QStringLiteral("\r\rPlease save this bill after some time."),
                  QStringLiteral("Informative message"), prompt::Icon::Warning};
}

// Whether the voucher `file1Id` is the invoice's own: it keeps the invoice's company, year, kind,
// prefix and number, while an id whose voucher was removed may since have been taken by another's.
bool isOwnVoucher(db::Connection& cn, long file1Id, int newId, int oldId, int docId, const QString& docPref,
                  long docNo)
{
    // A non-positive id is never the invoice's own. DocId is matched as trimmed text, and the
    // prefix trimmed and case-blind, against the voucher's columns.
    return file1Id > 0 &&
           RecordExists(cn,
                        "SELECT 1 FROM File1 WHERE File1Id = ? AND NewID = ? AND OldId = ? AND trim(DocId) = ? "
                        "AND DocNo = ? AND upper(trim(DocPref)) = upper(trim(?))",
                        {file1Id, newId, oldId, QString::number(docId), docNo, docPref});
}

Notice OtherFailureNotice(const std::exception& e)
{
    // Non-database failures carry their message and " 0 invoices" in place of the code and file of
    // a database notice.
    return Notice{QStringLiteral("(Saving): ") + QString::fromUtf8(e.what()) + QStringLiteral(" 0 invoices") +
                      QStringLiteral("\r\rPlease save this bill after some time."),
                  QStringLiteral("Informative message"), prompt::Icon::Warning};
}

} // namespace

// Uses the program's global connections and company, year and user ids.
InvoiceStore::InvoiceStore() : InvoiceStore(gcnYear, gcnMaster, gcnDocSet, gcnSys, gNewId, gOldId, gUserId) {}

// Location, status and engine date come from globals even here; an empty gSttsId stands for
// kSttsIdNormal in both the stock and the voucher status.
InvoiceStore::InvoiceStore(db::ConnectionPtr year, db::ConnectionPtr master, db::ConnectionPtr docSet,
                           db::ConnectionPtr sys, int newId, int oldId, int userId)
    : year_(std::move(year)), master_(std::move(master)), docSet_(std::move(docSet)), sys_(std::move(sys)),
      newId_(newId), oldId_(oldId),
      userId_(userId), locId_(gLocId), stockSttsId_(gSttsId.isEmpty() ? kSttsIdNormal : gSttsId),
      voucherSttsId_(gSttsId.isEmpty() ? kSttsIdNormal : gSttsId), engnDat_(gEngnDat),
      // The library walk reads gcnYear, which is the year connection of every store the program makes.
      findBaseLineSrNo_([](db::Connection&, int steps, long prdId, long trnId, const QString& docType, int baseOldId) {
          // The connection argument is ignored.
          return FindBaseLineSrNo(steps, prdId, trnId, docType, baseOldId);
      })
{
}

// The steps see the same connections, ids, user and engine date the store writes with;
// storedPartyId is not set here and is filled by write.
InvoiceSaveContext InvoiceStore::context(const Invoice& inv, SavedInvoice& s)
{
    return InvoiceSaveContext{*year_, *master_, inv, s, newId_, oldId_, locId_, userId_, engnDat_};
}

// On a stop, status and notice come from the SaveStop and nothing saved is returned; only after a
// commit is the result Saved and the print target set to the invoice's id and net.
InvoiceSaveResult InvoiceStore::SaveDocument(const Invoice& invoice)
{
    InvoiceSaveResult result;
    SavedInvoice saved;
    const std::optional<SaveStop> stop =
        RunSave([&] { return write(invoice, saved); }, {SaveFailureNotice, OtherFailureNotice});
    if (stop) {
        result.status = stop->status;
        result.notice = stop->notice;
        return result;
    }
    result.status = InvoiceSaveResult::Status::Saved;
    result.saved = saved;
    SetPrintTarget(saved.spId, saved.net);
    return result;
}

std::optional<SaveStop> InvoiceStore::write(const Invoice& inv, SavedInvoice& s)
{
    // Every write below, the steps' postings included, belongs to the one transaction t and is
    // committed only at the end.
    db::Connection& cn = *year_;
    const int docId = inv.docId();
    const QDate today = QDate::currentDate();
    const InvoiceFooter& f = inv.footer;
    s.net = f.net;

    db::Transaction t(cn);

    // Settings and masters live in other files; they are read while the save is open, so that a
    // failed read stops the save instead of writing an empty value.
    int linkSteps = 0;
    // Without a DocSet connection, or without a LinkStepSN row, linkSteps stays 0 and root serials
    // are never walked through the link chain.
    if (docSet_) {
        const auto steps = docSet_->query("SELECT Steps FROM LinkStepSN WHERE NewId = ? AND DocId = ? AND DocType = ?",
                                          {newId_, docId, DocTypeSP});
        if (!steps.empty())
            linkSteps = static_cast<int>(steps.at(0, 0).toInt());
    }
    const int partyId = static_cast<int>(inv.partyId);
    // Column 0 is the group stored on the account and column 1 the group found through the LEFT
    // JOIN; partyActGroup goes onto the link document, partyGroup onto SP and the voucher. A
    // missing account gives 0 for both.
    const auto account = master_->query("SELECT a.ActGrpId, g.ActGrpId FROM ActMst a "
                                        "LEFT JOIN ActGrpMst g ON g.ActGrpId = a.ActGrpId WHERE a.ActId = ?",
                                        {partyId});
    const int partyActGroup = account.empty() ? 0 : static_cast<int>(account.at(0, 0).toInt());
    const int partyGroup = account.empty() ? 0 : static_cast<int>(account.at(0, 1).toInt());
    // The definitions whose base is this kind of invoice: their ids get offers below, and the list
    // gives the text of an edit refusal.
    const std::vector<LinkDefinition> asBase = definitionsAsBase(docId);
    std::vector<int> definitions;
    for (const auto& d : asBase)
        definitions.push_back(d.id);

    // Header
    long storedPartyId = 0;
    long storedChallanId = 0;
    if (inv.isNew) {
        // A new invoice takes the id after the current maximum SPId and the number FreeDocNo gives
        // for the typed number, 0 when that does not parse.
        s.spId = GetNextId(cn, "SELECT max(SPId) FROM SP");
        s.docPref = inv.docPref;
        s.docNo = FreeDocNo(cn, newId_, oldId_, docId, inv.docPref, DocNoOf(inv.docNo).value_or(0));
    } else {
        // DocId in the condition makes an id that now holds another kind of document count as
        // deleted.
        const auto stored = cn.query("SELECT DocPref, DocNo, Act1Id, DocDate, DCGRN FROM SP WHERE SPId = ? AND "
                                     "DocId = ?",
                                     {inv.posted.spId, docId});
        if (stored.empty()) {
            t.rollback();
            // The rollback is explicit and the stop returned, not thrown, so the caller reports
            // the recordDeleted status.
            return SaveStop::recordDeleted();
        }
        // Asked again under the write lock: a later document may have drawn on the invoice since Edit
        // was pressed, and the save would change what it drew or the date and party it relies on.
        if (auto refusal = EditSaveRefusal(IsDrawnOn(cn, newId_, oldId_, DocTypeSP, inv.posted.spId), asBase,
                                           stored.at(0, 3).toDate() != inv.docDate ||
                                               stored.at(0, 2).toInt() != inv.partyId,
                                           QStringLiteral("bill")))
            throw SaveRefused(std::move(*refusal));
        // An edit keeps the prefix and number as stored, whatever the window shows.
        s.spId = inv.posted.spId;
        s.docPref = stored.at(0, 0).toQString();
        s.docNo = static_cast<long>(stored.at(0, 1).toInt());
        // storedPartyId lets the bill-wise step clear the rows of a party that was changed;
        // storedChallanId goes to the recheck below.
        storedPartyId = static_cast<long>(stored.at(0, 2).toInt());
        storedChallanId = static_cast<long>(stored.at(0, 4).toInt());
    }
    // 165 writes its excise goods id into NatRmvId, 0 into CatId, no dispatch or freight and its
    // taxOn into AmtRct; 161 writes its removal nature, consignee category, transport and freight.
    // File1Id stays 0: the voucher is found through the voucher tie. UpStk is "2" when the invoice
    // moves no stock.
    Fields header{
        {"NewID", newId_}, {"OldId", oldId_}, {"LocId", locId_}, {"SManId", 0}, {"GdnId", 0},
        {"IdMark1", inv.jobWork}, {"IdMark2", inv.color}, {"DocId", docId}, {"DocDate", inv.docDate},
        {"Grp1Id", partyGroup}, {"Act1Id", partyId}, {"Grp2Id", kSalesGroup}, {"Act2Id", kSalesAccount},
        {"CNTId", inv.consigneeId}, {"CustId", inv.customerId},
        {"NatRmvId", is165(inv) ? inv.exGoodId : inv.removalNatureId},
        {"CatId", is165(inv) ? 0L : inv.consigneeCatId}, {"DueDays", inv.dueDays}, {"DCNo", inv.dcNo},
        {"DCDate", inv.dcDate}, {"PONo", inv.orderNo}, {"PODate", inv.orderDate},
        {"DispThrough", is165(inv) ? QString() : inv.transport}, {"DispDocNo", ""}, {"DispDocDate", today},
        {"Destination", inv.destination}, {"TermsDelevary", inv.chapterHead}, {"BillNo", ""}, {"BillDate", today},
        {"STaxType", inv.salesTaxKind}, {"DiscRate", f.discRate}, {"DiscVal", f.discVal}, {"STaxRate", f.vatRate},
        {"STaxVal", f.vatVal}, {"SurRate", f.surRate}, {"SurVal", f.surVal}, {"TOTRate", f.totRate},
        {"TOTVal", f.totVal}, {"AddOthRate", f.cstRate}, {"AddOthVal", f.cstVal}, {"LessOthRate", 0},
        {"LessOthVal", 0}, {"PackChrgRate", f.packRate}, {"PackChrgVal", f.packVal}, {"ExcRate", f.dutyRate},
        {"ExcVal", f.excise}, {"ETRate", f.cessRate}, {"ETVal", f.cessVal}, {"TransIns", f.transIns},
        {"RoundUp", f.roundOff}, {"AmtRct", is165(inv) ? f.taxOn : 0.0}, {"IssDate", inv.issDate},
        {"IssTime", hhmm(inv.issTime)}, {"RemvDate", inv.remvDate}, {"RemvTime", hhmm(inv.remvTime)},
        {"DocRmk", inv.remark}, {"File1Id", 0}, {"VehNo", inv.vehicleNo}, {"LRNo", inv.lrNo}, {"LRDate", inv.lrDate},
        {"FreightType", is165(inv) ? QString() : FreightTypeCode(inv.freightType)},
        {"FreightVal", is165(inv) ? 0.0 : inv.freightValue}, {"TPTName", inv.transport},
        {"UpStk", inv.noStockUpdate ? "2" : "1"}, {"SttsId", inv.sttsId}, {"DCGRN", inv.dcSpId}, {"LinkId", 0},
        {"UserId", userId_}};
    // Columns only the 165 invoice writes, its additional remark in Ext3.
    if (is165(inv)) {
        header.emplace_back("CostId", 0);
        header.emplace_back("Ext1", " ");
        header.emplace_back("Ext2", 0);
        header.emplace_back("Ext3", inv.addRemark);
    }
    // A new row gets key and number columns first; an update leaves SPId, DocPref and DocNo as
    // stored.
    if (inv.isNew) {
        Fields cols{{"SPId", s.spId}, {"DocPref", s.docPref}, {"DocNo", s.docNo}};
        cols.insert(cols.end(), header.begin(), header.end());
        InsertRow(cn, "SP", cols);
    } else {
        UpdateRow(cn, "SP", header, "SPId", s.spId);
    }

    // What an edited invoice posted is found through its ties and draw as they are stored now, never
    // through ids a window kept: a new invoice has none, so a retry after a rollback adds fresh rows.
    long knownStock = 0, knownStockTie = 0, knownFile1 = 0, knownVoucherTie = 0, knownDraw = 0;
    // A new invoice keeps all of these at 0, which makes each writer below add a new row.
    if (!inv.isNew) {
        if (const auto tie = FindTie(cn, s.spId, TieEngine::Stock)) {
            knownStockTie = tie->tieId;
            knownStock = tie->postedId;
        }
        if (const auto tie = FindTie(cn, s.spId, TieEngine::Voucher)) {
            knownVoucherTie = tie->tieId;
            knownFile1 = tie->postedId;
        }
        knownDraw = DrawHeaderOf(cn, DocTypeSP, s.spId);
    }

    // Stock header; none when the invoice does not update stock.
    StockPosting stock(cn, StockFamily::Stock, !inv.noStockUpdate);
    // s.sf1Id goes onto the link document and the stock tie.
    s.sf1Id = stock.writeHeader({newId_, oldId_, locId_, docId, s.docPref, s.docNo, inv.docDate, partyId,
                                 stockSttsId_, userId_},
                                knownStock);

    // Offers, one per definition whose base is this kind of invoice. An offer left from a definition
    // removed since is dropped (nothing may draw on it any more, and it would only gather lines)
    // unless a later document drew on it: those draws name it, and through it the guards keep the
    // invoice from being edited or deleted under them. Such an offer stays as it was.
    LinkPosting links(cn, newId_, oldId_, locId_, userId_);
    LinkDocument doc;
    doc.docType = DocTypeSP;
    doc.trnId = s.spId;
    doc.sf1Id = s.sf1Id;
    doc.docId = docId;
    doc.docPref = s.docPref;
    doc.docNo = s.docNo;
    doc.docDate = inv.docDate;
    doc.grpId = partyActGroup;
    doc.actId = partyId;
    doc.docAmt = f.net;
    // One offer per definition id; offerIds lists the offers kept now, which tells the leftovers
    // below apart.
    links.writeOffers(doc, definitions);
    s.offerIds = links.offerIds();
    // A leftover's lines (LnkNew2) are deleted before its header (LnkNew1).
    for (long offer : OffersOf(cn, newId_, oldId_, DocTypeSP, s.spId)) {
        if (std::find(s.offerIds.begin(), s.offerIds.end(), offer) == s.offerIds.end() && !IsOfferDrawnOn(cn, offer)) {
            cn.execute("DELETE FROM LnkNew2 WHERE LnkNew1Id = ?", {offer});
            cn.execute("DELETE FROM LnkNew1 WHERE LnkNew1Id = ?", {offer});
        }
    }

    // Draw header; its draw rows are written anew.
    if (inv.isLinked())
        s.lnkTrn1Id = links.writeDrawHeader(doc, inv.agQDefId, knownDraw);

    // Every line is written anew below with fresh SPDetIds.
    if (!inv.isNew)
        cn.execute("DELETE FROM SPDet WHERE SPId = ?", {s.spId});

    // Register clean-up: rows of products the invoice no longer carries go; the others are kept
    // (with their ids and serials) to be rewritten by the lines below.
    RegisterRows registerRows;
    {
        // Every product the invoice's lines name, the challan summary's id included.
        std::set<long> products;
        for (const auto& l : inv.lines)
            products.insert(l.prdId);
        // Rows are read in EX1Id order.
        for (const auto& row : cn.query("SELECT EX1Id, ExPrdId FROM EX1 WHERE ExTrnId = ? ORDER BY EX1Id", {s.spId})) {
            const long id = static_cast<long>(row[0].toInt());
            const long product = static_cast<long>(row[1].toInt());
            if (!products.count(product))
                cn.execute("DELETE FROM EX1 WHERE EX1Id = ?", {id});
            else
                registerRows.byProduct.emplace(product, id);
        }
    }

    // Lines
    const bool rootByChain = linkSteps > 1 && (inv.isNew || !is165(inv));
    RootLineSerials rootSerials(cn, linkSteps, findBaseLineSrNo_);
    // Read once and counted up locally, so the lines take consecutive ids after the maximum left
    // by the delete above.
    long lineId = GetNextId(cn, "SELECT max(SPDetId) FROM SPDet");
    for (std::size_t i = 0; i < inv.lines.size(); ++i) {
        const InvoiceLine& l = inv.lines[i];
        // The 1-based position is the link lines' serial and the fallback for a line without srNo.
        const int position = static_cast<int>(i) + 1;
        const int srNo = l.srNo > 0 ? l.srNo : position;
        const QString rootSerial =
            rootByChain ? QString::number(rootSerials.serialOf(l.lnkNew1Id, l.prdId)) : l.baseSrNo;
        // The line and its link lines carry the stored rate; the stock line below is given the
        // rate as entered.
        const double rate = storedRate(l);

        Fields line{{"SPDetId", lineId++}, {"SPId", s.spId}, {"SrNo", srNo},
                    {"PrdId", l.prdId}, {"Qty", l.qty}, {"UnitId", l.unitId}, {"Rate", rate}, {"Disc1Rate", 0},
                    {"Disc1Val", 0}, {"Disc2Rate", 0}, {"Disc2Val", 0}, {"ExRate", l.exRate}, {"ExPUnit", 0},
                    {"RgEntNo", ""}, {"RgPgNo", ""}, {"PrdExt3", l.remark}, {"PrdExt4", rootSerial},
                    {"PrdExt5", is165(inv) ? QString() : l.description}, {"PackId", l.packId}, {"ArtNo", l.packNos}};
        if (is165(inv)) {
            line.emplace_back("Add1Rate", l.addRate);
            line.emplace_back("Add1Val", l.addVal);
        }
        InsertRow(cn, "SPDet", line);
        // A challan's summary line names no product: nothing of it moves in stock.
        if (l.prdId > 0)
            stock.addLine({srNo, l.prdId, l.qty, l.unitId, l.rate});
        // One register row per product: a second line of a product rewrites the row the first
        // wrote.
        writeRegisterRow(inv, s, l, partyId, registerRows);
        // prdId is narrowed to int for the link line.
        const LinkLine linkLine{position, static_cast<int>(l.prdId), l.qty, rate, l.remark};
        links.addOfferedLine(linkLine);
        if (inv.isLinked())
            links.addDrawnLine(l.lnkNew1Id, linkLine);
    }

    // What entry checked against other documents, checked again now that no other save can change it.
    EntryRecheck recheck{{}, inv.dcSpId, newId_, oldId_, docId, s.spId, storedChallanId, inv.docDate};
    // Each drawn line is rechecked with its offer, product, quantity and 0-based index.
    if (inv.isLinked())
        for (std::size_t i = 0; i < inv.lines.size(); ++i)
            recheck.drawn.push_back({inv.lines[i].lnkNew1Id, inv.lines[i].prdId, inv.lines[i].qty, static_cast<int>(i)});
    // Rechecked on the year connection, with the sys connection passed alongside.
    RecheckEntry(cn, *sys_, recheck);

    // Written before the steps, since the bill-wise step builds its bill from s.file1Id and the
    // saved number.
    writeVoucher(inv, s, knownFile1, partyGroup);

    // Built after the voucher so it carries the voucher and numbers; storedPartyId is set by hand
    // because context() does not take it.
    InvoiceSaveContext ctx = context(inv, s);
    ctx.storedPartyId = storedPartyId;
    // Only a 165 invoice on a store given steps adjusts bill-wise items; a 161 and a store without
    // steps skip it.
    if (steps_ && is165(inv))
        steps_->adjustBillWise(ctx);

    // Tie ids found above are reused; 0 asks for a new tie.
    s.voucherTieId = WriteTie(cn, knownVoucherTie, s.spId, inv.docDate, TieEngine::Voucher, s.file1Id, engnDat_);
    // The stock tie is written also for an invoice that moves no stock, pointing at no entry.
    s.stockTieId = WriteTie(cn, knownStockTie, s.spId, inv.docDate, TieEngine::Stock, s.sf1Id, engnDat_);

    // Production documents come last; they read the saved SPId, number and party from ctx.
    if (steps_ && is165(inv))
        steps_->writeProductionDocuments(ctx);

    t.commit();
    return std::nullopt;
}

// Writes the excise register row of one line's product, rewriting the row kept for that product
// when there is one. A 165 row computes its cess from the line's duty: duty 250 gives ETAmt 5 and
// HEAmt 2.5. A 161 row carries the footer's cess rate and value, the same figures on every
// product's row.
void InvoiceStore::writeRegisterRow(const Invoice& inv, const SavedInvoice& s, const InvoiceLine& l, int partyId,
                                    RegisterRows& rows)
{
    db::Connection& cn = *year_;
    Fields values{{"ExDocDate", inv.docDate}, {"EXActId", partyId}, {"ExQty", l.qty}, {"ExUnitId", l.unitId},
                  {"Rate", storedRate(l)}, {"AssVal", l.amount}, {"ExRate", l.exRate}, {"ExAmt", l.duty}};
    if (is165(inv)) {
        values.emplace_back("ETRate", kRegisterCessRate);
        values.emplace_back("ETAmt", l.duty * kRegisterCessRate / 100);
    } else {
        values.emplace_back("ETRate", inv.footer.cessRate);
        values.emplace_back("ETAmt", inv.footer.cessVal);
    }
    values.emplace_back("IsPay", "2");
    values.emplace_back("ExExt", "");
    if (is165(inv)) {
        values.emplace_back("HERate", kRegisterHigherCessRate);
        values.emplace_back("HEAmt", l.duty * kRegisterHigherCessRate / 100);
    }

    // A row per invoice and product: a later line of the same product rewrites it.
    const auto found = rows.byProduct.find(l.prdId);
    if (found != rows.byProduct.end()) {
        UpdateRow(cn, "EX1", values, "EX1Id", found->second);
        return;
    }
    // nextId 0 means no row was added yet: id and serial are read once, then counted up locally,
    // so two new products get consecutive ids and serials. The serial maximum runs over every row
    // of ExDocId 165, the register class both invoice kinds share.
    if (rows.nextId == 0) {
        rows.nextId = GetNextId(cn, "SELECT max(EX1Id) FROM EX1");
        rows.nextSerial = GetNextId(cn, "SELECT max(ExSrNo) FROM EX1 WHERE ExDocId = ?", {kRegisterDocId});
    }
    const long id = rows.nextId++;
    const long serial = rows.nextSerial++;
    // DocType is GetVoucherType of the register class 165 for both invoice kinds.
    Fields cols{{"EX1Id", id}, {"NewID", newId_}, {"OldId", oldId_}, {"LocId", locId_}, {"CostId", 0},
                {"DocType", GetVoucherType(kRegisterDocId)}, {"ExSrNo", serial}, {"ExDocId", kRegisterDocId},
                {"ExTrnId", s.spId}, {"ExDocPref", s.docPref}, {"ExDocNo", s.docNo}, {"ExPrdId", l.prdId}};
    cols.insert(cols.end(), values.begin(), values.end());
    InsertRow(cn, "EX1", cols);
    rows.byProduct.emplace(l.prdId, id);
}

// Writes the invoice's voucher: the File1 header debits the party (ActEffect "1") and one File2
// row credits the sales account (ActEffect "2"), each with the net. A new voucher or row is
// inserted with its keys only and then filled by the same UpdateRow an existing one gets.
void InvoiceStore::writeVoucher(const Invoice& inv, SavedInvoice& s, long knownFile1Id, int partyGroup)
{
    db::Connection& cn = *year_;
    const QDate today = QDate::currentDate();
    const double net = inv.footer.net;
    // A voucher that another document holds now is never touched: the invoice then gets a new one.
    s.file1Id = isOwnVoucher(cn, knownFile1Id, newId_, oldId_, inv.docId(), s.docPref, s.docNo) ? knownFile1Id : 0;
    if (s.file1Id == 0) {
        s.file1Id = GetNextId(cn, "SELECT max(File1Id) FROM File1");
        InsertRow(cn, "File1", {{"File1Id", s.file1Id}, {"DocPref", s.docPref}, {"DocNo", s.docNo}});
    }
    UpdateRow(cn, "File1",
              {{"NewID", newId_}, {"OldId", oldId_}, {"SttsId", voucherSttsId_}, {"SManId", 0}, {"LocId", locId_},
               {"DocDate", inv.docDate}, {"DocTime", "00:00"}, {"DocId", QString::number(inv.docId())},
               {"GrpId", partyGroup}, {"ActId", inv.partyId}, {"ActEffect", "1"}, {"DocAmt", net}, {"DocRmk", ""},
               {"ChqNo", ""}, {"ChqDate", today}, {"DrawnBank", 0}, {"LnId", 0}, {"LinkId", 0}, {"UserId", userId_}},
              "File1Id", s.file1Id);

    // The File2 row with the lowest id is reused; other rows under the voucher are not written
    // here.
    s.file2Id = static_cast<long>(
        GetFieldValue(cn, "SELECT File2Id FROM File2 WHERE File1Id = ? ORDER BY File2Id LIMIT 1", {s.file1Id}).toInt());
    if (s.file2Id == 0) {
        s.file2Id = GetNextId(cn, "SELECT max(File2Id) FROM File2");
        InsertRow(cn, "File2", {{"File2Id", s.file2Id}, {"File1Id", s.file1Id}});
    }
    UpdateRow(cn, "File2",
              {{"GrpId", kSalesGroup}, {"ActId", kSalesAccount}, {"ActEffect", "2"}, {"Amt", net}, {"ChqNo", ""},
               {"ChqDate", today}, {"DrawnBank", 0}, {"DocRmk", ""}},
              "File2Id", s.file2Id);
}

// Returns false without a notice when no invoice of either kind exists under the id in this
// company and year, false after showing a notice for a refusal or a database failure, and true
// after the commit. Exceptions of other types are not caught here.
bool InvoiceStore::DeleteDocument(long spId)
{
    try {
        db::Connection& cn = *year_;
        db::Transaction t(cn);
        // An id from another company or year, or one holding another kind of document, is not
        // deleted.
        const auto stored = cn.query("SELECT DocId, DocPref, DocNo, DocDate, Act1Id FROM SP WHERE SPId = ? AND NewId = ? "
                                     "AND OldId = ? AND DocId IN (?, ?)",
                                     {spId, newId_, oldId_, DocIdSales165, DocIdSales161});
        if (stored.empty())
            return false;
        // Asked again under the write lock: a document drawn on the invoice may have been saved while
        // the question was open, and would be left pointing at an invoice that is gone.
        if (auto refusal = deleteRefusal(spId, static_cast<int>(stored.at(0, 0).toInt())))
            throw SaveRefused(std::move(*refusal));

        // What the added steps wrote goes first; a store used without steps still removes it.
        InvoicePostingSteps defaults;
        // The default steps remove only the bill-wise rows.
        InvoiceSaveSteps* steps = steps_ ? steps_ : &defaults;
        {
            // Just enough of the stored invoice for the steps to build its bill: kind, number,
            // date, party and the voucher its tie names; storedPartyId stays unset.
            Invoice inv;
            inv.kind = stored.at(0, 0).toInt() == DocIdSales165 ? InvoiceKind::Sales165 : InvoiceKind::Sales161;
            inv.isNew = false;
            inv.docPref = stored.at(0, 1).toQString();
            inv.docNo = QString::number(stored.at(0, 2).toInt());
            inv.docDate = stored.at(0, 3).toDate();
            inv.partyId = static_cast<long>(stored.at(0, 4).toInt());
            inv.posted.spId = spId;
            if (const auto tie = FindTie(cn, spId, TieEngine::Voucher))
                inv.posted.file1Id = tie->postedId;
            SavedInvoice s;
            s.spId = spId;
            s.docPref = inv.docPref;
            s.docNo = static_cast<long>(stored.at(0, 2).toInt());
            s.file1Id = inv.posted.file1Id;
            InvoiceSaveContext ctx = context(inv, s);
            steps->deletePostings(ctx);
        }

        // Automatic documents, each with its stock and production-stock entries and ties; an id that
        // another kind of document holds now is not the invoice's to remove.
        for (const auto& row : cn.query("SELECT SystemId, DstId, DstDocId FROM System WHERE ScrType = '1' "
                                        "AND ScrId = ? AND ScrDocId = ? AND DstType = '1'",
                                        {spId, DocIdSales165})) {
            // Each System row goes after its document, also when RemoveProductionDocument left the
            // id to a document of another kind.
            RemoveProductionDocument(cn, static_cast<long>(row[1].toInt()), static_cast<int>(row[2].toInt()));
            cn.execute("DELETE FROM System WHERE SystemId = ?", {row[0]});
        }

        // Register rows are found by the invoice's SPId.
        cn.execute("DELETE FROM EX1 WHERE ExTrnId = ?", {spId});
        // A voucher a tie names that is not the invoice's own belongs to another document now.
        for (const Tie& tie : FindTies(cn, spId, TieEngine::Voucher)) {
            // Every voucher tie is deleted, but its File1 and File2 rows only when the voucher
            // still matches the invoice's own number.
            if (isOwnVoucher(cn, tie.postedId, newId_, oldId_, static_cast<int>(stored.at(0, 0).toInt()),
                             stored.at(0, 1).toQString(), static_cast<long>(stored.at(0, 2).toInt()))) {
                cn.execute("DELETE FROM File2 WHERE File1Id = ?", {tie.postedId});
                cn.execute("DELETE FROM File1 WHERE File1Id = ?", {tie.postedId});
            }
            DeleteTie(cn, tie.tieId);
        }
        // Stock, offers and draw go before the lines, and the header last.
        DeleteDocumentStock(cn, spId, StockFamily::Stock);
        DeleteOffers(cn, newId_, oldId_, DocTypeSP, spId);
        DeleteDraw(cn, DocTypeSP, spId);
        cn.execute("DELETE FROM SPDet WHERE SPId = ?", {spId});
        cn.execute("DELETE FROM SP WHERE SPId = ?", {spId});
        t.commit();
        return true;
    } catch (const SaveRefused& e) {
        e.notice().show();
        return false;
    } catch (const db::DbError& e) {
        DatabaseFailureNotice(e, QStringLiteral("Delete Error")).show();
        return false;
    }
}

// AgQDef definitions of this company whose base (DocType1, trimmed) is an SP document of `docId`,
// in AgQDefId order; both offers and refusal texts follow that order.
std::vector<LinkDefinition> InvoiceStore::definitionsAsBase(int docId)
{
    std::vector<LinkDefinition> defs;
    for (const auto& row : master_->query("SELECT AgQDefId, BaseEdit FROM AgQDef WHERE NewId = ? AND trim(DocType1) = ? "
                                          "AND DocId1 = ? ORDER BY AgQDefId",
                                          {newId_, DocTypeSP, docId})) {
        LinkDefinition d;
        d.id = static_cast<int>(row[0].toInt());
        d.baseEdit = row[1].toQString().trimmed();
        defs.push_back(d);
    }
    return defs;
}

// A linked invoice is refused before any query. Otherwise drawnOn is recorded and, when set, the
// refusal comes from the base definitions; a database failure is returned as the refusal.
InvoiceEditGuard InvoiceStore::EditDocumentGuard(const Invoice& shown)
{
    InvoiceEditGuard g;
    if (shown.isLinked()) {
        g.refusal = LinkedDocumentEditRefusal();
        return g;
    }
    try {
        g.drawnOn = IsDrawnOn(*year_, newId_, oldId_, DocTypeSP, shown.posted.spId);
        if (g.drawnOn)
            g.refusal = BaseEditRefusal(definitionsAsBase(shown.docId()));
    } catch (const db::DbError& e) {
        g.refusal = DatabaseFailureNotice(e, QStringLiteral("Validation Message"));
    }
    return g;
}

std::optional<Notice> InvoiceStore::deleteRefusal(long spId, int docId)
{
    // Nothing drew on the invoice: no refusal.
    if (!IsDrawnOn(*year_, newId_, oldId_, DocTypeSP, spId))
        return std::nullopt;
    return BaseDeleteRefusal(definitionsAsBase(docId));
}

// Unlike DeleteDocument it does not check the document kind; a missing row gives no refusal and
// leaves DeleteDocument to return false. A database failure is returned as the refusal.
std::optional<Notice> InvoiceStore::CanDeleteDocument(long spId)
{
    try {
        const auto stored = year_->query("SELECT DocId FROM SP WHERE SPId = ? AND NewId = ? AND OldId = ?",
                                         {spId, newId_, oldId_});
        if (stored.empty())
            return std::nullopt;
        return deleteRefusal(spId, static_cast<int>(stored.at(0, 0).toInt()));
    } catch (const db::DbError& e) {
        return DatabaseFailureNotice(e, QStringLiteral("Validation Message"));
    }
}

// nullopt when no invoice of either kind exists under the id in this company and year. Warnings
// about changed settings are collected only when `notices` is given.
std::optional<Invoice> InvoiceStore::LoadInvoice(long spId, const InvoiceSettings& settings,
                                                  std::vector<Notice>* notices)
{
    db::Connection& cn = *year_;
    const auto h = cn.query("SELECT * FROM SP WHERE SPId = ? AND NewId = ? AND OldId = ? AND DocId IN (?, ?)",
                            {spId, newId_, oldId_, DocIdSales165, DocIdSales161});
    if (h.empty())
        return std::nullopt;
    auto col = [&h](const char* name) { return h.at(0, name); };

    Invoice inv;
    inv.kind = col("DocId").toInt() == DocIdSales165 ? InvoiceKind::Sales165 : InvoiceKind::Sales161;
    const bool k165 = is165(inv);
    // Only a 165 invoice under the no-excise setting: its duty, cess and line excise rates are
    // read as 0, and an invoice stored with excise gets a warning.
    const bool noExcise = k165 && settings.noExciseMode;
    inv.isNew = false;
    inv.posted.spId = spId;
    inv.docPref = col("DocPref").toQString();
    inv.docNo = QString::number(col("DocNo").toInt());
    inv.docDate = col("DocDate").toDate();
    inv.dueDays = col("DueDays").toQString();
    // Due date = document date + the due days as a number: "30" on the 1st gives the 31st.
    inv.dueDate = inv.docDate.addDays(static_cast<qint64>(ValNumber(inv.dueDays)));
    inv.partyId = static_cast<long>(col("Act1Id").toInt());
    inv.partyActId = inv.partyId;
    inv.shownPartyId = inv.partyId;
    inv.consigneeId = static_cast<long>(col("CNTId").toInt());
    inv.customerId = static_cast<long>(col("CustId").toInt());
    inv.jobWork = col("IdMark1").toQString();
    inv.color = col("IdMark2").toQString();
    inv.chapterHead = col("TermsDelevary").toQString();
    inv.transport = col("TPTName").toQString();
    inv.destination = col("Destination").toQString();
    inv.dcSpId = static_cast<long>(col("DCGRN").toInt());
    inv.dcNo = col("DCNo").toQString();
    inv.dcDate = col("DCDate").toDate();
    inv.orderNo = col("PONo").toQString();
    inv.orderDate = col("PODate").toDate();
    inv.lrNo = col("LRNo").toQString();
    inv.lrDate = col("LRDate").toDate();
    inv.vehicleNo = col("VehNo").toQString();
    inv.remvDate = col("RemvDate").toDate();
    inv.remvTime = QTime::fromString(col("RemvTime").toQString(), QStringLiteral("hh:mm"));
    inv.issDate = col("IssDate").toDate();
    inv.issTime = QTime::fromString(col("IssTime").toQString(), QStringLiteral("hh:mm"));
    inv.salesTaxKind = static_cast<int>(col("STaxType").toInt());
    inv.noStockUpdate = col("UpStk").toQString() == QLatin1String("2");
    inv.remark = col("DocRmk").toQString();
    // Any status other than the linked one is loaded as normal.
    inv.sttsId = col("SttsId").toQString() == kSttsIdLinked ? kSttsIdLinked : kSttsIdNormal;
    if (k165) {
        inv.exGoodId = static_cast<long>(col("NatRmvId").toInt());
        inv.addRemark = col("Ext3").toQString();
    } else {
        inv.removalNatureId = static_cast<long>(col("NatRmvId").toInt());
        inv.consigneeCatId = static_cast<long>(col("CatId").toInt());
        inv.freightValue = col("FreightVal").toDouble();
        const QString freight = col("FreightType").toQString();
        // Codes "1" and "2" become "To Pay" and "Paid"; any other stored text is shown as it
        // stands.
        inv.freightType = freight == QLatin1String("1")   ? QStringLiteral("To Pay")
                          : freight == QLatin1String("2") ? QStringLiteral("Paid")
                                                          : freight;
    }

    auto masterText = [this](const char* sql, long id) {
        const auto rs = master_->query(sql, {id});
        return rs.empty() ? QString() : rs.at(0, 0).toQString();
    };
    auto accountOf = [this](long id, QString& code, QString& name) {
        const auto a = master_->query("SELECT ActUsrCode1, ActName FROM ActMst WHERE ActId = ?", {id});
        if (!a.empty()) {
            code = a.at(0, 0).toQString();
            name = a.at(0, 1).toQString();
        }
    };
    accountOf(inv.partyId, inv.partyCode, inv.partyName);
    accountOf(inv.consigneeId, inv.consigneeCode, inv.consigneeName);
    accountOf(inv.customerId, inv.customerCode, inv.customerName);
    if (k165) {
        inv.exGoodName = masterText("SELECT ExGoodName FROM ExGood WHERE ExGoodId = ?", inv.exGoodId);
        const auto address = master_->query("SELECT MAdd1, MAdd2, MAdd3, MCity FROM ActDet WHERE ActId = ?",
                                            {inv.partyId});
        // The address is built only when all four parts are non-null, joined by single spaces.
        if (!address.empty() && !address.at(0, 0).isNull() && !address.at(0, 1).isNull() &&
            !address.at(0, 2).isNull() && !address.at(0, 3).isNull())
            inv.partyAddress = address.at(0, 0).toQString() + QLatin1Char(' ') + address.at(0, 1).toQString() +
                               QLatin1Char(' ') + address.at(0, 2).toQString() + QLatin1Char(' ') +
                               address.at(0, 3).toQString();
    } else {
        inv.removalNature = masterText("SELECT NatOfRmv FROM NatRmvMst WHERE NatRmvId = ?", inv.removalNatureId);
        inv.consigneeCat = masterText("SELECT Category FROM CngeeCat WHERE CatId = ?", inv.consigneeCatId);
    }

    // Footer as saved
    InvoiceFooter& f = inv.footer;
    f.discRate = col("DiscRate").toDouble();
    f.discVal = col("DiscVal").toDouble();
    f.vatRate = col("STaxRate").toDouble();
    f.vatVal = col("STaxVal").toDouble();
    f.cstRate = col("AddOthRate").toDouble();
    f.cstVal = col("AddOthVal").toDouble();
    f.surRate = col("SurRate").toDouble();
    f.surVal = col("SurVal").toDouble();
    f.packRate = col("PackChrgRate").toDouble();
    f.packVal = col("PackChrgVal").toDouble();
    f.totRate = col("TOTRate").toDouble();
    f.totVal = col("TOTVal").toDouble();
    // Warns only when a stored excise value is positive; the figures are zeroed below either way.
    if (noExcise && col("ExcVal").toDouble() > 0 && notices)
        notices->push_back(Notice{QStringLiteral("This invoice was saved with excise duty, now your setting is without "
                                                 "excise duty.\rYou must edit and save this invoice to correct this "
                                                 "invoice."),
                                  QStringLiteral("You must resave"), prompt::Icon::Warning});
    f.dutyRate = noExcise ? 0.0 : col("ExcRate").toDouble();
    f.cessRate = noExcise ? 0.0 : col("ETRate").toDouble();
    f.cessVal = noExcise ? 0.0 : col("ETVal").toDouble();
    f.excise = noExcise ? 0.0 : col("ExcVal").toDouble();
    f.roundOff = col("RoundUp").toDouble();
    f.transIns = col("TransIns").toDouble();
    f.taxOn = k165 ? col("AmtRct").toDouble() : 0.0;
    // VAT when a VAT rate was saved, otherwise CST.
    f.taxOption = f.vatRate > 0 ? SalesTaxOption::Vat : SalesTaxOption::Cst;

    // Lines, with the cells the grid shows
    std::map<long, std::pair<QString, QString>> products;
    std::map<long, QString> units, packings;
    double gross = 0, addTotal = 0;
    // Lines come back by serial, then by SPDetId for lines of one serial.
    const auto lines = cn.query("SELECT SrNo, PrdId, Qty, Rate, UnitId, PackId, ArtNo, PrdExt3, PrdExt4, PrdExt5, "
                                "ExRate, Add1Rate, Add1Val FROM SPDet WHERE SPId = ? ORDER BY SrNo, SPDetId",
                                {spId});
    for (const auto& r : lines) {
        InvoiceLine l;
        l.srNo = static_cast<int>(r[0].toInt());
        l.prdId = static_cast<long>(r[1].toInt());
        l.qty = r[2].toDouble();
        l.rate = r[3].toDouble();
        l.unitId = static_cast<long>(r[4].toInt());
        l.packId = static_cast<long>(r[5].toInt());
        l.packNos = r[6].toDouble();
        l.remark = r[7].toQString();
        // PrdExt5 holds a 161 line's description and PrdExt4 a 165 line's base serial, as write
        // stores them.
        l.description = k165 ? QString() : r[9].toQString();
        l.baseSrNo = k165 ? r[8].toQString() : QString();
        // The stored rate, rounded, is the base rate.
        l.baseRate = RoundHalfAway(l.rate);
        if (k165) {
            l.addRate = r[11].toDouble();
            l.addVal = r[12].toDouble();
            if (!settings.addColumnOn() && l.addRate > 0 && notices)
                notices->push_back(Notice{QStringLiteral("This entry was saved with one more column before taxes, and "
                                                         "now you are not having that column. Therefore calculation "
                                                         "may not be correct."),
                                          QStringLiteral("This was saved in different setting"),
                                          prompt::Icon::Warning});
        }
        // The amount comes back from the stored rate: a summary line stored at 33.333… for 3 units
        // gives 100.00 again.
        l.amount = RoundHalfAway(l.rate * l.qty);
        // A 165 line's assessable value adds the additional column's value: 10 × 50 + 20 gives
        // 520.
        l.assValue = k165 ? RoundHalfAway(l.rate * l.qty + l.addVal) : RoundHalfAway(l.rate * l.qty);
        l.exRate = noExcise ? 0.0 : r[10].toDouble();
        // Duty is taken on the assessable value for 165 and on the amount for 161: 520 at 12%
        // gives 62.40.
        l.duty = RoundHalfAway((k165 ? l.assValue : l.amount) * l.exRate / 100);
        // A prdId of -1 marks the challan summary line, shown under a fixed name with no product
        // lookup.
        if (l.prdId == -1) {
            l.prdName = kChallanSummaryShownName;
        } else {
            // Products, units and packings are looked up once per load; a missing master row is
            // cached as empty names.
            if (!products.count(l.prdId)) {
                const auto p = master_->query("SELECT PrdCode, PrdName FROM PrdMst WHERE PrdId = ?", {l.prdId});
                products[l.prdId] = p.empty() ? std::pair<QString, QString>()
                                              : std::pair{p.at(0, 0).toQString(), p.at(0, 1).toQString()};
            }
            l.prdCode = products[l.prdId].first;
            l.prdName = products[l.prdId].second;
        }
        if (!units.count(l.unitId))
            units[l.unitId] = masterText("SELECT UnitsName FROM UnitMst WHERE UnitId = ?", l.unitId);
        l.unitName = units[l.unitId];
        if (!packings.count(l.packId))
            packings[l.packId] = masterText("SELECT PackType FROM PackMst WHERE TypeId = ?", l.packId);
        l.packType = packings[l.packId];
        // The running totals are rounded after each line.
        gross = RoundHalfAway(gross + l.amount);
        addTotal = RoundHalfAway(addTotal + l.addVal);
        inv.lines.push_back(std::move(l));
    }
    // The stored footer is shown as it was saved; only its totals are added up again.
    f.gross = gross;
    f.addColTotal = k165 ? addTotal : 0.0;
    // Gross 1000, discount 50 and packing 10 give 960; with excise 96 and cess 1.92 that is
    // 1057.92; VAT 52.90 and round-off 0.18 give a net of 1111.00.
    f.subTot1 = RoundHalfAway(gross - f.discVal + f.packVal);
    f.subTot2 = RoundHalfAway(f.subTot1 + f.excise + f.cessVal);
    f.net = RoundHalfAway(f.subTot2 + f.vatVal + f.cstVal + f.surVal + f.totVal + f.roundOff);

    // What it posted
    if (const auto tie = FindTie(cn, spId, TieEngine::Voucher)) {
        inv.posted.voucherTieId = tie->tieId;
        inv.posted.file1Id = tie->postedId;
    }
    if (const auto tie = FindTie(cn, spId, TieEngine::Stock)) {
        inv.posted.stockTieId = tie->tieId;
        inv.posted.sf1Id = tie->postedId;
    }
    inv.posted.lnkTrn1Id = DrawHeaderOf(cn, DocTypeSP, spId);
    if (k165) {
        // Finds the kind's System row as systemRowOf does, then the ties of the document it names;
        // without a row the ids stay as they were.
        auto autoDoc = [&](int dstDocId, AutoDocIds& ids) {
            const auto sys = cn.query("SELECT SystemId, DstId FROM System WHERE ScrType = '1' AND ScrId = ? AND "
                                      "ScrDocId = ? AND DstType = '1' AND DstDocId = ? ORDER BY SystemId LIMIT 1",
                                      {spId, DocIdSales165, dstDocId});
            if (sys.empty())
                return;
            ids.systemId = static_cast<long>(sys.at(0, 0).toInt());
            ids.spId = static_cast<long>(sys.at(0, 1).toInt());
            if (const auto tie = FindTie(cn, ids.spId, TieEngine::Stock)) {
                ids.stockTieId = tie->tieId;
                ids.sf1Id = tie->postedId;
            }
            if (const auto tie = FindTie(cn, ids.spId, TieEngine::Production)) {
                ids.productionTieId = tie->tieId;
                ids.psf1Id = tie->postedId;
            }
        };
        autoDoc(DocIdReceiveFromProduction, inv.posted.receiptDoc);
        autoDoc(DocIdIssueToProduction, inv.posted.issueDoc);
    }
    return inv;
}
