// A document's stock entry is found again through its tie; an entry whose id another document has
// taken since (after the first one was removed) belongs to that document and is never rewritten or
// removed in its name.

#include "Globals.h"
#include "StockPosting.h"
#include "TestSupport.h"
#include "db/InsertRow.h"

namespace {

class StockPostingTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
    }

    StockHeader header(int docId, const char* pref, long no) const
    {
        return {1, 1, 0, docId, QString::fromLatin1(pref), no, gFrDt.addDays(5), 31, QStringLiteral("1"), 1};
    }

    // Challan DC/5's entry, with two lines.
    long challanEntry()
    {
        db::Transaction t(*gcnYear);
        StockPosting stock(*gcnYear, StockFamily::Stock, true);
        const long id = stock.writeHeader(header(164, "DC", 5), 0);
        stock.addLine({1, 1, 10, 1, 95});
        stock.addLine({2, 2, 4, 1, 160});
        t.commit();
        return id;
    }

    // The entry's header and lines as one text, to see it unchanged.
    std::string entryText(long id)
    {
        return gcnYear
            ->query("SELECT h.DocId || '/' || h.DocPrefix || '/' || h.DocNo || '/' || h.PartyId || ':' || "
                    "(SELECT group_concat(PrdId || 'x' || Qty) FROM (SELECT * FROM SF2 WHERE SF1Id = h.SF1Id "
                    "ORDER BY SF2Id)) FROM SF1 h WHERE h.SF1Id = ?",
                    {id})
            .at(0, 0)
            .toText();
    }

    long long count(const std::string& sql, const db::Params& params = {})
    {
        return gcnYear->query(sql, params).at(0, 0).toInt();
    }
};

TEST_F(StockPostingTest, AnEntryIsRewrittenOnlyForItsOwnDocument)
{
    struct Case {
        const char* name;
        StockHeader writer;
        bool moves;
        bool own;   // the challan's entry is the writer's own
    };
    const Case cases[] = {
        {"an invoice whose tie names the challan's entry", header(165, "SI", 9), true, false},
        {"the same, no longer moving stock", header(165, "SI", 9), false, false},
        {"another challan number", header(164, "DC", 6), true, false},
        {"another company's year", {1, 2, 0, 164, QStringLiteral("DC"), 5, gFrDt, 31, QStringLiteral("1"), 1}, true,
         false},
        {"the challan itself, its prefix typed in another case", header(164, " dc", 5), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long entry = challanEntry();
        const std::string before = entryText(entry);
        db::Transaction t(*gcnYear);
        StockPosting stock(*gcnYear, StockFamily::Stock, c.moves);
        const long written = stock.writeHeader(c.writer, entry);
        if (c.own) {
            EXPECT_EQ(written, entry);
            EXPECT_EQ(count("SELECT count(*) FROM SF2 WHERE SF1Id = ?", {entry}), 0) << "its lines are written anew";
        } else {
            EXPECT_NE(written, entry);
            EXPECT_EQ(entryText(entry), before);
            if (c.moves)
                EXPECT_EQ(count("SELECT DocId FROM SF1 WHERE SF1Id = ?", {written}), c.writer.docId);
            else
                EXPECT_EQ(written, 0);
        }
        t.rollback();
    }
}

TEST_F(StockPostingTest, ADeleteRemovesOnlyTheDocumentsOwnEntries)
{
    const long challan = challanEntry();
    const std::string before = entryText(challan);
    // Invoice SI/9 (SP 50) with an entry of its own, and a tie left naming the challan's entry.
    db::InsertRow(*gcnYear, "SP", {{"SPId", 50}, {"NewId", 1}, {"OldId", 1}, {"DocId", 165}, {"DocPref", "SI"},
                                   {"DocNo", 9}, {"DocDate", gFrDt}});
    long own = 0;
    {
        db::Transaction t(*gcnYear);
        StockPosting stock(*gcnYear, StockFamily::Stock, true);
        own = stock.writeHeader(header(165, "SI", 9), 0);
        stock.addLine({1, 3, 2, 1, 210});
        stock.writeTie(0, 50, gFrDt, QString());
        WriteTie(*gcnYear, 0, 50, gFrDt, TieEngine::Stock, challan, QString());
        t.commit();
    }
    ASSERT_EQ(FindTies(*gcnYear, 50, TieEngine::Stock).size(), 2u);

    DeleteDocumentStock(*gcnYear, 50, StockFamily::Stock);
    EXPECT_EQ(count("SELECT count(*) FROM SF1 WHERE SF1Id = ?", {own}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM SF2 WHERE SF1Id = ?", {own}), 0);
    EXPECT_EQ(entryText(challan), before);
    EXPECT_TRUE(FindTies(*gcnYear, 50, TieEngine::Stock).empty());
}

} // namespace
