/*
 * Enters a demo company's documents the way a clerk would, going through the same lookups, grid
 * rules, validations and stores that the program's windows use. The constructor sets up the
 * installation folder, opens the company's second year and logs in user 1. After that, order,
 * amend, schedule, the challan calls, the invoice calls and openingBalance each fill one document,
 * propose its number from its series and save it through its store. Challans and invoices drawn
 * from a base find their link definition, pending offer and ticked lines through
 * Session::pendingLines. The typed variants fill their lines product by product instead. Session
 * snapshots the program's global state before anything is changed and writes it back when the
 * clerk is destroyed. Every refusal is thrown as a db::DbError.
 */
#include "DemoClerk.h"

#include "AmendmentStore.h"
#include "BillWise.h"
#include "ChallanFromLinks.h"
#include "ChallanStore.h"
#include "Company.h"
#include "DocLookups.h"
#include "DocNumbering.h"
#include "Format.h"
#include "Globals.h"
#include "InvoiceCalc.h"
#include "InvoiceFromLinks.h"
#include "InvoiceLookups.h"
#include "InvoicePostings.h"
#include "InvoiceSettings.h"
#include "InvoiceStore.h"
#include "InvoiceValidation.h"
#include "LibFun01.h"
#include "OrderMasters.h"
#include "OrderStore.h"
#include "PendingLineQuery.h"
#include "Prompt.h"
#include "ScheduleStore.h"
#include "Settings.h"
#include "SubMainSal.h"
#include "db/InsertRow.h"
#include "lookups/PendingBalance.h"
#include "lookups/ProductLookups.h"

#include <algorithm>
#include <cmath>

namespace {

// Every value of the program's shared state, kept while the clerk works in the new installation and
// put back afterwards: the installer may run inside a program (the tests) whose state is its own.
class SharedStateKeeper {
public:
    // Takes one snapshot per list, index by index. The same list functions are used again when
    // restoring, so a new global only needs to be added to its list.
    SharedStateKeeper()
    {
        for (int* v : ints())
            ints_.push_back(*v);
        for (long* v : longs())
            longs_.push_back(*v);
        for (bool* v : flags())
            flags_.push_back(*v);
        for (QDate* v : dates())
            dates_.push_back(*v);
        for (QString* v : texts())
            texts_.push_back(*v);
        for (db::ConnectionPtr* v : connections())
            connections_.push_back(*v);
    }
    // Runs when the Session is destroyed. This is after ~Session has closed the year file
    // connections, so the host's values and connections are put back last.
    ~SharedStateKeeper()
    {
        restore(ints(), ints_);
        restore(longs(), longs_);
        restore(flags(), flags_);
        restore(dates(), dates_);
        restore(texts(), texts_);
        restore(connections(), connections_);
    }
    // A copy would write the same snapshot back a second time when it is destroyed.
    SharedStateKeeper(const SharedStateKeeper&) = delete;
    SharedStateKeeper& operator=(const SharedStateKeeper&) = delete;

private:
    // at and values always have the same size, because both are built from the same list function.
    template <class T>
    static void restore(const std::vector<T*>& at, const std::vector<T>& values)
    {
        for (std::size_t i = 0; i < at.size(); ++i)
            *at[i] = values[i];
    }
    static std::vector<int*> ints()
    {
        return {&gNewId, &gOldId, &gUserId, &gLocId, &gCallDocId, &gSelCompId, &gSelYearId, &gAmendDocId,
                &gDefaultFlag};
    }
    static std::vector<long*> longs() { return {&gPrintTrnId, &gPickedId}; }
    static std::vector<bool*> flags() { return {&gLoggedIn, &gFormsOpen, &gHideMenu}; }
    static std::vector<QDate*> dates() { return {&gFrDt, &gToDt, &gLastDocDate}; }
    static std::vector<QString*> texts()
    {
        return {&gSttsId,       &gEngnDat,       &gCompName,       &gCompAdd1,      &gCompAdd2,
                &gCompCity,     &gCompPin,       &gCompState,      &gCompCountry,   &gCompPhone,
                &gCompPhone2,   &gCompFax,       &gCompEmail,      &gCompUrl,       &gCompEccNo,
                &gCompExRegNo,  &gCompExDiv,     &gCompExRange,    &gCompExComm,    &gCompCstNo,
                &gCompSstNo,    &gAppPath,       &gSuperUser,      &gTextPrinter,   &gDbPassword,
                &gDbPassword2,  &gDbPassword3,   &gDbPassword4,    &gSysDbPath,     &gWorkDbPath,
                &gDataSetDbPath, &gSettingsDbPath, &gMasterDbPath, &gFmtDbPath,     &gDocSetDbPath,
                &gSecureDbPath, &gYearDbPath,    &gIconPath,       &gAmtWords,      &gPrnLabelSrNo,
                &gPrnLabelOtherNo, &gCompYearFilter};
    }
    static std::vector<db::ConnectionPtr*> connections()
    {
        return {&gcnSys,    &gcnSys2, &gcnDataSet, &gcnMaster, &gcnMaster2, &gcnYear,
                &gcnFmt,    &gcnDocSet, &gcnSecure, &gcnWork};
    }

