// The checks before saving an invoice, over the plain model: their order, the strict fields that
// apply only where the layout shows them, the line that lacks a product, the date moved into the
// year, and the layout the settings give.

#include "InvoiceLayout.h"
#include "InvoiceValidation.h"
#include "Prompt.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The financial year passed to every check: the complete invoice's date of 10 June 2026 lies
// inside it, while the 2 May 2027 used below lies after kTo and is moved onto it.
const QDate kFrom(2026, 4, 1);
const QDate kTo(2027, 3, 31);

// Every field the strict line checks look at is filled: quantity 2 at 50 gives the amount 100,
// with one package, a packing method and a duty of 16; a product id of 0 is the row left without a
// product, and -1 a challan's summary line.
InvoiceLine productLine(long prdId = 1)
{
    InvoiceLine l;
    l.prdId = prdId;
    l.qty = 2;
    l.rate = 50;
    l.amount = 100;
    l.packNos = 1;
    l.packId = 1;
    l.duty = 16;
    return l;
}

// An invoice that passes every check, strict fields included, with every field shown.
Invoice complete()
{
    // Gross 200 is the two lines' 100 each, and net 232 is that gross plus the 16 % duty rate set
    // below (32).
    Invoice v;
    v.docNo = QStringLiteral("7");
    v.docDate = QDate(2026, 6, 10);
    // The preparation, removal and due dates all equal the document date, so the date checks pass
    // and the due date falls on the invoice date.
    v.issDate = v.remvDate = v.dueDate = v.docDate;
    // Preparation at 10:00 before removal at 10:30; the cases move the preparation time to 11:00
    // to get the time refusal.
    v.issTime = QTime(10, 0);
    v.remvTime = QTime(10, 30);
    v.partyId = 31;
    v.consigneeId = 41;
    v.customerId = 42;
    v.dcNo = QStringLiteral("DC-1");
    v.orderNo = QStringLiteral("PO-1");
    v.jobWork = QStringLiteral("Turning");
    v.color = QStringLiteral("Red");
    v.lrNo = QStringLiteral("LR-1");
    v.chapterHead = QStringLiteral("8482.10");
    v.vehicleNo = QStringLiteral("MH-12");
    v.exGoodId = 1;
    v.remark = QStringLiteral("By road");
    v.lines = {productLine(), productLine(2)};
    v.footer.gross = 200;
    v.footer.net = 232;
    v.footer.dutyRate = 16;
    return v;
}

// With consigneeCustomerRequired at 1 and each show flag at 1, every strict field is on screen;
// the cases set 2 or 0, or the no-excise mode, to hide one.
InvoiceSettings allShown()
{
    InvoiceSettings s;
    s.consigneeCustomerRequired = 1;
    s.showLRFields = s.showOrderFields = s.showJobColourFields = 1;
    s.showDestination = s.showVehicleNo = s.showTransport = 1;
    return s;
}

class ValidationTest : public ::testing::Test {
protected:
    // The invoice is moved into last before ValidateInvoice gets it, so a test can read back the
    // dates the check moved into the year; the caller's copy stays as it was.
    InvoiceCheck check(Invoice v, const InvoiceSettings& s, bool strict, const ConfirmFunction& confirm = {})
    {
        last = std::move(v);
        return ValidateInvoice(last, s, strict, kFrom, kTo, confirm);
    }
    // Keeps the messages shown during a check; the tests read from it whether the year's date
    // message appeared and what it said.
    prompt::ScriptedPrompt prompts;
    Invoice last;
};

struct Case {
    const char* name;
    std::function<void(Invoice&, InvoiceSettings&)> change;
    bool strict;
    QString message;        // empty: the invoice passes
    QString title;
    // The control the check names, which is where the window puts the clerk back.
    InvoiceField field;
    // The index into lines of the line named; -1 when the refusal names no line, and 0 or 1 for
    // the two lines of complete().
    int line = -1;
};

