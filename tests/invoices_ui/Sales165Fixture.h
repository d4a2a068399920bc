#pragma once

// An invoice window (165 or 161) on the demo company, driven the way a clerk drives it: keys into the
// focused control, Enter to move on, keys on grid cells to open the floating editors. The services
// the window reaches in other parts (search, password, account master, print) are answered here.
//
// The demo's parties are all of the party group type, which the consignee and customer look-ups do
// not take; the fixture adds a customers' group with two accounts for them.
//
// Those parties keep bill-wise accounts, so a 165 save shows the adjustment dialog first. The
// fixture answers it as the user would, from inside its modal loop: `billWise.act` (when set) works
// the dialog's controls, then "&Save && Close" is pressed. While it is up no write transaction may
// be open: that is checked on every showing.

#include "DocumentWindow.h"
#include "FrmBilAdjDoc.h"
#include "Globals.h"
#include "ReportRequest.h"
#include "TestSupport.h"
#include "WindowKeys.h"
#include "LibFun01.h"
#include "db/InsertRow.h"
#include "frmSales161.h"
#include "frmSales165.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include "QtPrinters.h"

// Answers the bill-wise adjustment dialog whenever it is shown.
class BillWiseAnswerer : public QObject {
public:
    // What the user does in the dialog before "&Save && Close"; nothing: the proposal is taken.
    std::function<void(FrmBilAdjDoc&)> act;
    int shown = 0;
    // What the dialog showed when it came up, for the checks of a test.
    QString total, adjustedByOthers, available;
    int rows = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* d = qobject_cast<FrmBilAdjDoc*>(watched)) {
                ++shown;
                EXPECT_FALSE(db::AnyTransactionOpen()) << "the adjustment dialog waits inside a write transaction";
                QPointer<FrmBilAdjDoc> dialog(d);
                QTimer::singleShot(0, this, [this, dialog] {
                    if (!dialog)
                        return;
                    EXPECT_FALSE(db::AnyTransactionOpen());
                    total = dialog->lblTotal->text();
                    adjustedByOthers = dialog->lblAdjBy->text();
                    available = dialog->lblUnAdjust->text();
                    rows = dialog->Fg->rowCount();
                    if (act)
                        act(*dialog);
                    if (dialog && dialog->isVisible())
                        dialog->CmdSaveClose->click();
                    // A dialog that refused its amounts would hold the test for ever.
                    if (dialog && dialog->isVisible()) {
                        ADD_FAILURE() << "the adjustment dialog refused to close";
                        dialog->done(QDialog::Rejected);
                    }
                });
            }
        return false;
    }
};

