// The footer boxes: a rate or a value typed, its partner derived, the net to the rupee; a rate that
// would come from a base of 0; the tax options; the duty rate pushed into the lines; the keys each
// box takes.

#include "Sales165Fixture.h"

#include "Format.h"

#include <QRadioButton>

#include <cmath>

namespace {

class Sales165FooterTest : public Sales165Test {
protected:
    // One line: BR-6204 at the party's 90.00, quantity 10: gross 900.00, excise 144.00 at 16 %,
    // cess 2.88 at 2 %, sub-total II 1046.88, VAT 41.88 at 4 %, net 1089.00 (round-off 0.24).
    void oneLine()
    {
        setNewRes1Flag(8, '0');
        open();
        startNew();
        pickParty();
        typeCell(1, frmSales165::ColCode, QStringLiteral("BR-6204"));
        typeCell(1, frmSales165::ColQty, QStringLiteral("10"));
        ASSERT_EQ(w->LblGross->text(), QStringLiteral("900.00"));
    }

    // Every figure the footer shows is a number.
    void expectFiniteFooter()
    {
        for (QWidget* box : w->findChildren<QWidget*>()) {
            QString text;
            if (auto* e = qobject_cast<QLineEdit*>(box))
                text = e->text();
            else if (auto* l = qobject_cast<QLabel*>(box))
                text = l->text();
            EXPECT_FALSE(text.contains(QStringLiteral("inf"), Qt::CaseInsensitive)) << box->objectName().toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << box->objectName().toStdString();
        }
        const InvoiceFooter f = w->invoice().footer;
        for (double v : {f.discRate, f.discVal, f.packRate, f.packVal, f.cessRate, f.cessVal, f.vatRate, f.vatVal,
                         f.cstRate, f.cstVal, f.surRate, f.surVal, f.net})
            EXPECT_TRUE(std::isfinite(v));
    }
};

TEST_F(Sales165FooterTest, ATypedValueGivesItsRateAndTheNetFollows)
{
    struct Case {
        const char* name;
        QLineEdit* frmSales165::*box;
        QString typed;
        QLineEdit* frmSales165::*partner;
        QString partnerText;
        QString net;
    };
    const std::vector<Case> cases = {
        // 900 less 90 = 810 + 144 + 2.88 = 956.88; VAT 38.28 -> 995.16
        {"discount value", &frmSales165::TxtDiscVal, QStringLiteral("90"), &frmSales165::TxtDiscRate,
         QStringLiteral("10.00"), QStringLiteral("995.00")},
        {"discount rate", &frmSales165::TxtDiscRate, QStringLiteral("10"), &frmSales165::TxtDiscVal,
         QStringLiteral("90.00"), QStringLiteral("995.00")},
        // 1046.88 x 5 % = 52.34
        {"VAT value", &frmSales165::TxtSTaxVal, QStringLiteral("52.34"), &frmSales165::TxtSTaxRate,
         QStringLiteral("5.00"), QStringLiteral("1099.00")},
        // 144 x 5 % = 7.20: sub-total II 1051.20, VAT 42.05
        {"cess value", &frmSales165::TxtETVal, QStringLiteral("7.2"), &frmSales165::TxtETRate,
         QStringLiteral("5.00"), QStringLiteral("1093.00")},
        // 41.88 x 10 % = 4.19
        {"surcharge rate", &frmSales165::txtSurRate, QStringLiteral("10"), &frmSales165::txtSurVal,
         QStringLiteral("4.19"), QStringLiteral("1093.00")},
        {"surcharge value", &frmSales165::txtSurVal, QStringLiteral("4.19"), &frmSales165::txtSurRate,
         QStringLiteral("10.00"), QStringLiteral("1093.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        oneLine();
        ASSERT_EQ(w->LblNet->text(), QStringLiteral("1089.00"));
        ASSERT_EQ(w->TxtRound->text(), QStringLiteral("0.24"));
        QLineEdit* box = (*w).*c.box;
        typeInto(box, c.typed);
        EXPECT_EQ(box->text(), FormatNum(ValNumber(c.typed), 0));   // reformatted on leaving
        EXPECT_EQ(((*w).*c.partner)->text(), c.partnerText);
        EXPECT_EQ(w->LblNet->text(), c.net);
        EXPECT_EQ(w->editedFooterField(), w->invoice().footer.edited);
        w.reset();
    }
}

// A rate from a base of 0 is refused with the engine's message; the box keeps its text and no box
// ever shows an infinite or undefined figure.
TEST_F(Sales165FooterTest, ARateFromABaseOfZeroIsRefusedAndTheBoxKeepsItsText)
{
    setNewRes1Flag(34, '1');   // the "Tax on %" box, empty: VAT on 0 % of sub-total II
    oneLine();
    EXPECT_EQ(w->TxtSTaxVal->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("1047.00"));
    prompts.clear();
    typeInto(w->TxtSTaxVal, QStringLiteral("25"));
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().title, QStringLiteral("Informative message"));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Warning);
    EXPECT_EQ(w->TxtSTaxRate->text(), QStringLiteral("4.00"));
    EXPECT_EQ(w->TxtSTaxVal->text(), QStringLiteral("25.00"));
    expectFiniteFooter();

    // The discount takes the whole gross, then packing charges are typed: their rate has no base.
    typeInto(w->TxtDiscVal, QStringLiteral("900"));
    EXPECT_EQ(w->TxtDiscRate->text(), QStringLiteral("100.00"));
    const QString packRate = w->txtPackRate->text();
    prompts.clear();
    typeInto(w->txtPackVal, QStringLiteral("50"));
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().title, QStringLiteral("Informative message"));
    EXPECT_EQ(w->txtPackRate->text(), packRate);
    expectFiniteFooter();
}

