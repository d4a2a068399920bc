// Load from Link on the challan window, and the shared dialogs the window reaches by default.

#include "DC164Fixture.h"

#include "LinkPosting.h"

#include <QPlainTextEdit>
#include <QTimer>

namespace {

class DC164LinkTest : public DC164Test {
protected:
    // Sales order SO/7 of party 31 for customer 33, offered under definition 1 (order to challan).
    long addOrder()
    {
        gcnYear->execute("INSERT INTO SPOrd (SPOrdId, DocPref, DocNo, NewId, OldId, DocId, DocDate, ActId, CNTId, "
                         "IdMark1, IdMark2, SttsId) VALUES (70, 'SO', 7, ?, ?, 1, ?, 31, 33, 'Turning', 'Blue', '1')",
                         {gNewId, gOldId, gFrDt.addDays(3)});
        db::Transaction t(*gcnYear);
        LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 1);
        LinkDocument d;
        d.docType = DocTypeOrder;
        d.trnId = 70;
        d.docId = 1;
        d.docPref = QStringLiteral("SO");
        d.docNo = 7;
        d.docDate = gFrDt.addDays(3);
        d.grpId = 4;
        d.actId = 31;
        d.docAmt = 950;
        lp.writeOffers(d, {1});
        lp.addOfferedLine({1, 1, 10, 95, QString()});
        lp.addOfferedLine({2, 3, 4, 0, QString()});
        t.commit();
        offer = lp.offerIds().at(0);
        return offer;
    }

    // The selection closed with Done hands over `rows`; closed with Close (`done` false) it hands
    // over nothing.
    void fakeSelection(std::vector<SelectedPendingLine> rows, long definition = 1, bool done = true)
    {
        DocumentServices().pickLinkDefinition = [this, definition](QWidget*, const QString& type, int docId) {
            pickedFor = {type, docId};
            return definition;
        };
        DocumentServices().selectPendingLines = [this, rows, done](QWidget*, long def, long party, const QDate&,
                                                                   PendingLineReceiver* receiver) {
            selectedWith = {def, party};
            if (done)
                receiver->ShowGrid(rows);
            return done;
        };
    }

    long offer = 0;
    std::pair<QString, int> pickedFor;
    std::pair<long, long> selectedWith;
};

TEST_F(DC164LinkTest, LinesFromASalesOrderMakeALinkedChallan)
{
    addOrder();
    fakeSelection({{1, 10, 95, 11, offer, 1}, {3, 4, 0, 12, offer, 2}});
    open();
    startNew();

    // No party yet.
    QTest::mouseClick(w->CmdLink, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Select name of Party."));
    EXPECT_EQ(focused(), w->TxtParty);

    typeEnter(QStringLiteral("P001"));
    QTest::mouseClick(w->CmdLink, Qt::LeftButton);
    EXPECT_EQ(pickedFor, std::make_pair(QStringLiteral("1"), 164));
    EXPECT_EQ(selectedWith, std::make_pair(1L, 31L));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Delivery Challan  (Linked)"));
    EXPECT_EQ(w->sttsId(), kSttsIdLinked);
    EXPECT_FALSE(w->TxtParty->isEnabled());
    EXPECT_FALSE(w->CboParty->isEnabled());
    EXPECT_FALSE(w->DTPDate->isEnabled());
    EXPECT_FALSE(w->CmdSelComp->isEnabled());
    EXPECT_EQ(focused(), w->TxtCustomer);

    // The order's references and customer come into the header.
    EXPECT_EQ(w->TxtOrderNo->text(), QStringLiteral("SO7"));
    EXPECT_EQ(w->DTPOrderDate->date(), gFrDt.addDays(3));
    EXPECT_EQ(w->TxtCustomer->text(), QStringLiteral("P003"));
    EXPECT_EQ(w->TxtJW->text(), QStringLiteral("Turning"));
    EXPECT_EQ(w->TxtColor->text(), QStringLiteral("Blue"));

    // A line without a rate comes with rate 1.
    ASSERT_EQ(w->Fg->rows(), 4);
    EXPECT_EQ(w->Fg->text(2, frmDC164::ColRate), QStringLiteral("1.00"));
    EXPECT_EQ(w->Fg->text(2, frmDC164::ColAmount), QStringLiteral("4.00"));
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("954.00"));

    // The balance bounds the quantity; code, name and amount stay shut; the rate asks the password.
    typeCell(1, frmDC164::ColQty, QStringLiteral("10.5"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("Quantity can not more than balance quantity."));
    w->Fg->textEditor()->setText(QStringLiteral("8"));
    enter();
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColAmount), QStringLiteral("760.00"));
    for (int col : {frmDC164::ColCode, frmDC164::ColName, frmDC164::ColAmount}) {
        typeCell(1, col, QStringLiteral("5"), false);
        EXPECT_EQ(w->Fg->openEditor(), nullptr) << col;
    }
    passwordOk = false;
    typeCell(1, frmDC164::ColRate, QStringLiteral("9"), false);
    EXPECT_EQ(w->Fg->openEditor(), nullptr);
    EXPECT_EQ(passwordAsks, 1);
    passwordOk = true;
    typeCell(1, frmDC164::ColRate, QStringLiteral("99"));
    EXPECT_EQ(passwordAsks, 2);
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColRate), QStringLiteral("99.00"));

    // A changed rate needs a remark before the row can be left.
    focus(w->Fg);
    w->Fg->moveTo(1, frmDC164::ColQty);
    QTest::keyClick(w->Fg, Qt::Key_Down);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please enter the remark."));
    EXPECT_EQ(w->Fg->row(), 1);
    typeCell(1, frmDC164::ColRemark, QStringLiteral("revised"));

    const DeliveryChallan c = w->challan();
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.customerId, 33);
    EXPECT_EQ(c.agQDefId, 1);
    EXPECT_EQ(c.lines[0].lnkNew1Id, offer);
    EXPECT_EQ(c.lines[0].lnkNew2Id, 11);
    EXPECT_DOUBLE_EQ(c.lines[0].balance, 10);
    EXPECT_DOUBLE_EQ(c.lines[0].baseRate, 95);
    EXPECT_EQ(c.lines[1].baseSrNo, QStringLiteral("2"));

    focus(w->txtRmk);
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(gcnYear->query("SELECT SttsId FROM SP").at(0, 0).toQString(), kSttsIdLinked);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM LnkTrn3").at(0, 0).toInt(), 2);
}

