// Both invoice windows hold their figures below 1e12: a line whose computed amount would reach it is
// refused at its cell, and an invoice whose lines each fit but whose gross reaches it is refused at
// the save with nothing written.

#include "Sales165Fixture.h"

namespace {

template <typename Window>
class InvoiceFiguresTest : public InvoiceWindowTest<Window> {
protected:
    Window& win() { return *this->w; }
};

using InvoiceWindows = ::testing::Types<frmSales165, frmSales161>;
TYPED_TEST_SUITE(InvoiceFiguresTest, InvoiceWindows);

TYPED_TEST(InvoiceFiguresTest, ALineOrATotalBeyondTheBoundIsRefusedAndNothingIsWritten)
{
    using W = TypeParam;
    this->open();
    this->startNew();
    this->pickParty();
    this->typeInto(this->win().TxtCnge, QStringLiteral("C001"));
    this->typeInto(this->win().TxtCustCode, QStringLiteral("C002"));
    this->typeCell(1, W::ColCode, QStringLiteral("BR-6204"));
    this->typeCell(1, W::ColQty, QStringLiteral("2"));
    ASSERT_EQ(this->cell(1, W::ColAmount), QStringLiteral("180.00"));

    // 2 x 600,000,000,000 is 1.2e12: the rate is refused and the line stays as it was.
    this->prompts.clear();
    this->typeCell(1, W::ColRate, QStringLiteral("600000000000"));
    ASSERT_EQ(this->prompts.shown().size(), 1u);
    EXPECT_EQ(this->prompts.last().text, QStringLiteral("The value is too large."));
    EXPECT_EQ(this->cell(1, W::ColRate), QStringLiteral("90.00"));
    EXPECT_EQ(this->cell(1, W::ColAmount), QStringLiteral("180.00"));
    EXPECT_LT(this->win().LblNet->text().toDouble(), 1000);
    this->win().Fg->hideEditors();

    // Two lines that fit, 800,000,000,000 and 300,000,000,000: their gross does not.
    this->typeCell(1, W::ColRate, QStringLiteral("400000000000"));
    this->typeCell(2, W::ColCode, QStringLiteral("SH-25"));
    this->typeCell(2, W::ColRate, QStringLiteral("300000000000"));
    EXPECT_EQ(this->cell(1, W::ColAmount), QStringLiteral("800000000000.00"));
    EXPECT_EQ(this->cell(2, W::ColAmount), QStringLiteral("300000000000.00"));
    this->prompts.clear();
    QTest::mouseClick(this->win().cmdSave, Qt::LeftButton);
    ASSERT_FALSE(this->prompts.empty());
    EXPECT_EQ(this->prompts.last().text, QStringLiteral("The totals of this document are too large to be saved."));
    EXPECT_EQ(this->win().mode(), DocumentWindow::Mode::New) << "the window keeps what was entered";
    EXPECT_EQ(this->count("SELECT count(*) FROM SP"), 0);
    EXPECT_EQ(this->count("SELECT count(*) FROM SPDet"), 0);
}

} // namespace
