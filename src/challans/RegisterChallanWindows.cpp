/*
 * Registers a factory that opens a new frmDC164 for the mnuDelCh1 menu entry.
 */
#include "RegisterChallanWindows.h"

#include "WindowRegistry.h"
#include "frmDC164.h"

void RegisterChallanWindows()
{
    shell::RegisterWindow(QStringLiteral("mnuDelCh1"), [](QWidget*) -> QWidget* { return new frmDC164; });
}