    std::vector<int> ints_;
    std::vector<long> longs_;
    std::vector<bool> flags_;
    std::vector<QDate> dates_;
    std::vector<QString> texts_;
    std::vector<db::ConnectionPtr> connections_;
};

// Every failure of the clerk ends here, as an Other-kind DbError placed at the current year file.
// For example, ("line", "no product P1") gives the message "The demo's line was not saved: no
// product P1".
[[noreturn]] void refused(const QString& what, const QString& why)
{
    throw db::DbError(db::DbError::Kind::Other, gYearDbPath.toStdString(),
                      QStringLiteral("The demo's %1 was not saved: %2").arg(what, why).toStdString());
}

// The documents span about this many days.
constexpr int kDocumentDays = 45;

// The prefix the clerk types on an amendment.
const QString kAmendmentPrefix = QStringLiteral("AM");

// The next line of a document as the grid starts it when a product is typed by its code.
template <class Line>
Line TypedLine(const ProductInfo& info, std::size_t linesBefore)
{
    // Line numbers start at 1: with two lines already in the grid, the new line gets srNo 3.
    Line l;
    l.srNo = static_cast<int>(linesBefore) + 1;
    l.prdId = info.prdId;
    l.prdCode = info.code;
    l.prdName = info.name;
    l.unitId = info.unitId;
    l.unitName = info.unitName;
    return l;
}

} // namespace

// Holds the state kept for one clerk, plus the lookups that turn a demo's product and account
// codes into what the grid would show.
struct DemoClerk::Session {
    // The year files the balances were read from belong to the new installation.
    ~Session() { CloseYearFileConnections(); }

    SharedStateKeeper kept;
    // Whatever a store would show goes here; a refusal's text ends up in the error thrown.
    prompt::ScriptedPrompt prompts;

    // Falls back to a fixed reason when nothing was prompted, so the thrown message is never
    // empty.
    QString lastMessage() const { return prompts.empty() ? QStringLiteral("no reason given") : prompts.last().text; }

    void require(bool saved, const QString& what) const
    {
        if (!saved)
            refused(what, lastMessage());
    }

    // Looks the product up by code in the master file under the open company (gNewId). A code that
    // is not there throws instead of returning.
    static ProductInfo product(const char* code)
    {
        const auto p = ProductByCode(*gcnMaster, gNewId, QString::fromLatin1(code));
        if (!p)
            refused(QStringLiteral("line"), QStringLiteral("no product %1").arg(QString::fromLatin1(code)));
        return *p;
    }

    // The account must exist among the given group types and must carry a party type. Consignees
    // are looked up with ConsigneeGroupTypes instead.
    static AccountInfo account(const char* code, const GroupTypes& types = PartyGroupTypes)
    {
        const auto a = AccountByCode(*gcnMaster, gNewId, QString::fromLatin1(code), types);
        if (!a || !a->partyType)
            refused(QStringLiteral("document"), QStringLiteral("no account %1").arg(QString::fromLatin1(code)));
        return *a;
    }

    // The number New proposes in the series.
    static QString proposedNumber(const SeriesSpec& spec, int docId, const QString& prefix)
    {
        // The next number of the series in the open year, for the company and year ids in gNewId
        // and gOldId, with the prefix the document will carry; it is kept on the document as text.
        return QString::number(DocSeries(*gcnYear, spec, gNewId, gOldId, docId).proposeDocNo(prefix));
    }

