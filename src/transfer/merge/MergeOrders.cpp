// Orders (SPOrd, SPOrdDet) with their terms, special-field values and link offers, and each order's
// delivery schedules (SPOrdSch, SPOrdSchD, PrdSch) with offers of their own.

#include "MergeDocumentKinds.h"

#include "LinkPosting.h"
#include "lookups/DocumentKinds.h"

namespace merge {

namespace {

// An order of quantities offers itself; one of open quantities ("1") only through its schedules.
const QString kQuantityOrder = QStringLiteral("2");

// Copies one kind of orders. run selects the source orders of the kind's ids, and copy writes each
// order with its lines, terms and special fields, then its schedules. All of this goes through one
// DocumentScope, so the kind's report gathers every skip, missing reference and note.
class Orders {
public:
    Orders(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p) : m_(c), k_(k), p_(p) {}

    std::vector<CountLine> run()
    {
        // Orders are taken in source id order, dated inside the open year, with no extra
        // condition; LeftOut then filters them one by one.
        const SourceRows orders =
            SelectSourceDocuments(m_, "SELECT * FROM SPOrd", MakeIdList(k_.docIds), "DocDate", "", "SPOrdId");
        ForEachSourceRow(orders, p_, [this](const SourceRow& s) { copy(s); });
        return {m_.report(k_.label)};
    }

private:
    // The destination party and its account group, found once per order and reused for the order's
    // offers and for each schedule's offers.
    struct Party {
        long actId = 0;
        long grpId = 0;
    };

