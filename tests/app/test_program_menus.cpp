// Every menu of the program opens its window, with the windows registered as the program registers
// them: none answers that its window is not available.

#include "MDISal.h"
#include "RegisterWindows.h"
#include "ShellTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

class ProgramMenuTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        RegisterWindows();
    }
};

// The windows on the screen: the main window's children and the windows of their own, each with
// its title, so that a window brought forward under the menu's title counts as opened too.
QStringList windowsShown(MDISal& main)
{
    QStringList shown;
    if (auto* area = main.findChild<QMdiArea*>())
        for (QMdiSubWindow* sub : area->subWindowList())
            shown << sub->widget()->objectName() + QLatin1Char(':') + sub->widget()->windowTitle();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &main)
            shown << w->objectName() + QLatin1Char(':') + w->windowTitle();
    return shown;
}

} // namespace

TEST_F(ProgramMenuTest, EveryMenuOpensItsWindow)
{
    const char* const menus[] = {
        "mnuChPWD1",    "mnuUsrMst1",    "mnuUsrRights1", "mnuSalOrd1",    "mnuSOSch1",         "mnuSOAmend1",
        "mnuDelCh1",    "mnuSal1",       "mnuPendRpt1",   "mnuExRpts1",    "mnuSODT2",          "mnuSOPrt2",
        "mnuSOPrd2",    "mnuDCRptDt2",   "mnuDCRptPrt2",  "mnuDCRptPrd2",  "nmuDCRptSum2",      "mnuSalRptSum2",
        "mnuSalRptDt2", "mnuSalRptPrt2", "mnuSalRptPrd2", "mnuDocPrnFrmtDef1", "mnuMrgSet1",   "mnuImpDat1",
        "mnuMerge1",
    };
    MDISal& main = asSuperUser(2);
    for (const char* menu : menus) {
        SCOPED_TRACE(menu);
        ASSERT_NE(main.menuAction(QString::fromLatin1(menu)), nullptr);
        prompts.clear();
        const QStringList before = windowsShown(main);
        // A window shown modally is counted and closed, so that the next menu can run.
        int modals = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&modals] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++modals;
                d->reject();
            }
        });
        closer.start(20);
        main.RunMenu(QString::fromLatin1(menu));
        Settle();
        closer.stop();
        for (const auto& p : prompts.shown())
            EXPECT_FALSE(p.text.contains(QStringLiteral("not available"))) << p.text.toStdString();
        EXPECT_TRUE(windowsShown(main) != before || modals > 0) << "no window opened";
    }
}
