// Both invoice windows take the customer a challan loaded by its number brings (often a party, which
// the customer's rule refuses when typed): leaving its code box or its name list asks nothing and
// keeps it; the rule judges only what the clerk types, and the save stores the loaded customer.

#include "Sales165Fixture.h"

#include "../invoices/InvoiceRows.h"

#include "ui/Controls.h"
#include "ui/FormKeys.h"

#include <QComboBox>

namespace {

template <typename Window>
class LoadedAccountsTest : public InvoiceWindowTest<Window> {
protected:
    // A new invoice of party P001, filled by its number from challan DC/12, whose customer is 33,
    // a party.
    void loadChallan()
    {
        invoicerows::SpHeader h;
        h.no = 12;
        h.date = gFrDt.addDays(5);
        h.party = 31;
        h.customer = 33;
        invoicerows::addSp(*gcnYear, 60, 2, h, {{1, 10, 95}});
        this->open();
        this->startNew();
        this->pickParty();
        this->typeInto(this->w->TxtCnge, QStringLiteral("C001"));
        this->typeInto(this->w->TxtDCNo, QStringLiteral("DC/12"));
        ASSERT_EQ(ui::TagId(this->w->TxtCustCode), 33);
    }
};

using InvoiceWindows = ::testing::Types<frmSales165, frmSales161>;
TYPED_TEST_SUITE(LoadedAccountsTest, InvoiceWindows);

TYPED_TEST(LoadedAccountsTest, ACustomerTheChallanBroughtIsKeptWhenItsBoxesAreLeft)
{
    this->loadChallan();
    const QString code = this->w->TxtCustCode->text();
    const QString name = this->w->CboCustName->currentText();

    // Tab through the code box and the name list: nothing asked, nothing changed.
    this->prompts.clear();
    this->focus(this->w->TxtCustCode);
    QTest::keyClick(this->w->TxtCustCode, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ControlOfFocus(this->focused()), this->w->CboCustName);
    QTest::keyClick(this->focused(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(this->prompts.empty()) << this->prompts.last().text.toStdString();
    EXPECT_NE(ui::ControlOfFocus(this->focused()), this->w->CboCustName);
    EXPECT_EQ(this->w->TxtCustCode->text(), code);
    EXPECT_EQ(this->w->CboCustName->currentText(), name);
    EXPECT_EQ(ui::TagId(this->w->TxtCustCode), 33);

    // The save stores it.
    QTest::mouseClick(this->w->cmdSave, Qt::LeftButton);
    ASSERT_TRUE(this->prompts.empty()) << this->prompts.last().text.toStdString();
    EXPECT_EQ(this->count("SELECT count(*) FROM SP WHERE DocId = ? AND CustId = 33", {this->w->docId()}), 1);
}

TYPED_TEST(LoadedAccountsTest, TheCustomersRuleStillJudgesWhatTheClerkTypes)
{
    this->loadChallan();

    // Another party's code typed over it is refused, as a party typed there always was.
    this->prompts.clear();
    this->typeInto(this->w->TxtCustCode, QStringLiteral("P001"));
    ASSERT_EQ(this->prompts.shown().size(), 1u);
    EXPECT_EQ(this->prompts.last().text, QStringLiteral("There is no customer with this code."));
    EXPECT_EQ(this->focused(), this->w->TxtCustCode);
}

} // namespace