    void copy(const SourceRow& s)
    {
        // name_ is kept so the line and schedule names can be built from it, and the order's name
        // restored after them.
        name_ = DocumentName(s["DocPref"], s["DocNo"], s["DocDate"]);
        m_.setRow(name_);
        if (LeftOut(m_, s, "SPOrd", "DocPref", true))
            return;

        const DocumentMergeContext& c = m_.c;
        const long sourceId = s.id("SPOrdId");
        // Taken before anything else is written for the order; the SPOrd row is inserted below,
        // before the next order asks again, so ids do not repeat.
        const long orderId = m_.nextId("SPOrd", "SPOrdId");
        Party party;
        // A party without a namesake gives 0, and groupOf then returns 0 without a query.
        party.actId = m_.map(tables::ActMst, s["ActId"], "party");
        party.grpId = m_.groupOf(party.actId);

        // mapSet skips the look-up for a blank salesman.
        db::Fields f{{"SPOrdId", orderId}, {"DocId", s["DocId"]}, {"NewID", c.companyId}, {"OldId", c.yearId},
                     {"SttsId", s["SttsId"]}, {"LocId", c.locId},
                     {"SManId", m_.mapSet(tables::ActMst, s["SManId"], "salesman")}};
        // copy passes a source value as it is, while text forces it through AsText. Columns land
        // in f in the order they are added.
        const auto copy = [&](const char* column) { f.emplace_back(column, s[column]); };
        const auto text = [&](const char* column) { f.emplace_back(column, AsText(s[column])); };
        copy("OrdType");
        copy("OrdIsOpen");
        text("IdMark1");
        text("IdMark2");
        text("DocPref");
        copy("DocNo");
        copy("DocDate");
        copy("EffDate");
        f.emplace_back("ActId", party.actId);
        f.emplace_back("GrpId", party.grpId);
        f.emplace_back("CNTId", m_.mapSet(tables::ActMst, s["CNTId"], "consignee"));
        for (const char* column : {"DiscRate", "DiscVal", "ETRate", "ETVal"})
            copy(column);
        text("STaxType");
        for (const char* column : {"STaxRate", "STaxVal", "AddOthRate", "AddOthVal", "LessOthRate", "LessOthVal",
                                   "RoundUp", "DocAmt"})
            copy(column);
        text("DocRmk");
        // The merge carries no link rows: a link id names nothing merged.
        f.emplace_back("LinkId", 0);
        for (const char* column : {"TransIns", "PackChrgRate", "PackChrgVal", "ExcRate", "ExcVal", "OctrRate",
                                   "OctrVal", "AORate2", "AOVal2", "LORate2", "LOVal2", "Ext1", "Ext2", "Ext3"})
            copy(column);
        f.emplace_back("UserId", c.userId);
        // added counts the order once, however many lines, terms or schedules follow.
        db::InsertRow(c.year, "SPOrd", f);
        m_.added();

        const int docId = static_cast<int>(s["DocId"].toInt());
        // One LinkPosting per order, made even when the order does not offer; only offered lines
        // are added to it.
        LinkPosting links(c.year, c.companyId, c.yearId, c.locId, c.userId);
        // OrdIsOpen "2" writes the order's offers and adds each of its lines below. Any other
        // value writes none here, but the schedules still write their own offers.
        const bool offers = s["OrdIsOpen"].toText() == kQuantityOrder.toStdString();
        if (offers) {
            LinkDocument d;
            d.docType = DocTypeOrder;
            d.trnId = orderId;
            d.docId = docId;
            d.docPref = AsText(s["DocPref"]).toQString();
            d.docNo = static_cast<long>(s["DocNo"].toInt());
            d.docDate = s["DocDate"].toDate();
            d.grpId = static_cast<int>(party.grpId);
            d.actId = static_cast<int>(party.actId);
            d.docAmt = Number(s["DocAmt"]);
            // The order offer's period is the run's day at both ends.
            d.periodFrom = c.today;
            d.periodTo = c.today;
            // writeOffers runs before the lines are read; each line is then added to the same
            // posting through addOfferedLine.
            links.writeOffers(d, m_.definitionsAsBase(DocTypeOrder, docId));
        }

        // Lines are read in source id order.
        const SourceRows lines(
            c.sourceYear.query("SELECT * FROM SPOrdDet WHERE SPOrdId = ? ORDER BY SPOrdDetId", {sourceId}));
        for (std::size_t r = 0; r < lines.size(); ++r) {
            const SourceRow l(lines, r);
            // SrNo is renumbered from 1 rather than copied: source lines with ids 40, 41 and 45
            // become 1, 2 and 3.
            const int srNo = static_cast<int>(r) + 1;
            m_.setRow(name_ + QStringLiteral(", line %1").arg(srNo));
            const long product = m_.map(tables::PrdMst, l["PrdId"], "product");
            // nextId is called inside the field list, and the row is inserted before the next line
            // asks again.
            db::Fields line{{"SPOrdDetId", m_.nextId("SPOrdDet", "SPOrdDetId")},
                            {"SPOrdId", orderId},
                            {"SrNo", srNo},
                            {"PrdId", product},
                            {"Qty", l["Qty"]},
                            {"UnitId", m_.map(tables::UnitMst, l["UnitId"], "unit")}};
            for (const char* column : {"Rate", "Disc1Rate", "Disc1Val", "Disc2Rate", "Disc2Val", "ExRate", "ExPUnit"})
                line.emplace_back(column, l[column]);
            for (const char* column : {"RgEntNo", "RgPgNo", "PrdExt3"})
                line.emplace_back(column, AsText(l[column]));
            for (const char* column : {"Qty1", "STax1Rate", "STax1Val", "EDRate", "EDVal", "PrdAmt"})
                line.emplace_back(column, l[column]);
            line.emplace_back("DRemark", AsText(l["DRemark"]));
            db::InsertRow(c.year, "SPOrdDet", line);
            // The offered line carries the new SrNo, the mapped product (0 when it had no
            // namesake), quantity, rate and remark.
            if (offers)
                links.addOfferedLine({srNo, static_cast<int>(product), Number(l["Qty"]), Number(l["Rate"]),
                                      AsText(l["DRemark"]).toQString()});
        }
        // Restoring the order's name files a missing term or special field under the order rather
        // than under its last line.
        m_.setRow(name_);

        // A term without a namesake is written with TermId 0 and its value kept.
        for (const auto& term : c.sourceYear.query("SELECT TermId, TermVal FROM SPOrdTerm WHERE SPOrdId = ? "
                                                   "ORDER BY SPOrdTermId",
                                                   {sourceId}))
            db::InsertRow(c.year, "SPOrdTerm",
                          {{"SPOrdTermId", m_.nextId("SPOrdTerm", "SPOrdTermId")}, {"SPOrdId", orderId},
                           {"TermId", m_.map(tables::TermMst, term[0], "term")}, {"TermVal", term[1]}});
        // Special fields are read and written with the same SpFldDocType, and now point at the new
        // order id.
        for (const auto& field : c.sourceYear.query("SELECT SPFldId, SpFldVal FROM SpFldDet WHERE SpFldDocType = '2' "
                                                    "AND SPId = ? ORDER BY SpFldDetId",
                                                    {sourceId}))
            db::InsertRow(c.year, "SpFldDet",
                          {{"SpFldDetId", m_.nextId("SpFldDet", "SpFldDetId")}, {"SPId", orderId},
                           {"SpFldDocType", "2"}, {"SpFldVal", field[1]},
                           {"SPFldId", m_.map(tables::SpFldMst, field[0], "special field")}});

        // Schedules run for every copied order, with the new order id and the party found above.
        MergeOrderSchedules(sourceId, orderId, docId, party);
    }

