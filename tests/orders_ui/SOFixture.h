#pragma once

// The sales order window on the demo company, driven the way a clerk drives it: keys into the
// focused control, Enter to move on, keys on grid cells to open the floating editors. The services
// the window reaches in other parts (search, password, account master, link dialogs, print) are
// answered here.

#include "DocumentWindow.h"
#include "Globals.h"
#include "OrderStore.h"
#include "../orders/StoredOrder.h"
#include "PrintHandOffs.h"
#include "TestSupport.h"
#include "WindowKeys.h"
#include "frmSO.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <ostream>
#include "QtPrinters.h"

class SOTest : public ProgramFolderTest, public WindowKeys {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCurrentYearForWindows();
        saved_ = DocumentServices();
        printed.install();
        savedOrder_ = OrderServices();
        OrderServices().searchOrder = [this](QWidget*) {
            searchedKind = gCallDocId;
            gPickedId = searchAnswer;
            return searchAnswer;
        };
        DocumentServices().checkEditDelPassword = [this](QWidget*) {
            ++passwordAsks;
            return passwordOk;
        };
        DocumentServices().pickLinkDefinition = [this](QWidget*, const QString& type, int docId) {
            pickedFor = {type, docId};
            return pickDefinition;
        };
        DocumentServices().selectPendingLines = [this](QWidget*, long def, long party, const QDate&,
                                                       PendingLineReceiver* receiver) {
            selectedWith = {def, party};
            receiver->ShowGrid(ticked);
            return true;
        };
    }

    void TearDown() override
    {
        w.reset();
        DocumentServices() = saved_;
        OrderServices() = savedOrder_;
        ui::SetDropListsOnFocus(true);
        ProgramFolderTest::TearDown();
    }

    frmSO& open()
    {
        w = std::make_unique<frmSO>();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return *w;
    }

    using WindowKeys::typeCell;
    void typeCell(int row, int col, const QString& text, bool commit = true)
    {
        typeCell(w->fg, row, col, text, commit);
    }

    // Starts a new order the way a clerk does: prefix, Enter, number, Enter, Yes.
    void startNew(const QString& prefix = QStringLiteral("SO"))
    {
        focus(w->TxtDocPrefix);
        w->TxtDocPrefix->clear();
        QTest::keyClicks(w->TxtDocPrefix, prefix);
        enter();
        prompts.answer(prompt::Answer::Yes);
        enter();
    }

    // Party and customer by code.
    void pickParties(const QString& party = QStringLiteral("P001"), const QString& customer = QStringLiteral("P002"))
    {
        focus(w->TxtParty);
        typeEnter(party);
        focus(w->TxtCustomer);
        typeEnter(customer);
    }

    QString cell(int row, int col) const { return w->fg->text(row, col); }

    // A stored order: party 31, customer 32, the given (product, qty, rate) lines priced as the
    // grid prices them.
    SavedOrder storeOrder(const QString& prefix, long number, std::vector<OrderLineSpec> lines, bool open = false)
    {
        return StoreOrder(prefix, number, lines, open);
    }

    // Shows the stored order by typing its number.
    void showByNumber(const QString& prefix, long number)
    {
        focus(w->TxtDocPrefix);
        w->TxtDocPrefix->setText(prefix);
        focus(w->TxtDocNo);
        w->TxtDocNo->setText(QString::number(number));
        enter();
    }

    std::unique_ptr<frmSO> w;
    PrintHandOffs printed;
    long searchAnswer = 0;
    int searchedKind = 0;
    bool passwordOk = true;
    int passwordAsks = 0;
    long pickDefinition = 0;
    std::vector<SelectedPendingLine> ticked;
    std::pair<QString, int> pickedFor;
    std::pair<long, long> selectedWith;

private:
    DocWindowServices saved_;
    OrderWindowServices savedOrder_;
};
