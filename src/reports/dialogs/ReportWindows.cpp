#include "ReportWindows.h"

#include "RptPendLink.h"
#include "RptTermMst.h"
#include "RptWIPBill.h"

#include "DocumentWindow.h"
#include "Globals.h"
#include "WindowRegistry.h"
#include "lookups/DocumentKinds.h"

namespace reports {

void ShowDocumentPrintDialog(QWidget* parent)
{
    switch (gCallDocId) {
    case DocIdDC164: {
        RptWIPBill dialog(parent);
        dialog.exec();
        return;
    }
    // The order, amendment, schedule and invoice windows still print through their own
    // showPrintDialog; once their dialogs stand here, those overrides go and they come through here:
    // - DocIdSalesOrder: the order (RptSO), amendment (RptSOA) and schedule (RptSOSch) windows all
    //   hand over 1; the dialog follows the window that prints (parent->objectName(): frmSO,
    //   frmSOAmend, frmSOSch).
    // - DocIdSales165: RptWIPSales. DocIdSales161: RptSales.
    default:
        // A kind whose dialog is not built yet prints through its print format as before.
        DefaultPrintHandOff(parent);
        return;
    }
}

void RegisterReportWindows()
{
    shell::RegisterWindow(QStringLiteral("RptTermMst"), [](QWidget* parent) -> QWidget* {
        RptTermMst dialog(parent);
        dialog.setWindowTitle(QStringLiteral("User Master Report"));
        dialog.exec();
        return nullptr;
    });
    RegisterLinkReportWindows();
}

} // namespace reports
