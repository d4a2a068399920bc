// Every menu of the program opens its own window, with the windows registered as the program
// registers them: the window the main window's menu table names (the invoice window the company's
// year is set to), titled as the menu titles it, for the superuser and for the demo's clerk, in
// both demo companies. None answers that its window is not available; the clerk's menus outside
// his rights stay disabled.

#include "Globals.h"
#include "MDISal.h"
#include "RegisterWindows.h"
#include "ShellTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

// The company's invoice window and document id stand in for these.
constexpr const char* kInvoiceWindow = "";
constexpr int kInvoiceDocId = -2;

struct MenuCase {
    const char* menu;
    const char* window;   // objectName of the window brought forward
    const char* title;    // the title the menu gives it; empty: the window's own
    int docId;            // gCallDocId the menu hands over; -1 none
};

const MenuCase kMenus[] = {
    {"mnuChPWD1", "frmChangePwd", "", -1},
    {"mnuUsrMst1", "frmUserMaster", "", -1},
    {"mnuUsrRights1", "UserMngSal", "", -1},
    {"mnuSalOrd1", "frmSO", "", -1},
    {"mnuSOSch1", "frmSOSch", "", -1},
    {"mnuSOAmend1", "frmSOAmend", "", -1},
    {"mnuDelCh1", "frmDC164", "", -1},
    {"mnuSal1", kInvoiceWindow, "", -1},
    {"mnuPendRpt1", "RptPendLink", "", -1},
    {"mnuExRpts1", "RptNonPendLink", "", -1},
    {"mnuSODT2", "RptSODatewise", "", 1},
    {"mnuSOPrt2", "RptSOPrtyWse", "", 1},
    {"mnuSOPrd2", "RptSOPrdWse", "", 1},
    {"mnuDCRptDt2", "RptWIPDatewise", "Delivery Challan Report - Date Wise", 164},
    {"mnuDCRptPrt2", "RptWIPPrtyWse", "Delivery Challan Report - Party Wise", 164},
    {"mnuDCRptPrd2", "RptWIPPrdWse", "Delivery Challan Report - Product Wise", 164},
    {"nmuDCRptSum2", "RptWIPSummary", "Delivery Challan Report - Summary", 164},
    // The same report windows again, re-titled and handed the invoice's document id.
    {"mnuSalRptSum2", "RptWIPSummary", "Sales Report - Summary", kInvoiceDocId},
    {"mnuSalRptDt2", "RptWIPDatewise", "Sales Report - Date Wise", kInvoiceDocId},
    {"mnuSalRptPrt2", "RptWIPPrtyWse", "Sales Report - Party Wise", kInvoiceDocId},
    {"mnuSalRptPrd2", "RptWIPPrdWse", "Sales Report - Product Wise", kInvoiceDocId},
    {"mnuDocPrnFrmtDef1", "frmPrntFrmt", "", -1},
    {"mnuMrgSet1", "frmPrnFrmt", "", -1},
    {"mnuImpDat1", "frmImport", "", -1},
    {"mnuMerge1", "frmMergeWIP", "", -1},
    {"mnuAbt", "frmAbout", "", -1},
};

// What stays with the superuser: the demo clerk has no rights to these.
const QStringList kSuperUserOnly = {"mnuUsrMst1", "mnuUsrRights1", "mnuDocPrnFrmtDef1", "mnuMrgSet1", "mnuImpDat1",
                                    "mnuMerge1"};

struct Session {
    const char* user;
    int yearId;                  // the company's current year: 2 the first company, 4 the second
    const char* invoiceWindow;   // what "&Sales Invoice" opens there
    int invoiceDocId;
};

void PrintTo(const Session& s, std::ostream* os)
{
    *os << s.user << " in year " << s.yearId;
}

class ProgramMenuTest : public ShellTest, public ::testing::WithParamInterface<Session> {
protected:
    bool withDocuments() const override { return true; }
    void SetUp() override
    {
        ShellTest::SetUp();
        RegisterWindows();
    }
};

// The window a menu opened: a window of its own shown since, or else the active child window.
QWidget* opened(MDISal& main, const QList<QWidget*>& before)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w))
            return w;
    QMdiSubWindow* sub = main.findChild<QMdiArea*>()->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

} // namespace

TEST_P(ProgramMenuTest, EveryMenuOpensItsWindow)
{
    const Session s = GetParam();
    const bool clerk = QString::fromLatin1(s.user) != QLatin1String(kSuperUser);
    MDISal& main = loggedIn(QString::fromLatin1(s.user), clerk ? QStringLiteral("clerk") : QString::fromLatin1(kSuperPassword),
                            s.yearId);
    ASSERT_EQ(gOldId, s.yearId);
    ASSERT_EQ(gUserId, clerk ? 1 : -1);

    for (const MenuCase& m : kMenus) {
        SCOPED_TRACE(m.menu);
        if (clerk && kSuperUserOnly.contains(QLatin1String(m.menu))) {
            EXPECT_FALSE(menuEnabled(m.menu));
            continue;
        }
        ASSERT_TRUE(menuEnabled(m.menu));
        prompts.clear();
        gCallDocId = -1;
        QList<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before << w;
        // A window shown modally is taken for the one opened and closed, so that the next menu can run.
        QString modal;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&modal] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                modal = d->objectName();
                d->reject();
            }
        });
        closer.start(20);
        main.RunMenu(QString::fromLatin1(m.menu));
        Settle();
        closer.stop();

        for (const auto& p : prompts.shown())
            EXPECT_FALSE(p.text.contains(QStringLiteral("not available"))) << p.text.toStdString();
        const QString expected = QString::fromLatin1(*m.window ? m.window : s.invoiceWindow);
        QWidget* window = opened(main, before);
        ASSERT_TRUE(window || !modal.isEmpty()) << "no window opened";
        EXPECT_EQ(window ? window->objectName() : modal, expected);
        if (*m.title && window) {
            EXPECT_EQ(window->windowTitle(), QString::fromLatin1(m.title));
        }
        EXPECT_EQ(gCallDocId, m.docId == kInvoiceDocId ? s.invoiceDocId : m.docId);
    }
}

INSTANTIATE_TEST_SUITE_P(BothCompaniesBothUsers, ProgramMenuTest,
                         ::testing::Values(Session{"qv", 2, "frmSales165", 165}, Session{"clerk", 2, "frmSales165", 165},
                                           Session{"qv", 4, "frmSales161", 161}, Session{"clerk", 4, "frmSales161", 161}),
                         [](const ::testing::TestParamInfo<Session>& info) {
                             return std::string(info.param.user) + "InYear" + std::to_string(info.param.yearId);
                         });
