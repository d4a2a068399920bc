// Every document kind saved from two program processes at once, and from a process killed in the
// middle of its saves: nothing is lost, nothing is left half, nothing of two saves is mixed, and
// what entry checked against other documents still holds when several clerks save at once.

#include "DocumentKinds.h"

#include "Globals.h"

namespace {

// The table of document kinds.
using DocumentKinds = ::testing::Types<ChallanRow, Sales165Row, Sales165PostingsRow, Sales161Row, OrderRow,
                                       AmendmentRow, ScheduleRow>;

template <class Row>
class DocumentProcesses : public Row {};

TYPED_TEST_SUITE(DocumentProcesses, DocumentKinds);

TYPED_TEST(DocumentProcesses, TwoProcessesSavingAtOnceLoseNothing)
{
    constexpr int kPerProcess = 15;
    constexpr int kLines = 3;
    // Every document is typed with number 1: from the second save on, the number is taken meanwhile.
    const processes::SaveOne save = this->prepare(kLines, kPerProcess);
    ASSERT_FALSE(this->HasFatalFailure());
    const processes::FailedSaves failed = processes::RunTwoProcesses(save, kPerProcess);
    EXPECT_EQ(failed.here, 0) << "saves that failed in this process";
    EXPECT_EQ(failed.there, 0) << "saves that failed in the other process";
    ASSERT_FALSE(this->HasFailure());

    EXPECT_EQ(this->expectWhole(*gcnYear, kLines), 2 * kPerProcess);
    this->expectApart(*gcnYear, kPerProcess, kLines);
}

TYPED_TEST(DocumentProcesses, KilledInTheMiddleOfASaveLeavesTheFileAsBefore)
{
    constexpr int kLines = TypeParam::kKillLines;
    const processes::SaveOne save = this->prepare(kLines, 0);
    ASSERT_FALSE(this->HasFatalFailure());
    const long long saved = processes::KillInTheMiddleOfSaves(
        save, TypeParam::kKill, [this](db::Connection& cn) { return this->expectWhole(cn, kLines); });
    EXPECT_GT(saved, 0);
}

// The kinds drawn line by line from a base offer.
using DrawingKinds = ::testing::Types<ChallanRow, Sales165Row, Sales161Row>;

template <class Row>
class DrawingProcesses : public Row {};

TYPED_TEST_SUITE(DrawingProcesses, DrawingKinds);

TYPED_TEST(DrawingProcesses, SavesAtOnceNeverDrawBeyondTheBalance)
{
    // Both clerks were shown a balance of 20 of each product; between them they try to take 30.
    constexpr int kPerProcess = 15;
    constexpr int kLines = 3;
    constexpr int kBalance = 20;
    const processes::SaveOne save = this->prepareDraws(kLines, kBalance);
    ASSERT_FALSE(this->HasFatalFailure());
    const processes::FailedSaves failed = processes::RunTwoProcesses(save, kPerProcess);
    ASSERT_FALSE(this->HasFailure());

    // Twenty saves took the balance whole; every later one was refused and left nothing behind.
    EXPECT_EQ(failed.here + failed.there, 2 * kPerProcess - kBalance);
    EXPECT_EQ(this->expectWhole(*gcnYear, kLines), kBalance);
    for (long prdId = 1; prdId <= kLines; ++prdId)
        EXPECT_DOUBLE_EQ(this->balanceLeft(prdId), 0) << "product " << prdId;

    // One more is refused with entry's message, and nothing of it stays.
    this->prompts.clear();
    EXPECT_TRUE(this->savedOnceMoreRefused());
    ASSERT_EQ(this->prompts.shown().size(), 1u);
    EXPECT_EQ(this->prompts.last().text, QStringLiteral("Quantity can not more than balance quantity."));
    EXPECT_EQ(this->expectWhole(*gcnYear, kLines), kBalance);
}

// The excise invoices, each of which may bill a challan by its number.
using InvoiceKinds = ::testing::Types<Sales165Row, Sales161Row>;

template <class Row>
class InvoiceProcesses : public Row {};

TYPED_TEST_SUITE(InvoiceProcesses, InvoiceKinds);

TYPED_TEST(InvoiceProcesses, AChallanIsBilledByItsNumberOnceWhateverTheSavesAtOnce)
{
    // Challan DC/9, typed into the DC box of an invoice in two programs at once.
    constexpr int kPerProcess = 4;
    const processes::SaveOne save = this->prepareBillingChallan();
    ASSERT_FALSE(this->HasFatalFailure());
    const processes::FailedSaves failed = processes::RunTwoProcesses(save, kPerProcess);
    ASSERT_FALSE(this->HasFailure());

    EXPECT_EQ(failed.here + failed.there, 2 * kPerProcess - 1);
    EXPECT_EQ(this->invoicesBillingTheChallan(), 1);
    EXPECT_EQ(processes::Count(*gcnYear, "SELECT count(*) FROM SP WHERE DocId IN (165, 161)"), 1);
    this->prompts.clear();
    EXPECT_TRUE(this->savedOnceMoreRefused());
    ASSERT_EQ(this->prompts.shown().size(), 1u);
    EXPECT_EQ(this->prompts.last().text, QStringLiteral("For this DC, Sales invoice is already prepared."));
    // Nor does the other excise invoice bill it: a challan is billed once, whichever kind bills it.
    this->prompts.clear();
    EXPECT_FALSE(this->billChallanUnderTheOtherKind());
    ASSERT_EQ(this->prompts.shown().size(), 1u);
    EXPECT_EQ(this->prompts.last().text, QStringLiteral("For this DC, Sales invoice is already prepared."));
    EXPECT_EQ(processes::Count(*gcnYear, "SELECT count(*) FROM SP WHERE DocId IN (165, 161)"), 1);
}

// A challan open for edit in one program while another program saves an invoice billing it by its
// number: the edit's save asks again inside its transaction and is refused, and the challan stays as
// the invoice bills it. Once the invoice is deleted, the same edit is saved.
TYPED_TEST(InvoiceProcesses, AChallanBilledWhileOpenForEditElsewhereKeepsWhatTheInvoiceBills)
{
    const long challanId = this->saveChallanToBill();
    ASSERT_FALSE(this->HasFatalFailure());
    DeliveryChallan edit;
    {
        // Edit pressed: nothing bills the challan yet. (The store's connections go before the fork.)
        ChallanStore store;
        edit = *store.LoadChallan(challanId);
        ASSERT_TRUE(store.EditDocumentGuard(edit).allowed());
    }
    edit.partyId = 33;
    edit.lines.at(0).qty = 5;

    ASSERT_TRUE(processes::SaveInAnotherProcess(this->billingChallan(challanId)));
    const long invoiceId = processes::Count(*gcnYear, "SELECT SPId FROM SP WHERE DCGRN = ?", {challanId});
    const auto stored = [&] {
        return gcnYear->query("SELECT Act1Id, (SELECT Qty FROM SPDet WHERE SPId = ?) FROM SP WHERE SPId = ?",
                              {challanId, challanId});
    };

    this->prompts.clear();
    const SaveResult refused = ChallanStore().SaveDocument(edit, false);
    EXPECT_EQ(refused.status, SaveResult::Status::Refused);
    ASSERT_EQ(this->prompts.shown().size(), 1u);
    EXPECT_EQ(this->prompts.last().text, QStringLiteral("Can't Edit. Sales invoice is prepared from this DC."));
    EXPECT_EQ(stored().at(0, 0).toInt(), 31);
    EXPECT_DOUBLE_EQ(stored().at(0, 1).toDouble(), 4);

    ASSERT_TRUE(InvoiceStore().DeleteDocument(invoiceId));
    EXPECT_TRUE(ChallanStore().SaveDocument(edit, false).ok());
    EXPECT_EQ(stored().at(0, 0).toInt(), 33);
    EXPECT_DOUBLE_EQ(stored().at(0, 1).toDouble(), 5);
}

// A challan deleted by one clerk while another bills it by its number: whichever save comes first,
// the other is refused, and no invoice is left billing a challan that is gone.
TYPED_TEST(InvoiceProcesses, AChallanIsNeverDeletedUnderTheInvoiceBillingItNorBilledOnceDeleted)
{
    constexpr int kPerProcess = 4;
    const processes::SaveOne save = this->prepareDeletingTheBilledChallan();
    ASSERT_FALSE(this->HasFatalFailure());
    const processes::FailedSaves failed = processes::RunTwoProcesses(save, kPerProcess);
    ASSERT_FALSE(this->HasFailure());

    const bool stands = this->billedChallanStands();
    EXPECT_EQ(this->invoicesBillingTheChallan(), stands ? 1 : 0);
    // Either the delete was refused and one invoice billed the challan, or every invoice was refused.
    EXPECT_EQ(failed.here, stands ? 1 : 0);
    EXPECT_EQ(failed.there, stands ? kPerProcess - 1 : kPerProcess);
}

} // namespace
