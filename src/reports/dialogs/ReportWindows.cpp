#include "ReportWindows.h"

#include "OrderPrintDialogs.h"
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
    case DocIdSalesOrder: {
        // The order, amendment and schedule windows all hand over the orders' document id: the
        // window that prints says which of its documents it is.
        const QString window = parent ? parent->objectName() : QString();
        if (window == QLatin1String("frmSOAmend")) {
            RptSOA dialog(parent);
            dialog.exec();
        } else if (window == QLatin1String("frmSOSch")) {
            RptSOSch dialog(parent);
            dialog.exec();
        } else {
            RptSO dialog(parent);
            dialog.exec();
        }
        return;
    }
    // The invoice windows still print through their own showPrintDialog; once their dialogs stand
    // here (DocIdSales165: RptWIPSales, DocIdSales161: RptSales), those overrides go and they come
    // through here.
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
}

} // namespace reports