    // "Load from Link": the definition from the base's kind to the document chosen in the chooser,
    // then, in the pending-line selection, the base among the party's offers and the products ticked
    // on it, in the order given.
    static std::pair<int, std::vector<SelectedPendingLine>> pendingLines(int targetDocId, long partyId,
                                                                         const QDate& upTo, const DemoBase& base,
                                                                         const std::vector<DemoLine>& lines)
    {
        // A schedule is drawn under the definitions whose base is its order's kind.
        const QString baseType = base.docType == DocTypeSchedule ? DocTypeOrder : base.docType;
        // Orders, and therefore schedules, are drawn through the sales order's document id. Any
        // other base is drawn through DocIdDC164.
        const int baseDocId = baseType == DocTypeOrder ? DocIdSalesOrder : DocIdDC164;
        // The loop does not stop at the first match, so when several definitions match, the last
        // one is used. 0 means none was found.
        int definition = 0;
        for (const LinkDefinition& d : LinkDefinitionsWithTarget(gNewId, DocTypeSP, targetDocId))
            if (d.baseType.trimmed() == baseType && d.baseDocId == baseDocId)
                definition = d.id;
        if (definition == 0)
            refused(QStringLiteral("document"), QStringLiteral("no link definition to document %1").arg(targetDocId));

        // The offer is found by base type and by its number text. Its lnkNew1Id is what
        // LoadPendingLines takes, and 0 means the base was not offered as pending up to upTo.
        long offer = 0;
        for (const shell::BaseOfferRow& o :
             shell::LoadBaseOffers(*gcnYear, gOldId, *gcnSys, definition, gNewId, partyId, upTo))
            if (o.docType.trimmed() == base.docType && o.docNoText() == base.number)
                offer = o.lnkNew1Id;
        if (offer == 0)
            refused(QStringLiteral("document"), QStringLiteral("base %1 is not pending").arg(base.number));
        const auto pending = shell::LoadPendingLines(*gcnYear, *gcnMaster, *gcnSys, offer);
        if (!pending)
            refused(QStringLiteral("document"), QStringLiteral("its base's balances could not be read"));

        // The lines are ticked in the order of the demo's lines, not the order of the pending
        // grid. Each product must be pending on the base, or the whole document is refused.
        std::vector<SelectedPendingLine> ticked;
        for (const DemoLine& l : lines) {
            const auto row = std::find_if(pending->begin(), pending->end(), [&l](const shell::PendingLineRow& r) {
                return r.prdCode == QLatin1String(l.product);
            });
            if (row == pending->end())
                refused(QStringLiteral("document"),
                        QStringLiteral("%1 is not pending on its base").arg(QString::fromLatin1(l.product)));
            ticked.push_back(row->selection());
        }
        return {definition, ticked};
    }

    // The quantity typed on the drawn line of the product; 0 keeps the balance it came with.
    template <class Line>
    static Line& lineOf(std::vector<Line>& lines, const DemoLine& typed)
    {
        // Finds the first line with the product's code. Callers change quantities and packing
        // through the reference that is returned.
        const auto it = std::find_if(lines.begin(), lines.end(),
                                     [&typed](const Line& l) { return l.prdCode == QLatin1String(typed.product); });
        if (it == lines.end())
            refused(QStringLiteral("document"),
                    QStringLiteral("no line of %1").arg(QString::fromLatin1(typed.product)));
        return *it;
    }
};

// session_ is created first, so the global state is snapshotted before InitApplication changes it.
// If a later step throws, the already-built session_ is destroyed and the snapshot is still
// restored.
DemoClerk::DemoClerk(const QString& folder, const DemoCompany& company)
    : session_(std::make_unique<Session>()), company_(company)
{
    QString error;
    if (!InitApplication(folder, &error))
        throw db::DbError(db::DbError::Kind::Other, folder.toStdString(), error.toStdString());
    gcnSys = OpenDatabase(gSysDbPath);
    // Both system connections point to one open database.
    gcnSys2 = gcnSys;
    gcnDataSet = OpenDatabase(gDataSetDbPath);
    // The demo works in the company's second year. If the company cannot be opened, the reason
    // given is the last prompt text.
    if (!OpenCompany(company.companyId, company.secondYearId, *gcnSys))
        refused(QStringLiteral("company"), session_->lastMessage());
    // The documents are saved as user 1, logged in as the windows would be.
    gUserId = 1;
    gLoggedIn = true;

    // Some weeks before today, when the year is that old; never outside it.
    const QDate latestFirst = gToDt.addDays(-kDocumentDays);
    // For example, a year from 1 Apr to 31 Mar with today 10 Jun: min(26 Apr, 14 Feb) is 26 Apr,
    // and max with 1 Apr keeps 26 Apr. With today 10 Apr, the result is 24 Feb, which is raised to
    // 1 Apr. For a year that ended long ago, the result is 14 Feb.
    firstDay_ = std::max(gFrDt, std::min(QDate::currentDate().addDays(-kDocumentDays), latestFirst));
}

DemoClerk::~DemoClerk() = default;

QDate DemoClerk::day(int offset) const
{
    // Demo scripts give dates as day offsets from firstDay_.
    return firstDay_.addDays(offset);
}

// ---- sales order -------------------------------------------------------------------------------

