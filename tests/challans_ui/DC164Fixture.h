#pragma once

// The challan window on the demo company, driven the way a clerk drives it: keys into the focused
// control, Enter to move on, keys on grid cells to open the floating editors. The services the
// window reaches in other parts (search, password, account master, print) are answered here.

#include "ChallanStore.h"
#include "DocumentWindow.h"
#include "Globals.h"
#include "ReportRequest.h"
#include "TestSupport.h"
#include "WindowKeys.h"
#include "frmDC164.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include "ui/DatePicker.h"
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <ostream>
#include "QtPrinters.h"

// Readable failures.
class DC164Test : public ProgramFolderTest, public WindowKeys {
protected:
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
            searchedKind = gCallDocId;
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
        DocumentServices().showPrintDialog = &DefaultPrintHandOff;
    }

    void TearDown() override
    {
        w.reset();
        DocumentServices() = saved_;
        report::InstallRunner(nullptr);
        ui::SetDropListsOnFocus(true);
        ProgramFolderTest::TearDown();
    }

    // Year 2 holds today, so a new challan's date needs no moving.
    virtual int yearId() const { return 2; }

    frmDC164& open()
    {
        w = std::make_unique<frmDC164>();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return *w;
    }


    using WindowKeys::typeCell;
    void typeCell(int row, int col, const QString& text, bool commit = true)
    {
        typeCell(w->Fg, row, col, text, commit);
    }

    // Starts a new challan the way a clerk does: prefix, Enter, number, Enter, Yes.
    void startNew(const QString& prefix = QStringLiteral("DC"))
    {
        focus(w->TxtDocPrefix);
        QTest::keyClicks(w->TxtDocPrefix, prefix);
        enter();
        prompts.answer(prompt::Answer::Yes);
        enter();
    }

    // Party and customer by code, Enter through the boxes.
    void pickParties(const QString& party = QStringLiteral("P001"), const QString& customer = QStringLiteral("P002"))
    {
        focus(w->TxtParty);
        typeEnter(party);
        enter();  // the party list
        typeEnter(customer);
        enter();  // the customer list
    }

    // Stored challans for browsing and searching: (prefix, number) in the order of their ids.
    long storeChallan(const QString& prefix, long number, int prdId = 1, double qty = 2, double rate = 50)
    {
        DeliveryChallan c;
        c.docPref = prefix;
        c.docNo = QString::number(number);
        c.docDate = gFrDt.addDays(5);
        c.partyId = 31;
        c.customerId = 32;
        ChallanLine l;
        l.srNo = 1;
        l.prdId = prdId;
        l.qty = qty;
        l.rate = rate;
        l.amount = qty * rate;
        l.unitId = 1;
        c.lines.push_back(l);
        ChallanStore store;
        const SaveResult r = store.SaveDocument(c, false);
        EXPECT_TRUE(r.ok());
        return r.saved.spId;
    }

    std::vector<QString> shownTexts() const
    {
        std::vector<QString> out;
        for (const auto& s : prompts.shown())
            out.push_back(s.text);
        return out;
    }

    std::unique_ptr<frmDC164> w;
    report::RecordingReportRunner runner;
    long searchAnswer = 0;
    int searches = 0;
    int searchedKind = 0;
    bool passwordOk = true;
    int passwordAsks = 0;
    QString addedName, addedGroup;
    std::function<long(const QString&)> addAccount;

    // The services as the program has them.
    const DocWindowServices& saved() const { return saved_; }

private:
    DocWindowServices saved_;
};
