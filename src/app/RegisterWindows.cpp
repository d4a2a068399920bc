#include "RegisterWindows.h"

#include "AdminWindows.h"
#include "RegisterChallanWindows.h"
#include "RegisterInvoiceWindows.h"
#include "RegisterOrderWindows.h"
#include "frmMergeWIP.h"
#include "WindowRegistry.h"

void RegisterWindows()
{
    // One line per subsystem (or window), as the subsystems provide them.
    RegisterAdminWindows();
    RegisterChallanWindows();
    RegisterOrderWindows();
    RegisterInvoiceWindows();
    merge::RegisterMergeWindow();
}