long DemoClerk::order(const QDate& date, const char* prefix, const char* party, const char* customer,
                      const std::vector<DemoLine>& lines, bool openQuantities)
{
    const AccountInfo p = Session::account(party);
    const AccountInfo c = Session::account(customer);
    SalesOrder o;
    o.docPref = QString::fromLatin1(prefix);
    o.docNo = Session::proposedNumber(OrderSeriesSpec, kOrderDocId, o.docPref);
    o.docDate = date;
    o.ordType = QStringLiteral("1");
    o.partyId = p.actId;
    o.partyCode = p.code;
    o.partyName = p.name;
    o.customerId = c.actId;
    o.customerCode = c.code;
    o.customerName = c.name;
    o.effDate = date;
    o.jobWork = QStringLiteral("Machined");
    o.color = QStringLiteral("Natural");
    o.chapterHead = QStringLiteral("8482.10");
    // The goods id is looked up by its master name, not typed, and is narrowed to int for the
    // order.
    o.exGoodsId = static_cast<int>(ExcisableGoodsId(*gcnMaster, QStringLiteral("Excisable Goods")));
    o.exGoodsName = QStringLiteral("Excisable Goods");
    o.openQty = openQuantities;
    o.remark = openQuantities ? QStringLiteral("Quantities as scheduled") : QStringLiteral("Regular supply");

    // Each product as the grid fills it: its sale rate for the party, quantity 1 (none on an order
    // of open quantities) and the taxes of the product, then the quantity typed.
    for (const DemoLine& typed : lines) {
        const ProductInfo info = Session::product(typed.product);
        OrderLine l = TypedLine<OrderLine>(info, o.lines.size());
        // Rates are rounded to 2 decimals, half away from zero: 12.345 becomes 12.35.
        l.rate = RoundHalfAway(ProductSaleRate(date, info.prdId, p.actId), 2);
        l.open = openQuantities;
        // Lines of an open-quantity order keep quantity 0 and skip SetLineQty, so their typed
        // quantity is ignored.
        l.qty = openQuantities ? 0 : 1;
        // PriceLine asks for each tax of this line's product as a rate, on the base value it
        // passes in.
        PriceLine(l, [&info, &date](double base, int taxId) {
            return GetPrdTax(info.prdId, gNewId, date, base, taxId, TaxAsRate);
        });
        if (!openQuantities && !SetLineQty(l, typed.qty, false).accepted)
            refused(QStringLiteral("sales order"), QStringLiteral("quantity refused"));
        o.lines.push_back(l);
    }
    // The cess rate is the first line's product's, on the lines' total; its value follows.
    CessEntry cess;
    // The totals are computed twice. The first pass only gives the line total that the cess rate
    // is looked up on, and the second fills cess.value with that rate. This needs at least one
    // line, since front() is read.
    const double lineTotal = ComputeOrderTotals(o.lines, cess).lineTotal;
    cess.rate = RoundHalfAway(GetPrdTax(o.lines.front().prdId, gNewId, date, lineTotal, TaxEducationCess, TaxAsRate), 2);
    ComputeOrderTotals(o.lines, cess);
    o.cessRate = cess.rate;
    o.cessValue = cess.value;
    // Two fixed terms with ids 1 and 2, each with an empty second field and a text value.
    for (const auto& [termId, value] : {std::pair{1, "30 days"}, std::pair{2, "Ex works"}})
        o.terms.push_back({termId, QString(), QString::fromLatin1(value)});
    o.specialFields = OrderSpecialFields(*gcnMaster, gNewId);

    // As in the order window, the document's strict check and the zero-excise switch are read
    // before saving.
    const bool strict = ReadDocValid(gNewId, DocTypeOrder, kOrderDocId).strict;
    const bool zeroExcise = ReadZeroExciseAllowed(*gcnDocSet, gNewId).value_or(false);
    const OrderSaveResult r = OrderStore().SaveDocument(o, strict, zeroExcise);
    session_->require(r.ok(), QStringLiteral("sales order"));
    // amend and schedule take this id to find the order.
    return r.saved.spOrdId;
}

// ---- order amendment ---------------------------------------------------------------------------