    // The order's delivery schedules, each with its lines, their periods and its own offers under the
    // definitions whose base is the order's kind (whether the order itself offers or not).
    void MergeOrderSchedules(long sourceOrderId, long orderId, int docId, const Party& party)
    {
        const DocumentMergeContext& c = m_.c;
        // An order without schedules returns before itemStarted, so the item progress starts only
        // when there are schedules and ends after the last.
        const SourceRows schedules(c.sourceYear.query("SELECT * FROM SPOrdSch WHERE SPOrdId = ? ORDER BY SpOrdSchId",
                                                      {sourceOrderId}));
        if (schedules.empty())
            return;
        p_.itemStarted(static_cast<int>(schedules.size()));
        for (std::size_t r = 0; r < schedules.size(); ++r) {
            const SourceRow s(schedules, r);
            // The row becomes e.g. "INV12 of …, schedule 3", numbered by the source SchNo.
            m_.setRow(name_ + QStringLiteral(", schedule %1").arg(s["SchNo"].toInt()));
            // The schedule row is inserted before its lines, since they and their periods point at
            // scheduleId.
            const long scheduleId = m_.nextId("SPOrdSch", "SpOrdSchId");
            db::InsertRow(c.year, "SPOrdSch",
                          {{"SpOrdSchId", scheduleId}, {"SPOrdId", orderId}, {"DocId", s["DocId"]},
                           {"SchDate", s["SchDate"]}, {"SchPref", AsText(s["SchPref"])}, {"SchNo", s["SchNo"]},
                           {"SchRmk", AsText(s["SchRmk"])}, {"SchExt", AsText(s["SchExt"])},
                           {"SchFrDt", s["SchFrDt"]}, {"SchToDt", s["SchToDt"]}});

            // Each schedule gets its own posting of type DocTypeSchedule, with the schedule's
            // number, date and period and an amount of 0. Its definitions are looked up by
            // DocTypeOrder and the order's DocId.
            LinkPosting links(c.year, c.companyId, c.yearId, c.locId, c.userId);
            LinkDocument d;
            d.docType = DocTypeSchedule;
            d.trnId = scheduleId;
            d.docId = docId;
            d.docNo = static_cast<long>(s["SchNo"].toInt());
            d.docDate = s["SchDate"].toDate();
            d.grpId = static_cast<int>(party.grpId);
            d.actId = static_cast<int>(party.actId);
            d.docAmt = 0;
            d.periodFrom = s["SchFrDt"].toDate();
            d.periodTo = s["SchToDt"].toDate();
            links.writeOffers(d, m_.definitionsAsBase(DocTypeOrder, docId));

            const SourceRows lines(c.sourceYear.query(
                "SELECT * FROM SPOrdSchD WHERE SpOrdSchId = ? ORDER BY SpOrdSchDId", {s["SpOrdSchId"]}));
            const QString scheduleName = m_.row();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const SourceRow l(lines, i);
                const int srNo = static_cast<int>(i) + 1;
                m_.setRow(scheduleName + QStringLiteral(", line %1").arg(srNo));
                const long product = m_.map(tables::PrdMst, l["DetPrdId"], "product");
                // The line's id is taken and its row inserted before its periods, which point at
                // it.
                const long lineId = m_.nextId("SPOrdSchD", "SpOrdSchDId");
                db::InsertRow(c.year, "SPOrdSchD",
                              {{"SpOrdSchDId", lineId}, {"SpOrdSchId", scheduleId}, {"SrNo", srNo},
                               {"DetPrdId", product}, {"SchType", AsText(l["SchType"])}, {"PrdQty", l["PrdQty"]},
                               {"PrdRate", l["PrdRate"]}, {"PrdDRmk", AsText(l["PrdDRmk"])},
                               {"PrdDExt", AsText(l["PrdDExt"])}});
                // Each period gets the new line and schedule ids and the line's mapped product.
                for (const auto& period : c.sourceYear.query("SELECT SchMonth, SchFrDt, SchToDt, SchQty, PrdSchRmk "
                                                             "FROM PrdSch WHERE SpOrdSchDId = ? ORDER BY PrdSchId",
                                                             {l["SpOrdSchDId"]}))
                    db::InsertRow(c.year, "PrdSch",
                                  {{"PrdSchId", m_.nextId("PrdSch", "PrdSchId")}, {"SpOrdSchDId", lineId},
                                   {"SpOrdSchId", scheduleId}, {"SchPrdId", product}, {"SchMonth", period[0]},
                                   {"SchFrDt", period[1]}, {"SchToDt", period[2]}, {"SchQty", period[3]},
                                   {"PrdSchRmk", AsText(period[4])}});
                // Every schedule line is offered, whatever the order's type.
                links.addOfferedLine({srNo, static_cast<int>(product), Number(l["PrdQty"]), Number(l["PrdRate"]),
                                      AsText(l["PrdDRmk"]).toQString()});
            }
            // Progress counts the schedules done, starting at 1.
            p_.itemStep(static_cast<int>(r) + 1);
        }
        p_.itemFinished();
    }


    // One scope per run of the kind, so its caches and its report last for the whole kind.
    DocumentScope m_;
    const KindRun& k_;
    ProgressSink& p_;
    // The current order's log name, set in copy and read while its schedules are written.
    QString name_;
};

} // namespace

// A KindMerge: builds the Orders worker for the kind and returns its single count line.
std::vector<CountLine> MergeOrders(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p)
{
    return Orders(c, k, p).run();
}

} // namespace merge
