#include "RegisterOrderWindows.h"

#include "WindowRegistry.h"
#include "frmSO.h"

void RegisterOrderWindows()
{
    shell::RegisterWindow(QStringLiteral("mnuSalOrd1"), [](QWidget*) -> QWidget* { return new frmSO; });
}
