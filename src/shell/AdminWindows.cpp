/*
 * Binds each name to a factory that the window registry runs to build that window, with the main
 * window as its parent; three are keyed by the menu item that opens them, one by its window name.
 */
#include "AdminWindows.h"

#include "WindowRegistry.h"
#include "frmActMst.h"
#include "frmPrnFrmt.h"
#include "frmPrntFrmt.h"
#include "frmUserMaster.h"

void RegisterAdminWindows()
{
    shell::RegisterWindow(QStringLiteral("mnuUsrMst1"), [](QWidget* main) -> QWidget* { return new frmUserMaster(main); });
    shell::RegisterWindow(QStringLiteral("mnuDocPrnFrmtDef1"),
                          [](QWidget* main) -> QWidget* { return new frmPrntFrmt(main); });
    shell::RegisterWindow(QStringLiteral("mnuMrgSet1"), [](QWidget* main) -> QWidget* { return new frmPrnFrmt(main); });
    shell::RegisterWindow(QStringLiteral("frmActMst"), [](QWidget* main) -> QWidget* { return new frmActMst(main); });
}