long DemoClerk::amend(long spOrdId, const QDate& date, const std::vector<DemoLine>& lines)
{
    AmendmentStore store;
    // The amendment starts from the order's current lines, cess rate and other details. Only the
    // demo's products are changed afterwards.
    std::optional<OrderAmendment> a = store.StartFromOrder(spOrdId);
    if (!a)
        refused(QStringLiteral("amendment"), QStringLiteral("no such order"));
    a->amdPref = kAmendmentPrefix;
    a->amdNo = Session::proposedNumber(AmendmentSeriesSpec, gAmendDocId, kAmendmentPrefix);
    a->amdDate = date;
    a->effDate = date;
    a->remark = QStringLiteral("Quantity revised by the customer");
    for (const DemoLine& typed : lines) {
        OrderLine& l = Session::lineOf(a->lines, typed);
        // The new quantity is checked against the store's issued floor for that product on the
        // order. A refusal shows the last prompt text.
        if (!SetAmendLineQty(l, typed.qty, store.IssuedFloor(spOrdId, l.prdId), 0).accepted)
            refused(QStringLiteral("amendment"), session_->lastMessage());
    }
    // The order's cess rate is kept and only its value is worked out again on the amended lines.
    CessEntry cess{-1, a->cessRate, 0};
    ComputeOrderTotals(a->lines, cess);
    a->cessValue = cess.value;
    const AmendmentSaveResult r =
        store.SaveDocument(*a, ReadDocValid(gNewId, DocTypeOrder, gAmendDocId).strict);
    session_->require(r.ok(), QStringLiteral("amendment"));
    // Returns the id of the amendment, not the order's id.
    return r.spoaId;
}

// ---- delivery schedule -------------------------------------------------------------------------

long DemoClerk::schedule(long spOrdId, const QDate& date, const QDate& to, const std::vector<DemoPeriod>& periods)
{
    ScheduleStore store;
    const std::optional<ScheduleOrder> order = store.LoadOrder(spOrdId);
    if (!order)
        refused(QStringLiteral("schedule"), QStringLiteral("no such order"));
    DeliverySchedule s;
    // The schedule takes its number from its own store, not from a document series.
    s.schNo = QString::number(store.ProposeNumber());
    s.schDate = date;
    s.frDt = date;
    s.toDt = to;
    s.remark = QStringLiteral("Lots as the customer's plant calls them");
    s.spOrdId = spOrdId;
    s.orderNo = order->orderNo;
    s.orderDate = order->docDate;
    s.partyId = order->partyId;
    s.partyCode = order->partyCode;
    s.partyName = order->partyName;
    // The lines come from the order. Their quantities are replaced by the period sums, and lines
    // no period names keep the order's values.
    s.lines = order->lines;

    // Each period typed into the period grid of its product's line and checked as it is left; the
    // line's quantity is the sum of its periods.
    PeriodStore entered;
    for (const DemoPeriod& p : periods) {
        auto line = std::find_if(s.lines.begin(), s.lines.end(),
                                 [&p](const ScheduleLine& l) { return l.prdCode == QLatin1String(p.product); });
        if (line == s.lines.end())
            refused(QStringLiteral("schedule"), QStringLiteral("no line of %1").arg(QString::fromLatin1(p.product)));
        PeriodRow row;
        row.month = p.from.month();
        row.monthName = MonthName(row.month);
        row.fromText = PeriodDateText(p.from);
        row.toText = PeriodDateText(p.to);
        row.qty = p.qty;
        // Each row is checked against the periods already entered for the same line before it is
        // kept. The first refusal stops the whole schedule.
        if (const auto refusal = CheckPeriodRow(row, entered, line->srNo))
            refused(QStringLiteral("schedule"), refusal->text);
        entered.store(row, line->srNo);
        line->schType = QStringLiteral("Weekly");
        // For example, periods of 100 and 150 on one product give that line a quantity of 250.
        line->qty = entered.lineTotal(line->srNo);
    }
    s.periods = entered.entries();
    const ScheduleSaveResult r = store.SaveDocument(s);
    session_->require(r.ok(), QStringLiteral("schedule"));
    return r.saved.id;
}

// ---- delivery challan --------------------------------------------------------------------------

long DemoClerk::challan(const QDate& date, const char* prefix, const char* party, const DemoBase& base,
                        const std::vector<DemoLine>& lines)
{
    // The challan is drawn from the base. Quantities of 0 in lines keep the balances that were
    // drawn.
    return saveChallan(date, prefix, party, lines, [&](DeliveryChallan& c) {
        const auto [definition, ticked] = Session::pendingLines(kChallanDocId, c.partyId, date, base, lines);
        const LinkFillResult fill = FillChallanFromLinks(c, ticked, definition);
        // Refused both when the fill does not apply and when it applies but takes no line.
        if (!fill.applied || !fill.linesTaken)
            refused(QStringLiteral("delivery challan"), fill.notice ? fill.notice->text : QStringLiteral("no lines"));
    });
}

