#include "RptTermMst.h"

#include "AdminWindowKit.h"
#include "UserStore.h"

RptTermMst::RptTermMst(QWidget* parent)
    : PrintDialogFrame(QStringLiteral("RptTermMst"), QStringLiteral("Term Master Report"),
                       Options{QStringLiteral("Out Put"), QString(), false}, parent)
{
    shell::PlaceWindow(this, 5340, 3120, 1000, 1000);
}

QString RptTermMst::reportTemplate()
{
    // A fixed name, not looked up: a missing template is told by the engine.
    return QStringLiteral("RptTermMst.rpt");
}

report::ReportRequest RptTermMst::buildRequest(const QString&)
{
    report::ReportRequest r = shell::UserListReportRequest();
    r.title = windowTitle();
    return r;
}
