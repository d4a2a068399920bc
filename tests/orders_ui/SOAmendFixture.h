#pragma once

// The order amendment window on the demo company, driven the way a clerk drives it: keys into the
// focused control, Enter to move on, keys on grid cells to open the floating editors. The order and
// amendment searches, the password and the print hook are answered here.

#include "DocumentWindow.h"
#include "Globals.h"
#include "LinkPosting.h"
#include "OrderStore.h"
#include "../orders/StoredOrder.h"
#include "PrintHandOffs.h"
#include "TestSupport.h"
#include "WindowKeys.h"
#include "frmSOAmend.h"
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
#include <tuple>
#include "QtPrinters.h"

class SOAmendTest : public ProgramFolderTest, public WindowKeys {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCurrentYearForWindows();
        saved_ = DocumentServices();
        printed.install();
        savedAmend_ = AmendmentServices();
        AmendmentServices().searchOrder = [this](QWidget*) {
            searchedOrderKind = gCallDocId;
            gPickedId = orderAnswer;
            return orderAnswer;
        };
        AmendmentServices().searchAmendment = [this](QWidget*) {
            searchedAmendmentKind = gCallDocId;
            gPickedId = amendmentAnswer;
            return amendmentAnswer;
        };
        DocumentServices().checkEditDelPassword = [this](QWidget*) {
            ++passwordAsks;
            return true;
        };
    }

    void TearDown() override
    {
        w.reset();
        DocumentServices() = saved_;
        AmendmentServices() = savedAmend_;
        ui::SetDropListsOnFocus(true);
        ProgramFolderTest::TearDown();
    }

    frmSOAmend& open()
    {
        w = std::make_unique<frmSOAmend>();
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
    QString cell(int row, int col) const { return w->fg->text(row, col); }

    // Starts a new amendment the way a clerk does: prefix, Enter, number, Enter, Yes.
    void startNew(const QString& prefix = QStringLiteral("AM"))
    {
        focus(w->TxtDocPrefix);
        w->TxtDocPrefix->clear();
        QTest::keyClicks(w->TxtDocPrefix, prefix);
        enter();
        prompts.answer(prompt::Answer::Yes);
        enter();
    }

    // Shows a stored amendment by typing its number.
    void showByNumber(const QString& prefix, long number)
    {
        focus(w->TxtDocPrefix);
        w->TxtDocPrefix->setText(prefix);
        focus(w->TxtDocNo);
        w->TxtDocNo->setText(QString::number(number));
        enter();
    }

    // A stored order of party 31 for customer 32 with (product, qty, rate) lines, excise 16 %, LST 4 %.
    SavedOrder storeOrder(long number, std::vector<OrderLineSpec> lines, bool open = false)
    {
        return StoreOrder(QStringLiteral("SO"), number, lines, open, [](SalesOrder& o) {
            o.ordType = QStringLiteral("2");
            o.jobWork = QStringLiteral("Machining");
            o.color = QStringLiteral("Grey");
            o.cessRate = 2;
        });
    }

    // A challan drawing `qty` of the product from the order's offer under the definition.
    void draw(long spOrdId, int agQDefId, int prdId, double qty)
    {
        const long offer = static_cast<long>(
            gcnYear->query("SELECT LnkNew1Id FROM LnkNew1 WHERE DocType = '2' AND TrnId = ? AND AgQDefId = ?",
                           {spOrdId, agQDefId})
                .at(0, 0)
                .toInt());
        db::Transaction t(*gcnYear);
        LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 1);
        LinkDocument dc;
        dc.docType = DocTypeSP;
        dc.trnId = 900;
        dc.docId = 164;
        dc.docDate = gFrDt.addDays(8);
        lp.writeDrawHeader(dc, agQDefId, 0);
        lp.addDrawnLine(offer, {1, prdId, qty, 95, QString()});
        t.commit();
    }

    // The order's offered quantity of a product under a definition; -1 when it is not offered.
    double offered(long spOrdId, int agQDefId, int prdId)
    {
        const auto rs = gcnYear->query("SELECT total(n2.Qty), count(*) FROM LnkNew1 n1 INNER JOIN LnkNew2 n2 "
                                       "ON n2.LnkNew1Id = n1.LnkNew1Id WHERE n1.DocType = '2' AND n1.TrnId = ? "
                                       "AND n1.AgQDefId = ? AND n2.PrdId = ?",
                                       {spOrdId, agQDefId, prdId});
        return rs.at(0, 1).toInt() == 0 ? -1 : rs.at(0, 0).toDouble();
    }

    std::unique_ptr<frmSOAmend> w;
    PrintHandOffs printed;
    long orderAnswer = 0;
    long amendmentAnswer = 0;
    int searchedOrderKind = 0;
    int searchedAmendmentKind = 0;
    int passwordAsks = 0;

private:
    DocWindowServices saved_;
    AmendmentWindowServices savedAmend_;
};