TEST_F(Sales165FooterTest, TaxOptionsFetchTheFirstProductsRateAndClearTheOther)
{
    oneLine();
    prompts.clear();
    QTest::mouseClick(w->optCST, Qt::LeftButton);
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().text, QStringLiteral("By Selecting this option will make TOT & SurCharge zero."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    EXPECT_EQ(w->TxtSTaxRate->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->TxtSTaxVal->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->TxtAORate->text(), QStringLiteral("2.00"));
    EXPECT_EQ(w->TxtAOVal->text(), QStringLiteral("20.94"));   // 1046.88 x 2 %
    EXPECT_EQ(w->txtSurRate->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("1068.00"));

    // While C.S.T. is chosen the VAT rate takes no typing, yet the box is marked as typed in.
    focus(w->TxtSTaxRate);
    QTest::keyClicks(w->TxtSTaxRate, QStringLiteral("9"));
    EXPECT_EQ(w->TxtSTaxRate->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->editedFooterField(), FooterVatRate);
    focus(w->txtSurVal);
    QTest::keyClicks(w->txtSurVal, QStringLiteral("5"));
    EXPECT_EQ(w->txtSurVal->text(), QStringLiteral("0.00"));

    prompts.clear();
    QTest::mouseClick(w->optSTax, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(w->TxtSTaxRate->text(), QStringLiteral("4.00"));
    EXPECT_EQ(w->TxtAORate->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->TxtAOVal->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("1089.00"));
}

TEST_F(Sales165FooterTest, DutyRateTypedGoesIntoEveryLine)
{
    oneLine();
    typeCell(2, frmSales165::ColCode, QStringLiteral("SH-25"));
    typeCell(2, frmSales165::ColQty, QStringLiteral("2"));   // 420.00
    typeInto(w->txtDutyRate, QStringLiteral("10"));
    EXPECT_EQ(w->txtDutyRate->text(), QStringLiteral("10.00"));
    EXPECT_EQ(cell(1, frmSales165::ColExRate), QStringLiteral("10.00"));
    EXPECT_EQ(cell(1, frmSales165::ColDuty), QStringLiteral("90.00"));
    EXPECT_EQ(cell(2, frmSales165::ColExRate), QStringLiteral("10.00"));
    EXPECT_EQ(cell(2, frmSales165::ColDuty), QStringLiteral("42.00"));
    EXPECT_EQ(w->lblExcVal->text(), QStringLiteral("132.00"));
    EXPECT_EQ(w->editedFooterField(), FooterNone);
}

TEST_F(Sales165FooterTest, BoxesTakeTheirKeysAndAKeyRefusedStillMarksTheBox)
{
    oneLine();
    struct Case {
        QLineEdit* frmSales165::*box;
        QString keys;
        QString textAfter;   // typed after the box was emptied
        int marked;          // EditedFooterField afterwards
    };
    const std::vector<Case> cases = {
        {&frmSales165::TxtETRate, QStringLiteral("x"), QString(), FooterCessRate},
        {&frmSales165::TxtETRate, QStringLiteral("1a.5"), QStringLiteral("1.5"), FooterCessRate},
        {&frmSales165::TxtDiscRate, QStringLiteral("-2"), QStringLiteral("2"), FooterDiscRate},
        {&frmSales165::TxtRound, QStringLiteral("-0.4x"), QStringLiteral("-0.4"), FooterDiscRate},
        {&frmSales165::txtDutyRate, QStringLiteral("1q2"), QStringLiteral("12"), FooterNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        QLineEdit* box = (*w).*c.box;
        focus(box);
        box->clear();
        QTest::keyClicks(box, c.keys);
        EXPECT_EQ(box->text(), c.textAfter);
        EXPECT_EQ(w->editedFooterField(), c.marked);
    }
}

} // namespace