template <typename Window>
class InvoiceWindowTest : public ProgramFolderTest, public WindowKeys {
protected:
    // The demo's 165 settings row (document id 161) and company flags, position by position.
    static constexpr const char* kDemoDocSet = "0000000001000111110100000000000000000";

    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(yearId());
        gUserId = 1;
        ui::SetDropListsOnFocus(false);
        report::InstallRunner(&runner);
        saved_ = DocumentServices();
        DocumentServices().searchDocument = [this](QWidget*) {
            ++searches;
            gPickedId = searchAnswer;
            return searchAnswer;
        };
        DocumentServices().checkEditDelPassword = [this](QWidget*) {
            ++passwordAsks;
            return passwordOk;
        };
        DocumentServices().addNewAccount = [this](QWidget*, const QString& name, const QString& group) {
            addedName = name;
            addedGroup = group;
            return addAccount ? addAccount(name) : 0L;
        };
        addCustomers();
        qApp->installEventFilter(&billWise);
    }

    void TearDown() override
    {
        qApp->removeEventFilter(&billWise);
        w.reset();
        DocumentServices() = saved_;
        report::InstallRunner(nullptr);
        ui::SetDropListsOnFocus(true);
        ProgramFolderTest::TearDown();
    }

    // Year 2 holds today, so a new invoice's date needs no moving.
    virtual int yearId() const { return 2; }

    void addCustomers()
    {
        db::Transaction t(*gcnMaster);
        // The demo company has a group of this type already; these two accounts join it.
        ASSERT_EQ(GetFieldValue(*gcnMaster, "SELECT ActGrpType FROM ActGrpMst WHERE ActGrpId = 31").toQString(),
                  QStringLiteral("CUST"));
        db::InsertRow(*gcnMaster, "ActMst", {{"ActId", 41}, {"ActName", "Western Depot"}, {"NewId", 1},
                                            {"ActGrpId", 31}, {"OldId", 1}, {"ActType", "CUST"},
                                            {"ActUsrCode1", "C001"}, {"ActUsrCode2", 0}, {"Mstts", 1}});
        db::InsertRow(*gcnMaster, "ActMst", {{"ActId", 42}, {"ActName", "Eastern Stores"}, {"NewId", 1},
                                            {"ActGrpId", 31}, {"OldId", 1}, {"ActType", "CUST"},
                                            {"ActUsrCode1", "C002"}, {"ActUsrCode2", 0}, {"Mstts", 1}});
        t.commit();
    }

    // Settings of the company, written before the window opens (it reads them once).
    void setDocSet(const QString& set1)
    {
        gcnDocSet->execute("UPDATE DocSet SET Set1 = ? WHERE NewId = 1 AND DocId = 161", {set1});
    }
    // One character of the demo's settings row changed.
    static QString docSetWith(std::initializer_list<std::pair<int, char>> at, QString base = QString::fromLatin1(kDemoDocSet))
    {
        for (const auto& [pos, ch] : at) {
            while (base.size() < pos)
                base += QLatin1Char('0');
            base[pos - 1] = QLatin1Char(ch);
        }
        return base;
    }
    void setNewRes1Flag(int position, char value)
    {
        QString flags = gcnSys->query("SELECT NewRes1 FROM NewMst WHERE NewId = 1").at(0, 0).toQString();
        while (flags.size() < position)
            flags += QLatin1Char('0');
        flags[position - 1] = QLatin1Char(value);
        gcnSys->execute("UPDATE NewMst SET NewRes1 = ? WHERE NewId = 1", {flags});
    }

    Window& open()
    {
        w = std::make_unique<Window>();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return *w;
    }

    void focus(QWidget* c)
    {
        // A list's popup that closed may leave the offscreen platform without an active window.
        if (w && !w->isActiveWindow()) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        }
        c->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }

    // Types into a box (its whole text replaced) and leaves it by Tab, as a clerk does.
    void typeInto(QLineEdit* box, const QString& text)
    {
        focus(box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    // A key on a grid cell opens its editor seeded with the key; the rest goes into the editor and
    // Enter commits it.
    void typeCell(int row, int col, const QString& text, bool commit = true)
    {
        ui::LineGrid* g = w->Fg;
        focus(g);
        g->moveTo(row, col);
        QTest::keyClicks(g, text.left(1));
        QCoreApplication::processEvents();
        if (text.size() > 1 && focused())
            QTest::keyClicks(focused(), text.mid(1));
        if (commit && focused()) {
            QTest::keyClick(focused(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
    }

    QString cell(int row, int col) const { return w->Fg->text(row, col); }

    // Starts a new invoice the way a clerk does: prefix, Enter, number, Enter, Yes.
    void startNew(const QString& prefix = QStringLiteral("INV"))
    {
        focus(w->TxtDocPrefix);
        QTest::keyClicks(w->TxtDocPrefix, prefix);
        enter();
        prompts.answer(prompt::Answer::Yes);
        enter();
    }

    // The party by its code.
    void pickParty(const QString& code = QStringLiteral("P001"))
    {
        typeInto(w->TxtParty, code);
    }

    std::vector<QString> shownTexts() const
    {
        std::vector<QString> out;
        for (const auto& s : prompts.shown())
            out.push_back(s.text);
        return out;
    }

    long long count(const char* sql, const db::Params& params = {}) const
    {
        return gcnYear->query(sql, params).at(0, 0).toInt();
    }

    std::unique_ptr<Window> w;
    BillWiseAnswerer billWise;
    report::RecordingReportRunner runner;
    long searchAnswer = 0;
    int searches = 0;
    bool passwordOk = true;
    int passwordAsks = 0;
    QString addedName, addedGroup;
    std::function<long(const QString&)> addAccount;

private:
    DocWindowServices saved_;
};

using Sales165Test = InvoiceWindowTest<frmSales165>;
using Sales161Test = InvoiceWindowTest<frmSales161>;