TEST_F(ValidationTest, EachCheckInItsPlaceWithItsMessageAndField)
{
    // Both spellings are expected: which title comes with a refusal depends on the check that made
    // it.
    const QString vm = QStringLiteral("Validation message");
    const QString vM = QStringLiteral("Validation Message");
    // The cases fix the order as well as the messages: the gross comes before the party and the
    // lines, the net and the 1e12 totals bound come before the party, the 19-digit number comes
    // before the strict DC number, and the consignee comes before the customer.
    const std::vector<Case> cases = {
        {"complete", [](Invoice&, InvoiceSettings&) {}, true, {}, {}, InvoiceField::None},
        {"no gross, before anything else",
         [](Invoice& v, InvoiceSettings&) { v.footer.gross = 0; v.partyId = 0; v.lines.clear(); }, true,
         QStringLiteral("Gross amount of bill can not be zero!"), vm, InvoiceField::None},
        {"net taken by the discount", [](Invoice& v, InvoiceSettings&) { v.footer.net = 0; v.partyId = 0; }, false,
         QStringLiteral("Net amount of bill can not be zero!"), vm, InvoiceField::None},
        {"no party", [](Invoice& v, InvoiceSettings&) { v.partyId = 0; v.consigneeId = 0; }, false,
         QStringLiteral("Please select the Account."), vm, InvoiceField::Party},
        {"no consignee when required", [](Invoice& v, InvoiceSettings&) { v.consigneeId = 0; v.customerId = 0; },
         false, QStringLiteral("Please select the Consignee."), vm, InvoiceField::Consignee},
        {"no customer when required", [](Invoice& v, InvoiceSettings&) { v.customerId = 0; }, false,
         QStringLiteral("Please select the Customer."), vm, InvoiceField::Customer},
        {"consignee and customer shown but not required",
         [](Invoice& v, InvoiceSettings& s) { v.consigneeId = v.customerId = 0; s.consigneeCustomerRequired = 2; },
         false, {}, {}, InvoiceField::None},
        {"consignee and customer hidden by the no-excise mode",
         [](Invoice& v, InvoiceSettings& s) { v.consigneeId = v.customerId = 0; s.noExciseMode = true; }, false, {}, {},
         InvoiceField::None},
        {"no number", [](Invoice& v, InvoiceSettings&) { v.docNo.clear(); v.dcNo.clear(); }, true,
         QStringLiteral("Please enter the document number."), vm, InvoiceField::DocNo},
        {"a number of 19 digits, before the optional fields",
         [](Invoice& v, InvoiceSettings&) { v.docNo = QStringLiteral("1000000000000000000"); v.dcNo.clear(); }, true,
         QStringLiteral("The document number is too large: it may have at most 18 digits."), vM,
         InvoiceField::DocNo},
        {"a net at the bound, after the gross and net and before the party",
         [](Invoice& v, InvoiceSettings&) { v.footer.net = 1e12; v.partyId = 0; }, true,
         QStringLiteral("The totals of this document are too large to be saved."), vM, InvoiceField::Grid},
        {"a line quantity beyond the bound", [](Invoice& v, InvoiceSettings&) { v.lines[1].qty = 1e15; }, true,
         QStringLiteral("The totals of this document are too large to be saved."), vM, InvoiceField::Grid},
        {"strict: DC number of blanks", [](Invoice& v, InvoiceSettings&) { v.dcNo = QStringLiteral("  "); }, true,
         QStringLiteral("Enter DC No."), vM, InvoiceField::DCNo},
        {"not strict: nothing optional is asked",
         [](Invoice& v, InvoiceSettings&) {
             // Not strict, so the DC and order numbers, the remark, and the first line's packages
             // and duty may all be empty.
             v.dcNo.clear(); v.orderNo.clear(); v.remark.clear(); v.lines[0].packNos = 0; v.lines[0].duty = 0;
         },
         false, {}, {}, InvoiceField::None},
        {"strict: order number", [](Invoice& v, InvoiceSettings&) { v.orderNo.clear(); }, true,
         QStringLiteral("Enter Order No."), vM, InvoiceField::OrderNo},
        {"strict: a job work of blanks is a job work", [](Invoice& v, InvoiceSettings&) { v.jobWork = QStringLiteral(" "); },
         true, {}, {}, InvoiceField::None},
        {"strict: job work", [](Invoice& v, InvoiceSettings&) { v.jobWork.clear(); }, true,
         QStringLiteral("Enter jobWork Name."), vM, InvoiceField::JobWork},
        {"strict: colour", [](Invoice& v, InvoiceSettings&) { v.color.clear(); }, true,
         QStringLiteral("Enter Color Name."), vM, InvoiceField::Color},
        {"strict: LR number", [](Invoice& v, InvoiceSettings&) { v.lrNo.clear(); }, true,
         QStringLiteral("Enter LR No."), vM, InvoiceField::LRNo},
        {"strict: chapter head", [](Invoice& v, InvoiceSettings&) { v.chapterHead.clear(); }, true,
         QStringLiteral("Enter Chapter Head No."), vM, InvoiceField::ChapterHead},
        {"strict: vehicle", [](Invoice& v, InvoiceSettings&) { v.vehicleNo.clear(); }, true,
         QStringLiteral("Enter Vehicle No."), vM, InvoiceField::VehicleNo},
        {"strict: duty rate", [](Invoice& v, InvoiceSettings&) { v.footer.dutyRate = 0; }, true,
         QStringLiteral("Enter Excise Duty Rate."), vM, InvoiceField::DutyRate},
        {"strict: excisable goods", [](Invoice& v, InvoiceSettings&) { v.exGoodId = 0; }, true,
         QStringLiteral("Select Excisable Goods."), vM, InvoiceField::ExGood},
        {"strict: narration", [](Invoice& v, InvoiceSettings&) { v.remark = QStringLiteral("  "); }, true,
         QStringLiteral("Enter document remark."), vM, InvoiceField::Remark},
        {"no line", [](Invoice& v, InvoiceSettings&) { v.lines.clear(); }, true,
         QStringLiteral("Please select at least one product."), vm, InvoiceField::Grid},
        {"strict: the first failing line is the one named",
         [](Invoice& v, InvoiceSettings&) { v.lines[0].packId = 0; v.lines[1].packNos = 0; }, true,
         QStringLiteral("Enter Packing Method."), vM, InvoiceField::Grid, 0},
        {"strict: packages of the second line", [](Invoice& v, InvoiceSettings&) { v.lines[1].packNos = 0; }, true,
         QStringLiteral("Enter Packing Nos."), vM, InvoiceField::Grid, 1},
        {"strict: a line without duty", [](Invoice& v, InvoiceSettings&) { v.lines[1].duty = 0; }, true,
         QStringLiteral("Enter Excise Rate."), vM, InvoiceField::Grid, 1},
        {"a row left without a product, strict or not", [](Invoice& v, InvoiceSettings&) { v.lines[1].prdId = 0; },
         false, QStringLiteral("Please select the product first."), vm, InvoiceField::Grid, 1},
        {"a challan's summary line is a line", [](Invoice& v, InvoiceSettings&) { v.lines[1].prdId = -1; }, true, {},
         {}, InvoiceField::None},
        {"due date before the invoice date",
         [](Invoice& v, InvoiceSettings&) { v.dueDate = v.docDate.addDays(-1); }, false,
         QStringLiteral("The due date should be greather than or equal to document date"), vm, InvoiceField::DueDate},
        {"due date on the invoice date", [](Invoice&, InvoiceSettings&) {}, false, {}, {}, InvoiceField::None},
        {"invoice prepared another day", [](Invoice& v, InvoiceSettings&) { v.issDate = v.docDate.addDays(1); },
         false, QStringLiteral("Document Date, Invoice Preparation Date, Date of Removal should be same."), vM,
         InvoiceField::IssDate},
        {"removed another day", [](Invoice& v, InvoiceSettings&) { v.remvDate = v.docDate.addDays(1); }, false,
         QStringLiteral("Document Date, Invoice Preparation Date, Date of Removal should be same."), vM,
         InvoiceField::RemDate},
        {"prepared after removal", [](Invoice& v, InvoiceSettings&) { v.issTime = QTime(11, 0); }, false,
         QStringLiteral("Time of invoice can not be greater than time of Removal."), vM, InvoiceField::RemTime},
        {"prepared and removed in the same minute",
         [](Invoice& v, InvoiceSettings&) { v.issTime = QTime(10, 30, 40); v.remvTime = QTime(10, 30, 5); }, false, {},
         {}, InvoiceField::None},
    };
    // Each case starts again from complete() and allShown(), so only the change it makes can bring
    // a refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice v = complete();
        InvoiceSettings s = allShown();
        // The change may touch the settings as well as the invoice, as the consignee cases do with
        // consigneeCustomerRequired or the no-excise mode.
        c.change(v, s);
        const InvoiceCheck r = check(v, s, c.strict);
        // An empty message means the invoice must pass; on a failure, the notice that refused it
        // is printed.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(r.ok) << r.notice.text.toStdString();
            continue;
        }
        // ASSERT returns from the whole test body, so if a refusal is expected and the invoice
        // passes, the cases after it are not run.
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.notice.text, c.message);
        EXPECT_EQ(r.notice.title, c.title);
        EXPECT_EQ(r.field, c.field);
        // Checked on every refusal, so a check that names no line must leave lineIndex at -1.
        EXPECT_EQ(r.lineIndex, c.line);
    }
}

