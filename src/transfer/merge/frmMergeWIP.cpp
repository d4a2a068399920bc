/*
 * Merge window for the program. A source folder and a company and year are chosen through the
 * replaceable MergeServices, and the opened MergeSource is kept in source_. On Ok the check boxes
 * become MergeOptions, the open company is taken as the destination, and RunMerge runs with a
 * Progress sink that draws on the title box and the two bars. The outcome is then told: a log that
 * could not be made keeps the window open, while a stopped phase or failed document kinds are
 * reported before the window closes. TellSourceRefusal turns each kind of refused folder into a
 * message, or into none.
 */
#include "frmMergeWIP.h"

#include "MergeDocuments.h"

#include "AdminWindowKit.h"
#include "WindowRegistry.h"
#include "frmSelCompWIP.h"

#include "Globals.h"
#include "Prompt.h"
#include "ui/FormKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace merge;

namespace {

// Title shared by two kinds of source refusal.
const QString kValidation = QStringLiteral("Validation Message");

struct BoxCaption {
    const char* name;
    const char* caption;
};
// In the order of merge::DocumentKind.
const BoxCaption kDocumentBoxes[kDocumentKinds] = {
    {"ChDC", "Delivery Challan"},
    {"ChGRN", "GRN"},
    {"ChSale", "Sales"},
    {"ChPur", "Purchase"},
    {"ChSalRet", "Sales Return"},
    {"ChPurRet", "Purchase Return"},
    {"ChOpBal", "Opening Balance"},
    {"ChOpStk", "Opening Stock"},
    {"ChQuot", "Quotation"},
    {"ChExStk", "Excess of Stock"},
    {"ChShStk", "Shortage of Stock"},
    {"ChSO", "Sales Order && Schedule"},
    {"ChPO", "Purchase Order && Schedule"},
    {"ChCashDep", "Cash Deposit"},
    {"ChCashWi", "Cash Withdrawal"},
    {"ChReceipt", "Receipt Voucher"},
    {"ChPayment", "Payment Voucher"},
    {"ChJV", "JV"},
    {"ChDr", "Debit Note"},
    {"ChCr", "Credit Note"},
};

QCheckBox* namedBox(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Cancel gives nothing, while Ok with an empty entry gives an empty string, so the two stay apart.
std::optional<QString> askPasswordInDialog(QWidget* parent, const QString& file)
{
    bool ok = false;
    const QString text = QInputDialog::getText(
        parent, QStringLiteral("Database password"),
        QStringLiteral("The database file \"%1\" of the selected folder does not open with this installation's "
                       "database password.\nEnter the database password of that installation:")
            .arg(file),
        QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace

// A function-local static, built on the first call and shared by every merge window. Its members
// are, in order, chooseFolder, askPassword, pickCompanyYear and documents. The password question
// is given no parent, so its dialog takes the active window.
MergeWindowServices& MergeServices()
{
    static MergeWindowServices services{
        [](QWidget* parent, const QString& start) {
            return QFileDialog::getExistingDirectory(parent, QStringLiteral("Seelct Path of Source Data :"), start);
        },
        [](const QString& file) { return askPasswordInDialog(QApplication::activeWindow(), file); },
        [](QWidget* parent, db::ConnectionPtr sys, const QString& caption) {
            // The pick comes back only through gSelCompId and gSelYearId.
            frmSelCompWIP::PickCompanyYear(parent, std::move(sys), caption);
        },
        &merge::MergeTransactions,
    };
    return services;
}

// The title box and the two bars show how far the run has got. The run does not give the event
// loop a turn, so each change is painted at once.
class frmMergeWIP::Progress : public ProgressSink {
public:
    explicit Progress(frmMergeWIP& w) : w_(w) {}

    void runStarted() override
    {
        w_.Picture1->show();
        w_.PrgBar1->show();
        w_.Picture1->repaint();
    }
    void showTitle(const QString& title) override
    {
        w_.Picture1->setText(title);
        w_.Picture1->repaint();
    }
    // The maximum of the previous phase stays until phaseRows sets a new one. A phase without rows
    // is never given one and shows 0.
    void phaseStarted() override { w_.PrgBar1->setValue(0); }
    void phaseRows(int rows) override
    {
        w_.PrgBar1->setMaximum(rows);
        w_.PrgBar1->setValue(0);
    }
    void rowDone() override
    {
        // Stops at the maximum: with 3 rows announced, a fourth rowDone leaves the bar at 3.
        if (w_.PrgBar1->value() < w_.PrgBar1->maximum())
            w_.PrgBar1->setValue(w_.PrgBar1->value() + 1);
    }
    void itemStarted(int steps) override
    {
        w_.PrgBar2->setMaximum(steps);
        w_.PrgBar2->setValue(0);
        w_.PrgBar2->show();
    }
    void itemStep(int step) override { w_.PrgBar2->setValue(step); }
    void itemFinished() override { w_.PrgBar2->hide(); }
    void runFinished() override
    {
        // The steps bar is left to itemFinished.
        w_.PrgBar1->hide();
        w_.Picture1->clear();
        w_.Picture1->hide();
    }

private:
    frmMergeWIP& w_;
};

// Progress only keeps the reference. It touches the widgets, made below, only when a run calls it.
frmMergeWIP::frmMergeWIP(QWidget* parent) : QWidget(parent), progress_(std::make_unique<Progress>(*this))
{
    shell::SetupChildWindow(this, QStringLiteral("frmMergeWIP"), QStringLiteral("Merge"));

    Label1 = new QLabel(QStringLiteral("Seelct Path of Source Data :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Dir1 = new QLineEdit(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setReadOnly(true);
    Dir1->setFocusPolicy(Qt::NoFocus);
    CmdSelComp = shell::NamedButton(this, QStringLiteral("CmdSelComp"), QStringLiteral("Selec&t Company ..."));
    lblComp = new QLabel(QStringLiteral("Import From Company :"), this);
    lblComp->setObjectName(QStringLiteral("lblComp"));
    lblCompName = new QLabel(this);
    lblCompName->setObjectName(QStringLiteral("lblCompName"));
    lblCompName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblCompName->setMinimumHeight(shell::Twips(510));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    ChMaster = namedBox(Frame1, "ChMaster", "Masters");
    ChTrans = namedBox(Frame1, "ChTrans", "Transactions");
    for (int k = 0; k < kDocumentKinds; ++k)
        documentBoxes[k] = namedBox(Frame1, kDocumentBoxes[k].name, kDocumentBoxes[k].caption);
    auto* boxes = new QGridLayout(Frame1);
    boxes->setVerticalSpacing(2);
    boxes->addWidget(ChMaster, 0, 0);
    boxes->addWidget(ChTrans, 0, 1);
    // The document boxes down the columns, in the order their kinds run.
    constexpr int kRows = 7;
    // With 7 rows and 20 kinds, kinds 0 to 6 fill column 0 in rows 1 to 7, kinds 7 to 13 fill
    // column 1, and kinds 14 to 19 fill rows 1 to 6 of column 2. Row 0 holds Masters and
    // Transactions.
    for (int k = 0; k < kDocumentKinds; ++k)
        boxes->addWidget(documentBoxes[k], 1 + k % kRows, k / kRows);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    QFont bold = Picture1->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    Picture1->setFont(bold);
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PrgBar1 = new QProgressBar(this);
    PrgBar1->setObjectName(QStringLiteral("PrgBar1"));
    PrgBar2 = new QProgressBar(this);
    PrgBar2->setObjectName(QStringLiteral("PrgBar2"));
    // The hidden title box and bars keep their room, so showing them during a run does not move
    // the other widgets of this fixed-size window.
    for (QWidget* w : {static_cast<QWidget*>(Picture1), static_cast<QWidget*>(PrgBar1), static_cast<QWidget*>(PrgBar2)}) {
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
        w->hide();
    }

    CmdOk = shell::NamedButton(this, QStringLiteral("CmdOk"), QStringLiteral("&Ok"));
    CmdCancel = shell::NamedButton(this, QStringLiteral("CmdCancel"), QStringLiteral("&Cancel"));
    shell::MakeCloseButton(this, CmdCancel);
    connect(CmdSelComp, &QPushButton::clicked, this, &frmMergeWIP::CmdSelComp_Click);
    connect(CmdOk, &QPushButton::clicked, this, &frmMergeWIP::CmdOk_Click);
    connect(ChTrans, &QCheckBox::toggled, this, &frmMergeWIP::transactionsToggled);

    auto* source = new QGridLayout;
    source->addWidget(Label1, 0, 0);
    source->addWidget(Dir1, 0, 1);
    source->addWidget(CmdSelComp, 0, 2);
    source->addWidget(lblComp, 1, 0, Qt::AlignTop);
    source->addWidget(lblCompName, 1, 1, 1, 2);
    source->setColumnStretch(1, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(source);
    all->addWidget(Frame1, 1);
    all->addWidget(Picture1);
    all->addWidget(PrgBar1);
    all->addWidget(PrgBar2);
    all->addLayout(shell::RightButtonRow({CmdOk, CmdCancel}));
    shell::PlaceWindow(this, 10410, 6015, 1000, 500);
    // Fixed at the size PlaceWindow gave.
    setFixedSize(size());

    ui::InstallFormKeys(this);
}

frmMergeWIP::~frmMergeWIP() = default;

// Ticking Transactions also ticks Masters and every document box. Unticking clears the document
// boxes but leaves Masters as it is.
void frmMergeWIP::transactionsToggled(bool ticked)
{
    if (ticked)
        ChMaster->setChecked(true);
    for (QCheckBox* box : documentBoxes)
        box->setChecked(ticked);
}

void frmMergeWIP::CmdSelComp_Click()
{
    auto& services = MergeServices();
    // Starts at the folder of the source in force, or at the program folder when there is none.
    const QString folder = services.chooseFolder(this, source_ ? source_->folder : gAppPath);
    // A cancelled choice leaves the earlier source, its caption and its folder as they were.
    if (folder.isEmpty())
        return;

    SourceRefusal refusal;
    auto opened = OpenSourceFolder(folder, gDbPassword.toStdString(), services.askPassword, &refusal);
    if (!opened) {
        TellSourceRefusal(refusal);
        return;
    }

    // Both are cleared so that a picker closed without a pick leaves them at 0 and ends the click
    // here, instead of passing on an earlier pick.
    gSelCompId = 0;
    gSelYearId = 0;
    services.pickCompanyYear(this, opened->sys, QStringLiteral("Select Company & Financial Year"));
    if (gSelCompId <= 0 || gSelYearId <= 0)
        return;
    try {
        // source_ is replaced only once OpenMergeSource returns, so a DbError keeps the earlier
        // source.
        source_ = std::make_unique<MergeSource>(OpenMergeSource(*opened, gSelCompId, gSelYearId));
    } catch (const db::DbError& e) {
        prompt::message(QString::fromStdString(e.what()), prompt::Icon::Critical, QStringLiteral("Database file"));
        return;
    }
    // The folder shown is the choice's: a refused or cancelled one changes nothing.
    lblCompName->setText(source_->caption);
    Dir1->setText(QDir::toNativeSeparators(source_->folder));
}

void frmMergeWIP::CmdOk_Click()
{
    if (!source_ || source_->companyId == 0) {
        prompt::message(QStringLiteral("No Company to import data."), prompt::Icon::Information,
                        QStringLiteral("validation Message"));
        return;
    }
    // Masters is forced on whenever Transactions is ticked, even if its box was unticked
    // afterwards.
    if (ChTrans->isChecked())
        ChMaster->setChecked(true);
    MergeOptions options;
    options.masters = ChMaster->isChecked();
    for (int k = 0; k < kDocumentKinds; ++k)
        options.documents[k] = documentBoxes[k]->isChecked();

    const MergeDestination destination = OpenDestination();
    // Without a master connection no company is open to merge into.
    if (!destination.master) {
        prompt::message(QStringLiteral("Please select the company then proceed."), prompt::Icon::Information,
                        QStringLiteral("Informative message."));
        return;
    }

    // The whole run happens inside this call, with no turn for the event loop, and its progress is
    // painted through progress_.
    const MergeOutcome outcome =
        RunMerge(*source_, destination, options, *progress_, QDateTime::currentDateTime(), MergeServices().documents);
    // Without a run log the run reports that nothing was merged, and the window stays open for
    // another try.
    if (!outcome.logCreated) {
        prompt::message(outcome.logError + QStringLiteral("\nNothing was merged."), prompt::Icon::Critical,
                        QStringLiteral("Merge"));
        return;
    }
    // A failure stopped the run at one phase. committed names the phases merged before it, which
    // are kept.
    if (outcome.failure) {
        QString text = QStringLiteral("The merge stopped at \"%1\", and nothing of it was merged:\n%2")
                           .arg(outcome.failure->phase, outcome.failure->reason);
        text += outcome.committed.empty()
                    ? QStringLiteral("\n\nNothing was merged before it.")
                    : QStringLiteral("\n\nWhat was merged before it stays (%1).").arg(outcome.committed.join(QStringLiteral(", ")));
        prompt::message(text, prompt::Icon::Critical, QStringLiteral("Merge"));
    } else if (!outcome.failedKinds.empty()) {
        QString text = QStringLiteral("These kinds of documents could not be merged, and nothing of them was merged:");
        for (const PhaseFailure& f : outcome.failedKinds)
            text += QStringLiteral("\n%1: %2").arg(f.phase, f.reason);
        text += QStringLiteral("\n\nThe other kinds were merged; the run log \"%1\" says what.").arg(kMergeLogName);
        prompt::message(text, prompt::Icon::Critical, QStringLiteral("Merge"));
    }
    // Reached after a full success and after either failure report.
    shell::CloseWindow(this);
}

namespace merge {

void TellSourceRefusal(const SourceRefusal& refusal)
{
    // Cancelled shows nothing. NoPassword is an information message, and the other two kinds are
    // critical.
    switch (refusal.kind) {
    case SourceRefusal::Kind::NoSystemDatabase:
        prompt::message(refusal.message, prompt::Icon::Critical, kValidation);
        break;
    case SourceRefusal::Kind::NotOpened:
        prompt::message(refusal.message, prompt::Icon::Critical, QStringLiteral("Database file"));
        break;
    case SourceRefusal::Kind::NoPassword:
        prompt::message(refusal.message, prompt::Icon::Information, kValidation);
        break;
    case SourceRefusal::Kind::Cancelled:
        break;
    }
}

void RegisterMergeWindow()
{
    // The factory makes the window as a child of the main window passed in.
    shell::RegisterWindow(QStringLiteral("mnuMerge1"), [](QWidget* main) -> QWidget* { return new frmMergeWIP(main); });
}

} // namespace merge
