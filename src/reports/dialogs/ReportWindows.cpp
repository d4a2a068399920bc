#include "ReportWindows.h"

#include "OrderPrintDialogs.h"
#include "RptSales.h"
#include "RptPendLink.h"
#include "RptTermMst.h"
#include "RptWIPBill.h"
#include "RptWIPSales.h"

#include "DocumentWindow.h"
#include "Globals.h"
#include "WindowRegistry.h"
#include "lookups/DocumentKinds.h"

namespace reports {

namespace {

// The amount labels of the invoice window that prints; empty texts for any other window.
InvoiceAmountLabels InvoiceAmountsOf(const QWidget* window)
{
    const auto* invoice = dynamic_cast<const InvoiceWindow*>(window);
    return invoice ? invoice->amountLabels() : InvoiceAmountLabels{};
}

} // namespace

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
    // The invoice dialogs read the amount labels of the invoice window that prints.
    case DocIdSales165: {
        RptWIPSales dialog(InvoiceAmountsOf(parent), parent);
        dialog.exec();
        return;
    }
    case DocIdSales161: {
        RptSales dialog(InvoiceAmountsOf(parent), parent);
        dialog.exec();
        return;
    }
    default:
        // No document window of this module hands over another kind.
        NoPrintDialog(parent);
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