long DemoClerk::typedChallan(const QDate& date, const char* prefix, const char* party,
                             const std::vector<DemoLine>& lines)
{
    return saveChallan(date, prefix, party, lines, [&](DeliveryChallan& c) {
        // Each product by its code, as the grid fills it: quantity 1 at the party's sale rate.
        for (const DemoLine& typed : lines) {
            const ProductInfo info = Session::product(typed.product);
            ChallanLine l = TypedLine<ChallanLine>(info, c.lines.size());
            l.qty = 1;
            l.rate = RoundHalfAway(ProductSaleRate(date, info.prdId, c.partyId), 2);
            l.amount = LineAmount(l.qty, l.rate);
            c.lines.push_back(l);
        }
        c.remark = QStringLiteral("Sent on the customer's telephone order");
    });
}

// The header is filled before fillLines, because the drawn or typed lines need the party id.
// Quantities and packing come after it, because lineOf needs the lines to exist.
long DemoClerk::saveChallan(const QDate& date, const char* prefix, const char* party,
                            const std::vector<DemoLine>& lines,
                            const std::function<void(DeliveryChallan&)>& fillLines)
{
    const AccountInfo p = Session::account(party);
    DeliveryChallan c;
    c.docPref = QString::fromLatin1(prefix);
    c.docNo = Session::proposedNumber(SPSeriesSpec, kChallanDocId, c.docPref);
    c.docDate = date;
    c.partyId = p.actId;
    c.partyCode = p.code;
    c.partyName = p.name;
    c.remark = QStringLiteral("Dispatched against the order");
    fillLines(c);

    // A base that names no customer (a schedule, or none) leaves the box to the clerk: the party itself.
    if (c.customerId == 0) {
        c.customerId = p.actId;
        c.customerCode = p.code;
        c.customerName = p.name;
    }
    const auto box = PackingByType(*gcnMaster, QStringLiteral("Box"));
    for (const DemoLine& typed : lines) {
        ChallanLine& l = Session::lineOf(c.lines, typed);
        // A positive quantity replaces the drawn balance, or the 1 of a typed line, and is checked
        // as linked when the challan has a base.
        if (typed.qty > 0 && !SetLineQty(l, typed.qty, c.isLinked()).accepted)
            refused(QStringLiteral("delivery challan"), session_->lastMessage());
        // Without a Box packing in the masters the line gets pack id 0, but it is still named Box
        // with 4 packages.
        l.packId = box.value_or(0);
        l.packType = QStringLiteral("Box");
        SetPackingNos(l, QStringLiteral("4"));
    }
    // The LR number follows the day of the year: 1 Feb is day 32, which gives LR-4132.
    c.lrNo = QStringLiteral("LR-%1").arg(4100 + date.dayOfYear());
    c.lrDate = date;
    c.transport = QStringLiteral("Speed Roadways");
    c.vehicleNo = QStringLiteral("MH-12-AB-1234");

    const SaveResult r = ChallanStore().SaveDocument(c, ReadDocValid(gNewId, DocTypeSP, kChallanDocId).strict);
    session_->require(r.ok(), QStringLiteral("delivery challan"));
    return r.saved.spId;
}

// ---- excise invoice ----------------------------------------------------------------------------

long DemoClerk::invoice(const QDate& date, const char* prefix, const char* party, const char* consignee,
                        const DemoBase& base, const std::vector<DemoLine>& lines)
{
    // inv.docId() depends on inv.kind, which saveInvoice sets before calling this fill.
    return saveInvoice(date, prefix, party, consignee, lines, [&](Invoice& inv, const InvoiceSettings& settings) {
        const auto sources = OpenInvoiceLoadSources();
        if (!sources)
            refused(QStringLiteral("invoice"), QStringLiteral("no company open"));
        const auto [definition, ticked] = Session::pendingLines(inv.docId(), inv.partyId, date, base, lines);
        const InvoiceLinkFill fill = FillInvoiceFromLinks(inv, ticked, definition, settings, *sources);
        if (!fill.applied || !fill.linesTaken)
            refused(QStringLiteral("invoice"), fill.notice ? fill.notice->text : QStringLiteral("no lines"));
        // The stock box is changed only by these two rules. Any other rule leaves noStockUpdate as
        // it was.
        if (fill.stockBox == StockBoxRule::TickAndLock)
            inv.noStockUpdate = true;
        else if (fill.stockBox == StockBoxRule::UntickAndUnlock)
            inv.noStockUpdate = false;
    });
}