TEST_F(DC164LinkTest, NothingPickedOrNothingTickedLeavesTheChallanAsItWas)
{
    addOrder();
    fakeSelection({}, 0);
    open();
    startNew();
    pickParties();
    typeCell(1, frmDC164::ColCode, QStringLiteral("BR-6305"));
    QTest::mouseClick(w->CmdLink, Qt::LeftButton);
    EXPECT_EQ(w->sttsId(), kSttsIdNormal);
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColCode), QStringLiteral("BR-6305"));
    EXPECT_EQ(focused(), w->TxtCustomer);

    // Done with no line ticked: only the blank row, the header unchanged, not linked.
    fakeSelection({}, 1);
    QTest::mouseClick(w->CmdLink, Qt::LeftButton);
    EXPECT_EQ(w->Fg->rows(), 2);
    EXPECT_EQ(w->sttsId(), kSttsIdNormal);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Delivery Challan"));
    EXPECT_TRUE(w->TxtParty->isEnabled());
}

// A second load on a linked challan under another definition that takes no line: the challan stays
// under the definition its lines came by, so its save draws them from the bases they were offered
// under. Close changes nothing; Done with nothing ticked drops the lines but keeps the header, the
// definition and the link.
TEST_F(DC164LinkTest, ASecondLoadTakingNoLineKeepsTheDefinitionOfTheLines)
{
    addOrder();
    struct Case {
        const char* name;
        bool done;
        size_t linesLeft;
    };
    // Close last: its window is saved below.
    for (const Case& k : {Case{"Done with nothing ticked", true, 0}, Case{"Close", false, 2}}) {
        SCOPED_TRACE(k.name);
        open();
        startNew();
        pickParties();
        prompts.clear();
        fakeSelection({{1, 10, 95, 11, offer, 1}, {3, 4, 0, 12, offer, 2}}, 1);
        QTest::mouseClick(w->CmdLink, Qt::LeftButton);
        ASSERT_EQ(w->challan().agQDefId, 1);

        fakeSelection({}, 2, k.done);
        QTest::mouseClick(w->CmdLink, Qt::LeftButton);
        EXPECT_EQ(selectedWith.first, 2);
        const DeliveryChallan c = w->challan();
        EXPECT_EQ(c.agQDefId, 1);
        EXPECT_EQ(c.lines.size(), k.linesLeft);
        EXPECT_EQ(w->Fg->rows(), static_cast<int>(k.linesLeft) + 2);
        EXPECT_EQ(w->sttsId(), kSttsIdLinked);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Delivery Challan  (Linked)"));
        EXPECT_FALSE(w->TxtParty->isEnabled());
        EXPECT_EQ(w->TxtOrderNo->text(), QStringLiteral("SO7"));
        EXPECT_EQ(w->TxtCustomer->text(), QStringLiteral("P003"));
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    }

    // The lines kept by Close are saved as drawn under their own definition.
    focus(w->txtRmk);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(gcnYear->query("SELECT AgQDefId FROM LnkTrn1 WHERE DocType = '1'").at(0, 0).toInt(), 1);
}

TEST_F(DC164LinkTest, TheRealSearchDialogReturnsThePick)
{
    DocumentServices().searchDocument = saved().searchDocument;
    const long id = storeChallan(QStringLiteral("DC"), 5);
    open();
    // Ok in the dialog at once: the first document.
    QTimer::singleShot(0, [] {
        if (QWidget* dlg = QApplication::activeModalWidget())
            QMetaObject::invokeMethod(dlg, "accept");
    });
    w->SearchDocument();
    EXPECT_EQ(w->lngTrnId(), id);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
}

} // namespace
