// Pictures of the merge window for a look at its layout: as it opens, with a source company chosen
// and every box ticked, and as a run shows its progress; then the merge the README has a newcomer
// try (the demo's second company's later year, from the program folder itself, into the first's),
// whose run log is copied beside the pictures as merge-demo.log. Not a test; run it with the folder
// for the pictures as its argument (offscreen is enough).

#include "frmMergeWIP.h"
#include "Pictures.h"
#include "Prompt.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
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
    if (!pictures::OpenDemoCompany(dir, true))
        return 1;
    const QString out = pictures::OutputFolder(argc, argv);

    auto& services = MergeServices();
    services.chooseFolder = [](QWidget*, const QString&) { return gAppPath; };
    // "Demo Castings and Forgings", its later year.
    services.pickCompanyYear = [](QWidget*, db::ConnectionPtr, const QString&) {
        gSelCompId = 2;
        gSelYearId = 4;
    };

    // Closed, and so deleted, by the run.
    frmMergeWIP& w = *new frmMergeWIP;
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

    // The run itself, as "&Ok" starts it.
    w.CmdOk->click();
    settle();
    const QString log = out + QStringLiteral("/merge-demo.log");
    QFile::remove(log);
    const bool copied = QFile::copy(QDir(gAppPath).filePath(merge::kMergeLogName), log);
    std::printf("%s %s\n", copied ? "wrote" : "could not write", qPrintable(log));
    if (!prompts.empty())
        std::printf("the run said: %s\n", qPrintable(prompts.last().text));
    return ok && copied && prompts.empty() ? 0 : 1;
}