// A strict field the settings hide could never be filled: it refuses nothing.
TEST_F(ValidationTest, StrictChecksSkipWhatTheLayoutHides)
{
    // One hiding setting, the fields it empties, and the message those empty fields bring while
    // they are shown.
    struct Hidden {
        const char* name;
        std::function<void(InvoiceSettings&)> hide;
        std::function<void(Invoice&)> empty;
        QString messageWhenShown;
    };
    const std::vector<Hidden> cases = {
        {"order fields", [](InvoiceSettings& s) { s.showOrderFields = 0; }, [](Invoice& v) { v.orderNo.clear(); },
         QStringLiteral("Enter Order No.")},
        {"job and colour", [](InvoiceSettings& s) { s.showJobColourFields = 0; },
         [](Invoice& v) { v.jobWork.clear(); v.color.clear(); }, QStringLiteral("Enter jobWork Name.")},
        {"LR fields", [](InvoiceSettings& s) { s.showLRFields = 0; }, [](Invoice& v) { v.lrNo.clear(); },
         QStringLiteral("Enter LR No.")},
        {"vehicle", [](InvoiceSettings& s) { s.showVehicleNo = 0; }, [](Invoice& v) { v.vehicleNo.clear(); },
         QStringLiteral("Enter Vehicle No.")},
        {"excise fields and the lines' duty",
         [](InvoiceSettings& s) { s.noExciseMode = true; },
         [](Invoice& v) {
             // Emptying the chapter head, the duty rate, the excisable goods and the first line's
             // duty covers the header and the line excise checks at once.
             v.chapterHead.clear(); v.footer.dutyRate = 0; v.exGoodId = 0; v.lines[0].duty = 0;
             // The preparation date two days after the document date and a removal time before the
             // preparation time also pass once the no-excise mode is set; while the fields are
             // shown, the chapter head refusal comes before these date refusals.
             v.issDate = v.docDate.addDays(2); v.remvTime = QTime(9, 0);
         },
         QStringLiteral("Enter Chapter Head No.")},
    };
    // The same emptied invoice is checked twice, both times strict: with everything shown it must
    // be refused with the message given, and with only that setting hidden it must pass.
    for (const Hidden& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice v = complete();
        c.empty(v);
        InvoiceSettings shown = allShown();
        const InvoiceCheck refused = check(v, shown, true);
        ASSERT_FALSE(refused.ok);
        EXPECT_EQ(refused.notice.text, c.messageWhenShown);
        InvoiceSettings hidden = allShown();
        c.hide(hidden);
        const InvoiceCheck passed = check(v, hidden, true);
        EXPECT_TRUE(passed.ok) << passed.notice.text.toStdString();
    }
}

