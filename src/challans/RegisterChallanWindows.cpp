#include "RegisterChallanWindows.h"

#include "DocumentWindow.h"
#include "WindowRegistry.h"
#include "frmDC164.h"

void RegisterChallanWindows()
{
    DocWindowServices& services = DocumentServices();
    if (!services.showPrintDialog)
        services.showPrintDialog = &DefaultPrintHandOff;

    shell::RegisterWindow(QStringLiteral("mnuDelCh1"), [](QWidget*) -> QWidget* { return new frmDC164; });
}