long DemoClerk::typedInvoice(const QDate& date, const char* prefix, const char* party, const char* consignee,
                             const std::vector<DemoLine>& lines)
{
    return saveInvoice(date, prefix, party, consignee, lines, [&](Invoice& inv, const InvoiceSettings& settings) {
        // Each product by its code, as the grid fills it: quantity 1 at the party's sale rate, then
        // the tax step writes the first line's product's rates into the footer.
        const LineRules rules = LineRules::of(inv, settings);
        for (const DemoLine& typed : lines) {
            const ProductInfo info = Session::product(typed.product);
            InvoiceLine l = TypedLine<InvoiceLine>(info, inv.lines.size());
            FillProductLine(l, ProductSaleRate(date, info.prdId, inv.partyId), rules, false, std::nullopt);
            inv.lines.push_back(l);
            // Each line's taxes are looked up for the first line's product, matching the footer
            // rule in the comment above.
            const long first = inv.lines.front().prdId;
            const FooterOutcome taxes =
                ApplyProductTaxes(inv, inv.lines.size() - 1, settings, [&date, first](int taxId, double base) {
                    return GetPrdTax(first, gNewId, date, base, taxId, TaxAsRate);
                });
            if (taxes.refusal)
                refused(QStringLiteral("invoice"), taxes.refusal->text);
        }
    });
}

long DemoClerk::saveInvoice(const QDate& date, const char* prefix, const char* party, const char* consignee,
                            const std::vector<DemoLine>& lines,
                            const std::function<void(Invoice&, const InvoiceSettings&)>& fillLines)
{
    // The company's invoice document decides between the 161 and the 165 window, and with it the
    // settings, the header fields and the posting steps.
    const bool is161 = company_.salesInvoiceDocId == DocIdSales161;
    // The 165 window reads its switches when it opens; the 161 window has none.
    const InvoiceSettings settings = is161 ? InvoiceSettings{} : ReadInvoiceSettings(gNewId);
    const AccountInfo p = Session::account(party);
    const AccountInfo cn = Session::account(consignee, ConsigneeGroupTypes);

    Invoice inv;
    inv.kind = is161 ? InvoiceKind::Sales161 : InvoiceKind::Sales165;
    inv.docPref = QString::fromLatin1(prefix);
    // inv.kind is set first because docId() depends on it, and the number comes from the SP series
    // of that document.
    inv.docNo = Session::proposedNumber(SPSeriesSpec, inv.docId(), inv.docPref);
    inv.docDate = date;
    inv.issDate = date;
    inv.remvDate = date;
    inv.issTime = QTime(10, 30);
    inv.remvTime = QTime(11, 0);
    inv.dueDays = QStringLiteral("30");
    inv.dueDate = date.addDays(30);
    inv.partyId = p.actId;
    inv.partyActId = p.actId;
    inv.partyCode = p.code;
    inv.partyName = p.name;
    inv.partyAddress = PartyAddress(*gcnMaster, p.actId);

    // The fill runs before the header defaults below, so any values it draws from the base take
    // precedence.
    fillLines(inv, settings);

    // What the fill leaves blank, typed into the header.
    if (inv.consigneeId <= 0) {
        inv.consigneeId = cn.actId;
        inv.consigneeCode = cn.code;
        inv.consigneeName = cn.name;
    }
    if (inv.customerId <= 0) {
        inv.customerId = cn.actId;
        inv.customerCode = cn.code;
        inv.customerName = cn.name;
    }
    if (!is161) {
        if (inv.exGoodId <= 0) {
            inv.exGoodId = ExcisableGoodsId(*gcnMaster, QStringLiteral("Excisable Goods"));
            inv.exGoodName = QStringLiteral("Excisable Goods");
        }
        // The chapter head picked from the year's list.
        const std::vector<QString> heads = YearChapterHeads(*gcnYear, gNewId, gOldId);
        // The first head of the year's list is used, and only when none was drawn and the list is
        // not empty.
        if (inv.chapterHead.isEmpty() && !heads.empty())
            inv.chapterHead = heads.front();
    }
    if (is161) {
        inv.removalNature = QStringLiteral("For Sale");
        inv.removalNatureId = MasterIdByName(*gcnMaster, FindOrAddMaster::RemovalNature, inv.removalNature);
        inv.consigneeCat = QStringLiteral("Dealer");
        inv.consigneeCatId = MasterIdByName(*gcnMaster, FindOrAddMaster::ConsigneeCategory, inv.consigneeCat);
        inv.freightType = QStringLiteral("Paid");
    }
    inv.lrNo = QStringLiteral("LR-%1").arg(5200 + date.dayOfYear());
    inv.lrDate = date;
    inv.destination = cn.name;
    inv.transport = QStringLiteral("Speed Roadways");
    inv.vehicleNo = QStringLiteral("MH-15-CD-4321");
    inv.remark = QStringLiteral("Goods dispatched by road");

    const LineRules rules = LineRules::of(inv, settings);
    const auto box = PackingByType(*gcnMaster, QStringLiteral("Box"));
    for (const DemoLine& typed : lines) {
        InvoiceLine& l = Session::lineOf(inv.lines, typed);
        // Packages the base does not give are typed.
        if (l.packId == 0) {
            l.packId = box.value_or(0);
            l.packType = QStringLiteral("Box");
            l.packNos = 4;
        }
        // A quantity of 0 keeps what the fill left on the line.
        if (typed.qty <= 0)
            continue;
        // A quantity above the pending balance is refused with the balance check's own text,
        // before SetLineQty is reached.
        if (const auto over = QtyAboveBalance(l, typed.qty, inv.isLinked()))
            refused(QStringLiteral("invoice"), over->text);
        if (!SetLineQty(l, typed.qty, rules))
            refused(QStringLiteral("invoice"), QStringLiteral("quantity refused"));
    }
    // The edited mark is cleared before ComputeTotals, and any refusal from it stops the save.
    inv.footer.edited = FooterNone;
    if (const FooterOutcome f = ComputeTotals(inv, settings); f.refusal)
        refused(QStringLiteral("invoice"), f.refusal->text);

    // Validation uses the open year's dates. The callback answers yes to every question it is
    // asked.
    const InvoiceCheck check = ValidateInvoice(inv, settings, ReadDocValid(gNewId, DocTypeSP, inv.docId()).strict,
                                               gFrDt, gToDt, [](const QString&) { return true; });
    if (!check)
        refused(QStringLiteral("invoice"), check.notice.text);

    InvoiceStore store;
    // The 165 settles the party's open items as the adjustment dialog proposes them, which the
    // clerk accepts with "Save && Close": its oldest credits first.
    std::optional<InvoicePostingSteps> steps;
    // Posting steps are set only for the 165. steps stays alive until SaveDocument returns,
    // because the store keeps only a pointer to it.
    if (!is161) {
        std::optional<BillWiseChoice> choice;
        // The party's open items are offered only when the party is a bill-wise account. A
        // document number that cannot be read counts as 0.
        if (IsBillWiseAccount(*gcnMaster, inv.partyId))
            choice = ChoiceOf(ListOpenItems(*gcnYear, *gcnMaster,
                                            BillOfInvoice(inv, inv.docPref, DocNoOf(inv.docNo).value_or(0), 0, gNewId,
                                                          gOldId, gLocId)));
        steps.emplace(settings.productionDocMode, choice);
        store.setSteps(&*steps);
    }
    const InvoiceSaveResult r = store.SaveDocument(inv);
    session_->require(r.ok(), QStringLiteral("invoice"));
    return r.saved.spId;
}

