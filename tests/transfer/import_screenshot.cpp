// Pictures of the import window for a look at its layout: as it opens, with the program folder's
// company chosen and both boxes ticked, and as a run shows its progress. Not a test; run it with the
// folder for the pictures as its argument (offscreen is enough).

#include "frmImport.h"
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

    ImportServices().pickCompanyYear = [](QWidget*, db::ConnectionPtr, const QString&) {
        gSelCompId = 1;
        gSelYearId = 1;
    };

    frmImport w;
    w.show();
    settle();
    bool ok = save(w, out + QStringLiteral("/import-empty.png"));

    w.ChCurrent->setChecked(true);
    w.CmdSelComp->click();
    w.chTrans->setChecked(true);
    settle();
    ok = save(w, out + QStringLiteral("/import-chosen.png")) && ok;

    // A run in the product phase, as the bars show it.
    w.PrgBar1->setMaximum(40);
    w.PrgBar1->setValue(25);
    w.PrgBar1->show();
    w.PrgBar2->setMaximum(10);
    w.PrgBar2->setValue(4);
    w.PrgBar2->show();
    settle();
    ok = save(w, out + QStringLiteral("/import-running.png")) && ok;
    return ok ? 0 : 1;
}
