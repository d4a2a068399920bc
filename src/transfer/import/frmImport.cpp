/*
 * The import window gathers a source folder, a company and year within it, and whether to take
 * masters, transactions or both. It then runs RunImport synchronously and drives two progress bars
 * through its Progress sink. Select Company must succeed before Ok does anything: it opens the
 * folder, has the user pick a company and year through the globals gSelCompId and gSelYearId, and
 * opens a MergeSource. After that the folder and location choices are locked. A run whose log was
 * made always closes the window, and a failed phase is reported first.
 */
#include "frmImport.h"

#include "AdminWindowKit.h"
#include "WindowRegistry.h"

#include "Globals.h"
#include "Prompt.h"
#include "ui/FormKeys.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace importer;

// The services are made from MergeServices on the first call and kept for every later window.
ImportWindowServices& ImportServices()
{
    static ImportWindowServices services = MergeServices();
    return services;
}

// The two vertical bars: the rows of the running phase, and the steps of a product being added.
// The run does not give the event loop a turn, so each change is painted at once.
class frmImport::Progress : public merge::ProgressSink {
public:
    explicit Progress(frmImport& w) : w_(w) {}

    void runStarted() override
    {
        w_.PrgBar1->show();
        w_.PrgBar1->repaint();
    }
    void phaseStarted() override { w_.PrgBar1->setValue(0); }
    void phaseRows(int rows) override { w_.PrgBar1->setMaximum(rows); }
    // The value never goes past the maximum, so extra rowDone calls leave the bar full.
    void rowDone() override
    {
        if (w_.PrgBar1->value() < w_.PrgBar1->maximum())
            w_.PrgBar1->setValue(w_.PrgBar1->value() + 1);
        w_.PrgBar1->repaint();
    }
    // Each product being added restarts PrgBar2 at 0, with ImportProducts giving 10 steps.
    void itemStarted(int steps) override
    {
        w_.PrgBar2->setMaximum(steps);
        w_.PrgBar2->setValue(0);
        w_.PrgBar2->show();
    }
    void itemStep(int step) override
    {
        w_.PrgBar2->setValue(step);
        w_.PrgBar2->repaint();
    }
    // Hides PrgBar2 even for a row that never showed it, such as a skipped product.
    void itemFinished() override { w_.PrgBar2->hide(); }
    void runFinished() override { w_.PrgBar1->hide(); }

private:
    frmImport& w_;
};

// Progress holds a reference to this window and is owned by it through progress_, so the two live
// and die together.
frmImport::frmImport(QWidget* parent) : QWidget(parent), progress_(std::make_unique<Progress>(*this))
{
    shell::SetupChildWindow(this, QStringLiteral("frmImport"), QStringLiteral("Import Product"));

    Dir1 = new QLineEdit(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setReadOnly(true);
    Dir1->setFocusPolicy(Qt::NoFocus);
    ChCurrent = new QCheckBox(QStringLiteral("Select from Current Location"), this);
    ChCurrent->setObjectName(QStringLiteral("ChCurrent"));
    CmdSelComp = shell::NamedButton(this, QStringLiteral("CmdSelComp"), QStringLiteral("Selec&t Company ..."));
    lblComp = new QLabel(QStringLiteral("Import From Company :"), this);
    lblComp->setObjectName(QStringLiteral("lblComp"));
    lblCompName = new QLabel(this);
    lblCompName->setObjectName(QStringLiteral("lblCompName"));
    lblCompName->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblCompName->setMinimumHeight(shell::Twips(510));
    lblCompName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCompName->setAutoFillBackground(true);
    QPalette yellow = lblCompName->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 192));
    lblCompName->setPalette(yellow);
    ChMaster = new QCheckBox(QStringLiteral("Masters"), this);
    ChMaster->setObjectName(QStringLiteral("ChMaster"));
    chTrans = new QCheckBox(QStringLiteral("Transactions"), this);
    chTrans->setObjectName(QStringLiteral("chTrans"));
    CmdOk = shell::NamedButton(this, QStringLiteral("CmdOk"), QStringLiteral("&Ok"));
    CmdCancel = shell::NamedButton(this, QStringLiteral("CmdCancel"), QStringLiteral("&Cancel"));
    shell::MakeCloseButton(this, CmdCancel);

    PrgBar1 = new QProgressBar(this);
    PrgBar1->setObjectName(QStringLiteral("PrgBar1"));
    PrgBar2 = new QProgressBar(this);
    PrgBar2->setObjectName(QStringLiteral("PrgBar2"));
    // Both bars keep their space while hidden, so showing or hiding them does not shift the
    // layout.
    for (QProgressBar* bar : {PrgBar1, PrgBar2}) {
        bar->setOrientation(Qt::Vertical);
        bar->setTextVisible(false);
        bar->setFixedWidth(shell::Twips(285));
        QSizePolicy keep = bar->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        bar->setSizePolicy(keep);
        bar->hide();
    }

    connect(ChCurrent, &QCheckBox::toggled, this, &frmImport::currentLocationToggled);
    // Ticking Transactions also ticks Masters, while unticking it leaves Masters as it is;
    // CmdOk_Click applies the same rule again.
    connect(chTrans, &QCheckBox::toggled, this, [this](bool ticked) {
        if (ticked)
            ChMaster->setChecked(true);
    });
    connect(CmdSelComp, &QPushButton::clicked, this, &frmImport::CmdSelComp_Click);
    connect(CmdOk, &QPushButton::clicked, this, &frmImport::CmdOk_Click);

    auto* company = new QHBoxLayout;
    company->addWidget(lblComp, 1, Qt::AlignBottom);
    company->addWidget(CmdSelComp);
    auto* choices = new QVBoxLayout;
    choices->addWidget(Dir1);
    choices->addWidget(ChCurrent);
    choices->addLayout(company);
    choices->addWidget(lblCompName);
    choices->addSpacing(shell::Twips(90));
    choices->addWidget(ChMaster);
    choices->addWidget(chTrans);
    choices->addSpacing(shell::Twips(90));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancel);
    buttons->addStretch(1);
    choices->addLayout(buttons);
    auto* all = new QHBoxLayout(this);
    all->addLayout(choices, 1);
    all->addWidget(PrgBar1);
    all->addWidget(PrgBar2);
    // As wide as it always was, no taller than its boxes need.
    shell::PlaceWindow(this, 5790, 5960, 3000, 700);
    setFixedSize(width(), sizeHint().height());

    ui::InstallFormKeys(this);
}