// ---- opening balance ---------------------------------------------------------------------------

void DemoClerk::openingBalance(const char* party, double amount)
{
    const AccountInfo p = Session::account(party);
    // The opening balance row and its bill adjustments are committed together. A throw before
    // commit leaves t uncommitted.
    db::Transaction t(*gcnYear);
    // The new id is taken from the current maximum OpBalId.
    const long long id = GetNextId(*gcnYear, "SELECT max(OpBalId) FROM OpBal");
    db::InsertRow(*gcnYear, "OpBal", {{"OpBalId", id}, {"NewId", gNewId}, {"OldId", gOldId}, {"SttsId", gSttsId},
                                     {"LocId", gLocId}, {"DocPref", "OB"}, {"DocNo", 1}, {"DocDate", gFrDt},
                                     {"ActId", p.actId}, {"OpAmt", amount}, {"OpRmk", "Advance received"},
                                     {"UserId", gUserId}, {"CostId", 0}, {"OpExt", ""}});
    if (IsBillWiseAccount(*gcnMaster, p.actId)) {
        BillIdentity b;
        b.newId = gNewId;
        b.oldId = gOldId;
        b.locId = gLocId;
        b.actId = p.actId;
        // The sign picks the effects and the bill carries the absolute value. For example, -5000
        // gives own effect 2, offered effect 1 and an amount of 5000.
        b.ownEffect = amount < 0 ? QStringLiteral("2") : QStringLiteral("1");
        b.offeredEffect = amount < 0 ? QStringLiteral("1") : QStringLiteral("2");
        b.docId = -1;
        b.docDate = gFrDt;
        b.dueDate = gFrDt;
        b.amount = std::abs(amount);
        BillAdjustment m = ListOpenItems(*gcnYear, *gcnMaster, b);
        // The whole amount is accepted on account before the adjustments are saved.
        AcceptOnAccount(m, true);
        SaveBillAdjustments(*gcnYear, *gcnMaster, m);
    }
    t.commit();
}
