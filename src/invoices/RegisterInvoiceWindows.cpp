/*
 * Registers both invoice windows with the shell by name; each factory ignores the parent it
 * receives.
 */
#include "RegisterInvoiceWindows.h"

#include "WindowRegistry.h"
#include "frmSales161.h"
#include "frmSales165.h"

void RegisterInvoiceWindows()
{
    shell::RegisterWindow(QStringLiteral("frmSales165"), [](QWidget*) -> QWidget* { return new frmSales165; });
    shell::RegisterWindow(QStringLiteral("frmSales161"), [](QWidget*) -> QWidget* { return new frmSales161; });
}