TEST_F(ValidationTest, TaxOnConfirmationComesAfterTheTotalsAndBeforeTheDateMoves)
{
    InvoiceSettings s = allShown();
    // A value of 1 makes the check ask the confirm function about the tax-on percentage.
    s.confirmTaxOn = 1;
    Invoice v = complete();
    // All four dates go after kTo, so the date routine would move them if the check reached it.
    v.docDate = v.issDate = v.remvDate = v.dueDate = QDate(2027, 5, 2);   // after the year
    v.footer.taxOn = 60;
    v.footer.vatRate = 12.5;
    QString asked;
    // Declined: the check stops with declined set, the date is still 2 May 2027 and no prompt was
    // shown, which shows the question comes before the dates are moved.
    const InvoiceCheck declined = check(v, s, false, [&](const QString& text) {
        asked = text;
        return false;
    });
    EXPECT_FALSE(declined.ok);
    EXPECT_TRUE(declined.declined);
    // The parts are joined by carriage returns; taxOn 60 and the VAT rate 12.5 are printed as
    // given, with no padded decimals.
    EXPECT_EQ(asked, QStringLiteral("You had given tax on 60 % amount,\rAnd tax is 12.5\rDo you want to continue?"));
    EXPECT_EQ(last.docDate, QDate(2027, 5, 2));
    EXPECT_TRUE(prompts.empty());

    // v still holds the May date, because the first check worked on its own copy in last.
    const InvoiceCheck accepted = check(v, s, false, [](const QString&) { return true; });
    EXPECT_TRUE(accepted.ok) << accepted.notice.text.toStdString();
    // Moved to the year's last day with the date routine's own message; the invoice and removal
    // dates follow, so the invoice passes.
    EXPECT_EQ(last.docDate, kTo);
    // The preparation and removal dates move with the document date to 31 March 2027, so the check
    // that they are the same day still passes.
    EXPECT_EQ(last.issDate, kTo);
    EXPECT_EQ(last.remvDate, kTo);
    // One prompt only, with the new date written day-month-year.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Date is after the selected financial year. 31-03-2027 will be assigned."));

    // The text is built from its two figures alone: a taxOn of 0 and a rate of 4 print as "0" and
    // "4".
    EXPECT_EQ(TaxOnConfirmation(0, 4), QStringLiteral("You had given tax on 0 % amount,\rAnd tax is 4\rDo you want to continue?"));
}

