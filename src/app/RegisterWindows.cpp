#include "RegisterWindows.h"

#include "WindowRegistry.h"

void RegisterWindows()
{
    // One line per window, as the subsystems provide them:
    // shell::RegisterWindow(QStringLiteral("mnuDelCh1"), [](QWidget* main) { return new frmDC164(main); });
}
