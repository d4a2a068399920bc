// Pictures of the merge window for a look at its layout: as it opens, with a source company chosen
// and every box ticked, and as a run shows its progress. Not a test; run it with the folder for the
// pictures as its argument (offscreen is enough).

#include "frmMergeWIP.h"
#include "Pictures.h"
#include "Prompt.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using pictures::save;
using pictures::settle;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    prompt::ScriptedPrompt prompts;
    QTemporaryDir dir;
    if (!pictures::OpenDemoCompany(dir))
        return 1;
    const QString out = pictures::OutputFolder(argc, argv);

    auto& services = MergeServices();
    services.chooseFolder = [](QWidget*, const QString&) { return gAppPath; };
    services.pickCompanyYear = [](QWidget*, db::ConnectionPtr, const QString&) {
        gSelCompId = 1;
        gSelYearId = 1;
    };

    frmMergeWIP w;
    w.show();
    settle();
    bool ok = save(w, out + QStringLiteral("/merge-empty.png"));

    w.CmdSelComp->click();
    w.ChTrans->setChecked(true);
    settle();
    ok = save(w, out + QStringLiteral("/merge-chosen.png")) && ok;

    // A run in the product phase, as the bars show it.
    w.Picture1->setText(QStringLiteral("Account Master"));
    w.Picture1->show();
    w.PrgBar1->setMaximum(40);
    w.PrgBar1->setValue(25);
    w.PrgBar1->show();
    w.PrgBar2->setMaximum(10);
    w.PrgBar2->setValue(4);
    w.PrgBar2->show();
    settle();
    ok = save(w, out + QStringLiteral("/merge-running.png")) && ok;
    return ok ? 0 : 1;
}