// The fixed-layout invoice: its own order, and never its hidden chapter head or excisable goods.
TEST_F(ValidationTest, The161ChecksInTheirOwnOrder)
{
    // The same two titles as in the 165 cases, by the same rule.
    const QString vm = QStringLiteral("Validation message");
    const QString vM = QStringLiteral("Validation Message");
    // Every case starts from the complete invoice marked as a 161 invoice.
    auto fixed = [] {
        Invoice v = complete();
        v.kind = InvoiceKind::Sales161;
        // Never shown on this window, so never filled on a new invoice.
        v.chapterHead.clear();
        v.exGoodId = 0;
        return v;
    };
    // The 161 order differs: the party comes before the gross; the consignee and customer are
    // required even with default settings; the lines come before the gross, and a line's packages
    // before its amount; the gross and net of 0 have their own messages naming the grid; and the
    // net and a 1e12 footer value come before the dates.
    const std::vector<Case> cases = {
        {"complete, strict, without chapter head and excisable goods", [](Invoice&, InvoiceSettings&) {}, true, {}, {},
         InvoiceField::None},
        {"no party comes before a gross of 0", [](Invoice& v, InvoiceSettings&) { v.partyId = 0; v.footer.gross = 0; },
         false, QStringLiteral("Please select the Account."), vm, InvoiceField::Party},
        {"consignee whatever the settings", [](Invoice& v, InvoiceSettings& s) { v.consigneeId = 0; s = {}; }, false,
         QStringLiteral("Please select the Consignee."), vm, InvoiceField::Consignee},
        {"customer whatever the settings", [](Invoice& v, InvoiceSettings& s) { v.customerId = 0; s = {}; }, false,
         QStringLiteral("Please select the Customer."), vm, InvoiceField::Customer},
        {"strict: DC number", [](Invoice& v, InvoiceSettings&) { v.dcNo.clear(); }, true, QStringLiteral("Enter DC No."),
         vM, InvoiceField::DCNo},
        {"strict: duty rate", [](Invoice& v, InvoiceSettings&) { v.footer.dutyRate = 0; }, true,
         QStringLiteral("Enter Excise Duty Rate."), vM, InvoiceField::DutyRate},
        {"a line of no amount, strict or not", [](Invoice& v, InvoiceSettings&) { v.lines[1].amount = 0; }, false,
         QStringLiteral("Total Amount can not be zero."), vM, InvoiceField::Grid, 1},
        {"strict: packages before the amount",
         [](Invoice& v, InvoiceSettings&) { v.lines[1].amount = 0; v.lines[1].packNos = 0; }, true,
         QStringLiteral("Enter Packing Nos."), vM, InvoiceField::Grid, 1},
        {"gross of 0 after the lines", [](Invoice& v, InvoiceSettings&) { v.footer.gross = 0; v.footer.net = 0; },
         false, QStringLiteral("The gross value of voucher is zero."), vm, InvoiceField::Grid},
        {"net of 0", [](Invoice& v, InvoiceSettings&) { v.footer.net = 0; }, false,
         QStringLiteral("The net value is zero."), vm, InvoiceField::Grid},
        {"net checked before the dates",
         [](Invoice& v, InvoiceSettings&) { v.footer.net = 0; v.issDate = v.docDate.addDays(1); }, false,
         QStringLiteral("The net value is zero."), vm, InvoiceField::Grid},
        {"a number of 20 digits after its own check",
         [](Invoice& v, InvoiceSettings&) { v.docNo = QStringLiteral("99999999999999999999"); v.dcNo.clear(); }, true,
         QStringLiteral("The document number is too large: it may have at most 18 digits."), vM,
         InvoiceField::DocNo},
        {"a footer value at the bound after the net, before the dates",
         [](Invoice& v, InvoiceSettings&) { v.footer.discVal = 1e12; v.issDate = v.docDate.addDays(1); }, false,
         QStringLiteral("The totals of this document are too large to be saved."), vM, InvoiceField::Grid},
        {"dates as on 165", [](Invoice& v, InvoiceSettings&) { v.remvDate = v.docDate.addDays(1); }, false,
         QStringLiteral("Document Date, Invoice Preparation Date, Date of Removal should be same."), vM,
         InvoiceField::RemDate},
    };
    // The same loop as the 165 cases, over invoices from fixed() in place of complete().
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice v = fixed();
        InvoiceSettings s = allShown();
        c.change(v, s);
        const InvoiceCheck r = check(v, s, c.strict);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(r.ok) << r.notice.text.toStdString();
            continue;
        }
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.notice.text, c.message);
        EXPECT_EQ(r.notice.title, c.title);
        EXPECT_EQ(r.field, c.field);
        EXPECT_EQ(r.lineIndex, c.line);
    }

    // The date goes into the year first of all, and no tax-on confirmation is asked.
    InvoiceSettings s = allShown();
    // Set only to show that the 161 invoice never asks the tax-on question.
    s.confirmTaxOn = 1;
    Invoice late = fixed();
    // With no party the check is refused at the party, which lets the test show that the date is
    // moved even when the check then fails.
    late.partyId = 0;
    late.docDate = late.issDate = late.remvDate = QDate(2027, 5, 2);
    bool asked = false;
    // The lambda sets asked and returns true, so it records any question without declining it.
    const InvoiceCheck r = check(late, s, false, [&](const QString&) { return asked = true; });
    EXPECT_FALSE(asked);
    EXPECT_EQ(r.notice.text, QStringLiteral("Please select the Account."));
    // The date was moved to kTo although the check failed at the party, so on 161 the year's date
    // move comes before every other check.
    EXPECT_EQ(last.docDate, kTo);
    // The same single prompt, worded and dated as in the 165 test.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Date is after the selected financial year. 31-03-2027 will be assigned."));
}

