/*
 * Unit tests for challan line and document arithmetic. They cover reading numbers from cell text,
 * keeping rate and amount in step, and refusing figures at or below zero or at the 1e12 bound.
 * They also cover the balance limit on linked lines, the per-row check, and the order in which
 * ValidateChallan reports its first fault. Each test starts from lines built by lineOf, changes
 * one thing, and checks both the result and that a refusal leaves the line as it was.
 */
#include "ChallanCalc.h"
#include "Format.h"

#include <gtest/gtest.h>

namespace {

ChallanLine lineOf(double qty, double rate)
{
    ChallanLine l;
    l.prdId = 1;
    l.qty = qty;
    l.rate = rate;
    // The amount comes from LineAmount on the same qty and rate. Unit, packing and count are all
    // set, so a fresh line passes the row check and strict validation. baseRate equal to rate is
    // the value the row check compares a changed rate against.
    l.amount = LineAmount(qty, rate);
    l.baseRate = rate;
    l.unitId = 1;
    l.packId = 1;
    l.packNos = 1;
    return l;
}

TEST(ChallanCalc, NumberCellsReadTheLeadingNumber)
{
    struct Case { const char* text; double value; };
    // Only the leading number counts: "1.2.3" stops at the second point and gives 1.2, and "5/2"
    // gives 5. Text with no leading digits, including empty text, gives 0. Leading blanks and a
    // plus sign are accepted.
    const Case cases[] = {{"12.5", 12.5}, {"  7", 7}, {"3abc", 3}, {"abc", 0}, {"", 0}, {"-4.25", -4.25},
                          {"1.2.3", 1.2}, {"5/2", 5}, {".5", 0.5}, {"+8", 8}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ValNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(ChallanCalc, RateAndAmountFollowEachOther)
{
    ChallanLine l = lineOf(3, 0);
    ASSERT_TRUE(SetLineRate(l, 12.5).accepted);
    EXPECT_DOUBLE_EQ(l.rate, 12.5);
    EXPECT_DOUBLE_EQ(l.amount, 37.5);

    ASSERT_TRUE(SetLineAmount(l, 100).accepted);
    // An amount of 100 over quantity 3 is 33.333…, stored as the rate rounded to two places
    // (33.33). The typed amount stays 100 and is not recomputed from the rounded rate.
    EXPECT_DOUBLE_EQ(l.rate, 33.33);
    EXPECT_DOUBLE_EQ(l.amount, 100.0);

    // Quantity keeps the rate and recomputes the amount, halves rounded away from zero.
    ChallanLine h = lineOf(1, 2.675);
    // 1 × 2.675 rounds half away from zero to 2.68. Quantity 2 then gives 2 × 2.675 = 5.35 from
    // the kept rate, not 2 × 2.68 = 5.36.
    EXPECT_DOUBLE_EQ(h.amount, 2.68);
    ASSERT_TRUE(SetLineQty(h, 2, false).accepted);
    EXPECT_DOUBLE_EQ(h.amount, 5.35);
}

TEST(ChallanCalc, ValuesNotAboveZeroAreRefusedSilentlyAndChangeNothing)
{
    ChallanLine l = lineOf(3, 10);
    // Zero and a negative value are each tried on all three cells of the same line. Afterwards the
    // line must still hold its original 3, 10 and 30.
    for (double v : {0.0, -1.0}) {
        auto q = SetLineQty(l, v, false);
        auto r = SetLineRate(l, v);
        auto a = SetLineAmount(l, v);
        EXPECT_FALSE(q.accepted || r.accepted || a.accepted);
        EXPECT_FALSE(q.notice || r.notice || a.notice);
    }
    EXPECT_DOUBLE_EQ(l.qty, 3);
    EXPECT_DOUBLE_EQ(l.rate, 10);
    EXPECT_DOUBLE_EQ(l.amount, 30);
}

// No cell leaves a figure of its line at or beyond 1e12: the typed one or the one it computes.
TEST(ChallanCalc, CellsRefuseAFigureBeyondTheBoundAndChangeNothing)
{
    struct Case { const char* what; double qty; double rate; int cell; double typed; };
    // Cells 5, 7 and 8 select SetLineQty, SetLineRate and SetLineAmount below. The computed cases:
    // 1000 × 1e9 = 1e12 reaches the bound through the amount, 1e6 × 1e6 does the same, and an
    // amount of 1e10 over quantity 0.001 gives a rate of 1e13.
    const Case cases[] = {
        {"a quantity", 3, 10, 5, 1e12},
        {"a quantity whose amount reaches the bound", 1000, 1e9, 5, 1000},
        {"a rate", 3, 10, 7, 1e13},
        {"a rate whose amount reaches the bound", 1e6, 1, 7, 1e6},
        {"an amount", 3, 10, 8, 99999999999999999999.0},
        {"an amount whose rate would be beyond it", 0.001, 10, 8, 1e10},
    };
    for (const auto& c : cases) {
        ChallanLine l = lineOf(c.qty, c.rate);
        const ChallanLine before = l;
        const CellCheck r = c.cell == 5 ? SetLineQty(l, c.typed, false)
            : c.cell == 7               ? SetLineRate(l, c.typed)
                                        : SetLineAmount(l, c.typed);
        EXPECT_FALSE(r.accepted) << c.what;
        ASSERT_TRUE(r.notice) << c.what;
        EXPECT_EQ(r.notice->text, "The value is too large.") << c.what;
        EXPECT_EQ(r.notice->title, "Validation Message") << c.what;
        EXPECT_EQ(l.qty, before.qty) << c.what;
        EXPECT_EQ(l.rate, before.rate) << c.what;
        EXPECT_EQ(l.amount, before.amount) << c.what;
    }
    // Just below the bound is taken.
    ChallanLine l = lineOf(1, 10);
    // At quantity 1, 999999999999.99 is both rate and amount, the largest two-decimal figure below
    // 1e12. So the bound itself is the first value refused.
    EXPECT_TRUE(SetLineRate(l, 999999999999.99).accepted);
    EXPECT_EQ(l.amount, 999999999999.99);
}

TEST(ChallanCalc, LinkedLineTakesAtMostItsBalance)
{
    ChallanLine l = lineOf(1, 50);
    l.balance = 10;
    // A quantity equal to the balance is accepted. The third argument true applies the balance
    // limit, and false lifts it.
    EXPECT_TRUE(SetLineQty(l, 10, true).accepted);
    const auto over = SetLineQty(l, 10.5, true);
    EXPECT_FALSE(over.accepted);
    ASSERT_TRUE(over.notice);
    EXPECT_EQ(over.notice->text, "Quantity can not more than balance quantity.");
    EXPECT_EQ(over.notice->title, "Validation Message");
    EXPECT_DOUBLE_EQ(l.qty, 10);
    // A normal challan has no balance limit.
    EXPECT_TRUE(SetLineQty(l, 500, false).accepted);
}

TEST(ChallanCalc, PackingCountAndRemark)
{
    ChallanLine l = lineOf(1, 1);
    // The count is read from text, and empty text gives 0 rather than a refusal.
    SetPackingNos(l, QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(l.packNos, 4);
    SetPackingNos(l, QString());
    EXPECT_DOUBLE_EQ(l.packNos, 0);
    SetLineRemark(l, QStringLiteral("it's fine"));
    EXPECT_EQ(l.remark, "it's fine");
}

TEST(ChallanCalc, NetIsTheSumOfTheLineAmounts)
{
    std::vector<ChallanLine> lines{lineOf(3, 12.5), lineOf(1, 0.1), lineOf(2, 0.1)};
    // 37.5 + 0.1 + 0.2 = 37.8, the last being 2 × 0.1 from LineAmount. An empty list gives 0.
    EXPECT_DOUBLE_EQ(ComputeNet(lines), 37.8);
    EXPECT_DOUBLE_EQ(ComputeNet({}), 0);
}

TEST(ChallanCalc, RowCheck)
{
    struct Case {
        const char* name;
        double rate;        // rate now; the line came with 50
        const char* remark;
        bool linkedOrCopied;
        double amount;
        const char* message;  // nullptr: the row may be left
    };
    // Every case starts from baseRate 50. A changed rate needs a remark only on a linked or copied
    // line, and setting the rate back to 50 needs none. A zero amount fails whether the line is
    // linked or not.
    const Case cases[] = {
        {"linked rate changed without remark", 55, "", true, 55, "Please enter the remark."},
        {"linked rate changed with remark", 55, "rate revised", true, 55, nullptr},
        {"linked rate changed back", 50, "", true, 50, nullptr},
        {"normal challan rate changed", 55, "", false, 55, nullptr},
        {"amount zero", 50, "", false, 0, "Amount should not be zero."},
    };
    for (const auto& c : cases) {
        ChallanLine l = lineOf(1, 50);
        l.rate = c.rate;
        l.amount = c.amount;
        l.remark = QString::fromLatin1(c.remark);
        const auto n = CheckLineRow(l, c.linkedOrCopied);
        if (c.message) {
            ASSERT_TRUE(n) << c.name;
            EXPECT_EQ(n->text, c.message) << c.name;
        } else {
            EXPECT_FALSE(n) << c.name;
        }
    }
    // The blank entry row (no product) always passes.
    ChallanLine blank;
    // A default line has no product, so it counts as the empty entry row and no rule applies to
    // it.
    EXPECT_FALSE(CheckLineRow(blank, true));
}

// A challan that passes every check, also with strict fields.
DeliveryChallan validChallan()
{
    // No dates are set, and the strict case with nothing broken still passes, so none of the
    // checks below depends on a date.
    DeliveryChallan c;
    c.docNo = QStringLiteral("5");
    c.partyId = 31;
    c.customerId = 32;
    c.jobWork = QStringLiteral("JW");
    c.color = QStringLiteral("Red");
    c.orderNo = QStringLiteral("PO");
    c.invNo = QStringLiteral("INV");
    c.transport = QStringLiteral("T");
    c.vehicleNo = QStringLiteral("V");
    c.lrNo = QStringLiteral("LR");
    c.remark = QStringLiteral("R");
    c.lines = {lineOf(2, 10), lineOf(1, 5)};
    return c;
}

TEST(ChallanCalc, ValidationOrder)
{
    using F = ChallanField;
    struct Case {
        const char* name;
        bool strict;
        void (*breakIt)(DeliveryChallan&);
        const char* message;
        const char* title;
        F field;
        int line;
    };
    // Most cases break two fields, and the message names the one checked first. This pins the
    // order: party, customer, number, then the strict fields from job work to remark, then net,
    // then lines in index order. Within a line the order is amount, packing count, packing method,
    // unit. A job work, colour, invoice number or remark of only blanks passes, while an order
    // number of only blanks fails. The first three messages are titled "Validation message" in
    // lower case.
    const Case cases[] = {
        {"valid strict", true, [](DeliveryChallan&) {}, nullptr, nullptr, F::None, -1},
        {"party before everything", true,
         [](DeliveryChallan& c) { c.partyId = 0; c.customerId = 0; c.docNo.clear(); c.lines.clear(); },
         "Please select the account.", "Validation message", F::Party, -1},
        {"customer before number", false, [](DeliveryChallan& c) { c.customerId = 0; c.docNo.clear(); },
         "Please select the customer.", "Validation message", F::Customer, -1},
        {"number", false, [](DeliveryChallan& c) { c.docNo.clear(); c.jobWork.clear(); },
         "Please enter the document number.", "Validation message", F::DocNo, -1},
        {"job work before colour", true, [](DeliveryChallan& c) { c.jobWork.clear(); c.color.clear(); },
         "Enter jobWork Name.", "Validation Message", F::JobWork, -1},
        {"blank job work passes, colour empty", true, [](DeliveryChallan& c) { c.jobWork = "  "; c.color.clear(); },
         "Enter Color Name.", "Validation Message", F::Color, -1},
        {"order number blank", true, [](DeliveryChallan& c) { c.color = " "; c.orderNo = "   "; c.invNo.clear(); },
         "Enter Order No.", "Validation Message", F::OrderNo, -1},
        {"invoice number", true, [](DeliveryChallan& c) { c.invNo = " "; c.transport.clear(); },
         "Enter invoice No.", "Validation Message", F::InvNo, -1},
        {"transport", true, [](DeliveryChallan& c) { c.transport.clear(); c.vehicleNo.clear(); },
         "Enter Transport name.", "Validation Message", F::Transport, -1},
        {"vehicle before LR", true, [](DeliveryChallan& c) { c.vehicleNo.clear(); c.lrNo.clear(); },
         "Enter Vehicle No.", "Validation Message", F::VehicleNo, -1},
        {"LR before narration", true, [](DeliveryChallan& c) { c.lrNo.clear(); c.remark.clear(); },
         "Enter LR No.", "Validation Message", F::LRNo, -1},
        {"narration before lines", true, [](DeliveryChallan& c) { c.remark = " "; c.lines.clear(); },
         "Enter document remark.", "Validation Message", F::Remark, -1},
        {"optional fields free when not strict", false,
         [](DeliveryChallan& c) { c.jobWork.clear(); c.remark.clear(); c.lines[0].packId = 0; }, nullptr, nullptr,
         F::None, -1},
        {"no lines: its net is 0 first", false, [](DeliveryChallan& c) { c.lines.clear(); },
         "Net Amount can not be zero.", "Validation Message", F::Grid, -1},
        {"amount of the second line", false, [](DeliveryChallan& c) { c.lines[1].amount = 0; },
         "Amount can not be zero.", "Validation Message", F::Grid, 1},
        {"amount before packing on the same line", true,
         [](DeliveryChallan& c) { c.lines[0].amount = 0; c.lines[0].packNos = 0; },
         "Amount can not be zero.", "Validation Message", F::Grid, 0},
        {"first faulty line wins", true, [](DeliveryChallan& c) { c.lines[0].unitId = 0; c.lines[1].amount = 0; },
         "Enter Unit of the product.", "Validation Message", F::Grid, 0},
        {"packing count", true, [](DeliveryChallan& c) { c.lines[1].packNos = 0; c.lines[1].packId = 0; },
         "Enter Packing Nos.", "Validation Message", F::Grid, 1},
        {"packing method before unit", true, [](DeliveryChallan& c) { c.lines[1].packId = 0; c.lines[1].unitId = 0; },
         "Enter Packing Method.", "Validation Message", F::Grid, 1},
        {"a number of 19 digits does not fit", false, [](DeliveryChallan& c) { c.docNo = "9999999999999999999"; },
         "The document number is too large: it may have at most 18 digits.", "Validation Message", F::DocNo, -1},
        {"a number of 18 digits fits", false, [](DeliveryChallan& c) { c.docNo = "999999999999999999"; }, nullptr,
         nullptr, F::None, -1},
        {"a line figure beyond the bound", false,
         [](DeliveryChallan& c) { c.lines[1].qty = 1e12; },
         "The totals of this document are too large to be saved.", "Validation Message", F::Grid, 1},
        {"lines below the bound whose net reaches it", false,
         [](DeliveryChallan& c) { c.lines = {lineOf(1, 600000000000), lineOf(1, 400000000000)}; },
         "The totals of this document are too large to be saved.", "Validation Message", F::Grid, -1},
        {"net that shows as zero", false,
         [](DeliveryChallan& c) { c.lines.resize(1); c.lines[0].amount = 0.004; },
         "Net Amount can not be zero.", "Validation Message", F::Grid, -1},
    };
    // Header and whole-document faults report line -1. In the net-bound case, 6e11 + 4e11 = 1e12
    // is reached with no single line beyond the bound. A net of 0.004 counts as zero.
    for (const auto& c : cases) {
        DeliveryChallan ch = validChallan();
        c.breakIt(ch);
        const ChallanCheck r = ValidateChallan(ch, c.strict);
        if (!c.message) {
            EXPECT_TRUE(r.ok) << c.name << ": " << r.notice.text.toStdString();
            continue;
        }
        ASSERT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.notice.text, c.message) << c.name;
        EXPECT_EQ(r.notice.title, c.title) << c.name;
        EXPECT_EQ(r.notice.icon, prompt::Icon::Information) << c.name;
        EXPECT_EQ(r.field, c.field) << c.name;
        EXPECT_EQ(r.lineIndex, c.line) << c.name;
    }
}

} // namespace
