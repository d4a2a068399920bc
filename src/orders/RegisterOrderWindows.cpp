/*
 * Registers three windows with the shell under their menu keys; each factory ignores the parent it
 * is given and builds a new window.
 */
#include "RegisterOrderWindows.h"

#include "WindowRegistry.h"
#include "frmSO.h"
#include "frmSOSch.h"
#include "frmSOAmend.h"

void RegisterOrderWindows()
{
    shell::RegisterWindow(QStringLiteral("mnuSalOrd1"), [](QWidget*) -> QWidget* { return new frmSO; });
    shell::RegisterWindow(QStringLiteral("mnuSOSch1"), [](QWidget*) -> QWidget* { return new frmSOSch; });
    shell::RegisterWindow(QStringLiteral("mnuSOAmend1"), [](QWidget*) -> QWidget* { return new frmSOAmend; });
}