// LayoutFor turns the settings into which parts of the window are shown; each row begins from a
// default InvoiceSettings.
TEST(InvoiceLayoutTest, SettingsShowAndHideTheFields)
{
    struct Row {
        const char* name;
        std::function<void(InvoiceSettings&)> set;
        bool consigneeCustomer, address, excise, taxOn, lr, order, addColumn;
    };
    // Default settings hide the consignee and customer but show the party's address and the excise
    // fields. Setting consigneeCustomerRequired to 1 or 2 shows the consignee and customer and
    // hides the address, the no-excise mode hides all three, and a show flag takes effect only at
    // 1.
    const std::vector<Row> rows = {
        {"no settings row: the leanest layout", [](InvoiceSettings&) {}, false, true, true, false, false, false, false},
        {"consignee and customer asked for", [](InvoiceSettings& s) { s.consigneeCustomerRequired = 1; }, true, false,
         true, false, false, false, false},
        {"shown, not required", [](InvoiceSettings& s) { s.consigneeCustomerRequired = 2; }, true, false, true, false,
         false, false, false},
        {"no excise hides them and the address too",
         [](InvoiceSettings& s) { s.consigneeCustomerRequired = 1; s.noExciseMode = true; }, false, false, false, false,
         false, false, false},
        {"tax-on box for 1 only", [](InvoiceSettings& s) { s.showTaxOn = 2; }, false, true, true, false, false, false,
         false},
        {"tax-on box", [](InvoiceSettings& s) { s.showTaxOn = 1; }, false, true, true, true, false, false, false},
        {"LR and order", [](InvoiceSettings& s) { s.showLRFields = 1; s.showOrderFields = 1; }, false, true, true,
         false, true, true, false},
        {"a digit other than 1 hides", [](InvoiceSettings& s) { s.showLRFields = 2; s.showAddColumn = 2; }, false,
         true, true, false, false, false, false},
        {"additional column", [](InvoiceSettings& s) { s.showAddColumn = 1; }, false, true, true, false, false, false,
         true},
    };
    // Each row is applied to fresh default settings, so the rows do not carry over into one
    // another.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        InvoiceSettings s;
        r.set(s);
        // Only LayoutFor is called here; no window is built.
        const InvoiceLayout l = LayoutFor(s);
        EXPECT_EQ(l.consigneeCustomer, r.consigneeCustomer);
        EXPECT_EQ(l.partyAddress, r.address);
        EXPECT_EQ(l.excise, r.excise);
        EXPECT_EQ(l.taxOnBox, r.taxOn);
        EXPECT_EQ(l.lr, r.lr);
        EXPECT_EQ(l.order, r.order);
        EXPECT_EQ(l.addColumn, r.addColumn);
    }
    // The two column headers are the caption trimmed of its blanks with "%" or " Val" added: an
    // empty caption gives "%" and " Val", and " Freight   " gives "Freight%" and "Freight Val".
    InvoiceSettings s;
    EXPECT_EQ(AddColumnRateHeader(s), QStringLiteral("%"));
    EXPECT_EQ(AddColumnValueHeader(s), QStringLiteral(" Val"));
    s.addColumnCaption = QStringLiteral(" Freight   ");
    EXPECT_EQ(AddColumnRateHeader(s), QStringLiteral("Freight%"));
    EXPECT_EQ(AddColumnValueHeader(s), QStringLiteral("Freight Val"));
}

} // namespace
