#pragma once

class QWidget;

namespace reports {

// The print dialog of the document kind in gCallDocId, shown modally for gPrintTrnId and gAmtWords:
// the document windows' print hook (DocumentServices().showPrintDialog), which src/app fills with
// this. `parent` is the document window that prints.
void ShowDocumentPrintDialog(QWidget* parent);

// The report windows the main window and the user master open through the window registry:
// "RptTermMst", the user list report (a modal dialog titled "User Master Report"); the pending and
// executed link reports under their menus "mnuPendRpt1" and "mnuExRpts1".
void RegisterReportWindows();

} // namespace reports
