#include "RegisterWindows.h"

#include "AdminWindows.h"
#include "DocumentWindow.h"
#include "PeriodRegisters.h"
#include "RegisterChallanWindows.h"
#include "RegisterInvoiceWindows.h"
#include "RegisterOrderWindows.h"
#include "ReportWindows.h"
#include "frmImport.h"
#include "frmMergeWIP.h"
#include "WindowRegistry.h"

void RegisterWindows()
{
    // One line per subsystem (or window), as the subsystems provide them.
    RegisterAdminWindows();
    RegisterChallanWindows();
    RegisterOrderWindows();
    RegisterInvoiceWindows();
    reports::RegisterReportWindows();
    reports::RegisterPeriodRegisters();
    // The document windows open their print dialogs through this hook.
    DocumentServices().showPrintDialog = &reports::ShowDocumentPrintDialog;
    merge::RegisterMergeWindow();
    importer::RegisterImportWindow();
}