frmImport::~frmImport() = default;

// When ticked, the field shows gAppPath; when unticked, it shows the last folder a company was
// chosen from, which is empty until then.
void frmImport::currentLocationToggled(bool ticked)
{
    Dir1->setEnabled(!ticked);
    Dir1->setText(QDir::toNativeSeparators(ticked ? gAppPath : chosenFolder_));
}

// Uses gAppPath when the checkbox is ticked; otherwise the folder dialog starts at the last chosen
// folder, or at gAppPath if there is none. An empty result means the dialog was cancelled. A
// folder OpenSourceFolder refuses is explained to the user and gives nullopt.
std::optional<merge::SourceFolder> frmImport::openFolder()
{
    QString folder;
    if (ChCurrent->isChecked()) {
        folder = gAppPath;
    } else {
        folder = ImportServices().chooseFolder(this, chosenFolder_.isEmpty() ? gAppPath : chosenFolder_);
        if (folder.isEmpty())
            return std::nullopt;
    }
    merge::SourceRefusal refusal;
    auto opened = merge::OpenSourceFolder(folder, gDbPassword.toStdString(), ImportServices().askPassword, &refusal);
    if (!opened)
        merge::TellSourceRefusal(refusal);
    return opened;
}

void frmImport::CmdSelComp_Click()
{
    // Once a company of a folder was chosen the window stays with that folder.
    std::optional<merge::SourceFolder> opened = folder_ ? folder_ : openFolder();
    if (!opened)
        return;

    // Both globals are cleared so that only a company and year the picker sets get past the test
    // below.
    gSelCompId = 0;
    gSelYearId = 0;
    ImportServices().pickCompanyYear(this, opened->sys, QStringLiteral("Select Company & Financial Year"));
    if (gSelCompId <= 0 || gSelYearId <= 0)
        return;
    // When OpenMergeSource throws, source_ and the folder stay as they were and the error is
    // shown.
    try {
        source_ = std::make_unique<merge::MergeSource>(merge::OpenMergeSource(*opened, gSelCompId, gSelYearId));
    } catch (const db::DbError& e) {
        prompt::message(QString::fromStdString(e.what()), prompt::Icon::Critical, QStringLiteral("Database file"));
        return;
    }
    // Only a folder a company was chosen from becomes the window's: a refused one changes nothing.
    folder_ = std::move(opened);
    // The chosen folder is remembered only when it was not taken from the current location.
    if (!ChCurrent->isChecked()) {
        chosenFolder_ = folder_->folder;
        Dir1->setText(QDir::toNativeSeparators(chosenFolder_));
    }
    lblCompName->setText(source_->caption);
    // From here on, the source location can no longer be changed in this window.
    Dir1->setEnabled(false);
    ChCurrent->setEnabled(false);
}

void frmImport::CmdOk_Click()
{
    // Nothing runs until Select Company has opened a source.
    if (!source_ || source_->companyId <= 0) {
        prompt::message(QStringLiteral("No Company to import data."), prompt::Icon::Information,
                        QStringLiteral("validation Message"));
        return;
    }
    if (chTrans->isChecked())
        ChMaster->setChecked(true);
    const ImportOptions options{ChMaster->isChecked(), chTrans->isChecked()};
    // The run needs both the open company's master file and its year file.
    const ImportDestination destination = merge::OpenDestination();
    if (!destination.master || !destination.year) {
        prompt::message(QStringLiteral("Please select the company then proceed."), prompt::Icon::Information,
                        QStringLiteral("Informative message."));
        return;
    }

    const ImportOutcome outcome = RunImport(*source_, destination, options, *progress_, QDateTime::currentDateTime());
    if (!outcome.logCreated) {
        prompt::message(outcome.logError + QStringLiteral("\nNothing was imported."), prompt::Icon::Critical,
                        QStringLiteral("Import"));
        return;
    }
    // The message names the failed phase, its reason and the phases already committed, which stay.
    if (outcome.failure) {
        QString text = QStringLiteral("The import stopped at \"%1\", and nothing of it was imported:\n%2")
                           .arg(outcome.failure->phase, outcome.failure->reason);
        text += outcome.committed.empty()
                    ? QStringLiteral("\n\nNothing was imported before it.")
                    : QStringLiteral("\n\nWhat was imported before it stays (%1).")
                          .arg(outcome.committed.join(QStringLiteral(", ")));
        prompt::message(text, prompt::Icon::Critical, QStringLiteral("Import"));
    }
    // Reached after any run whose log was made, whether it failed or not; only a log that could
    // not be made leaves the window open.
    shell::CloseWindow(this);
}

namespace importer {

// Registers, under "mnuImpDat1", a factory that makes a new import window with the main window as
// its parent.
void RegisterImportWindow()
{
    shell::RegisterWindow(QStringLiteral("mnuImpDat1"), [](QWidget* main) -> QWidget* { return new frmImport(main); });
}

} // namespace importer
