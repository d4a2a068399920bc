/*
 * An account master window with name, code and group boxes, a supplier type list and a frame of
 * detail boxes. It is worked through New, Edit, Delete, Search, Save and Cancel, whose enabling
 * follows a Browse, View, New or Edit state. The account in view is known only by the id in the
 * hidden lblId label: search fills it, and edit, delete, save and load read it from there.
 * Loading, saving, deleting, the reserved-account check and the use check are shell functions run
 * on the global connections. ClearAccount returns the window to Browse after a save, a cancel or a
 * vanished record.
 */
#include "frmActMst.h"

#include "AdminWindowKit.h"
#include "frmSrchAct.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "ui/Controls.h"
#include "ui/FormKeys.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace shell;

namespace {

// Messages shown without a title use this empty text.
const QString kNoTitle;

// The name box shows capitals as they are typed (a to z only).
void capitalsAsTyped(QLineEdit* box)
{
    // textEdited fires only on the user's own edits, not on setText, so the setText below does not
    // run the handler again. It also leaves a name set by PresetAccount as it was given. The
    // cursor is put back because setText moves it to the end.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        QString upper = text;
        for (QChar& c : upper)
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 'a' + 'A');
        if (upper != text) {
            const int pos = box->cursorPosition();
            box->setText(upper);
            box->setCursorPosition(pos);
        }
    });
}

} // namespace

frmActMst::frmActMst(QWidget* parent) : QWidget(parent)
{
    SetupChildWindow(this, QStringLiteral("frmActMst"), QStringLiteral("Account Master"));

    auto box = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        ui::RefuseApostrophe(e);
        return e;
    };
    txtActName = box("txtActName", kAccountNameMax);
    txtActCode = box("txtActCode", kAccountCodeMax);
    capitalsAsTyped(txtActName);

    cmbGrp = new QComboBox(this);
    cmbGrp->setObjectName(QStringLiteral("cmbGrp"));
    CboMType = new QComboBox(this);
    CboMType->setObjectName(QStringLiteral("CboMType"));
    // Key presses on the type list reach eventFilter first.
    CboMType->installEventFilter(this);
    // Choosing a group may open the detail frame. ClearAccount and FillGroups block this signal
    // while they reset the list, so the handler does not run then.
    connect(cmbGrp, &QComboBox::currentIndexChanged, this, &frmActMst::groupChosen);

    lblId = new QLabel(this);
    lblId->setObjectName(QStringLiteral("lblId"));
    lblId->hide();
    auto* idCaption = new QLabel(QStringLiteral("Id"), this);
    idCaption->hide();

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Account Name"), this), 0, 0);
    top->addWidget(txtActName, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Account Code"), this), 1, 0);
    top->addWidget(txtActCode, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Under Group"), this), 2, 0);
    top->addWidget(cmbGrp, 2, 1);
    // The type list opens with New and Edit, whatever the group; it stands outside the details.
    top->addWidget(new QLabel(QStringLiteral("Type"), this), 3, 0);
    top->addWidget(CboMType, 3, 1);

    FrameActMst = new QGroupBox(this);
    FrameActMst->setObjectName(QStringLiteral("FrameActMst"));
    auto* frame = new QGridLayout(FrameActMst);
    // The details are laid out two to a row: field i goes in row i/2, with its label in column 0
    // or 2. For example, i = 3 gives row 1, label in column 2 and box in column 3.
    for (std::size_t i = 0; i < kAccountDetailCount; ++i) {
        const auto& f = kAccountDetailFields[i];
        auto* e = new QLineEdit(FrameActMst);
        e->setObjectName(QString::fromLatin1(f.box));
        e->setMaxLength(f.maxLength);
        ui::RefuseApostrophe(e);
        // details[i] matches kAccountDetailFields[i] and AccountRecord::details[i]; readBoxes and
        // ShowAccount copy between them by that shared index.
        details[i] = e;
        const int row = int(i) / 2, col = (int(i) % 2) * 2;
        frame->addWidget(new QLabel(QString::fromUtf8(f.label), FrameActMst), row, col);
        frame->addWidget(e, row, col + 1);
    }

    auto button = [this](const char* name, const char* caption) {
        return NamedButton(this, QString::fromLatin1(name), QString::fromUtf8(caption));
    };
    cmdNew = button("cmdNew", "&New");
    cmdEdit = button("cmdEdit", "&Edit");
    cmdDel = button("cmdDel", "&Delete");
    cmdSearch = button("cmdSearch", "Sea&rch");
    cmdSave = button("cmdSave", "&Save");
    cmdCancel = button("cmdCancel", "&Cancel");
    cmdClose = button("cmdClose", "C&lose");
    ui::SetCausesValidation(cmdCancel, false);
    connect(cmdNew, &QPushButton::clicked, this, &frmActMst::CmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmActMst::edit);
    connect(cmdDel, &QPushButton::clicked, this, &frmActMst::remove);
    connect(cmdSearch, &QPushButton::clicked, this, &frmActMst::search);
    connect(cmdSave, &QPushButton::clicked, this, &frmActMst::save);
    connect(cmdCancel, &QPushButton::clicked, this, &frmActMst::cancel);
    MakeCloseButton(this, cmdClose);
    auto* buttons = new QHBoxLayout;
    for (auto* b : {cmdNew, cmdEdit, cmdDel, cmdSearch, cmdSave, cmdCancel, cmdClose})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(FrameActMst);
    layout->addLayout(buttons);
    PlaceWindow(this, 9450, 6900, 1150, 0);

    // The type list and the details open up only as an account needs them.
    CboMType->setEnabled(false);
    FrameActMst->setEnabled(false);
    ui::InstallFormKeys(this);
    ClearAccount();
    FillGroups();
}

// Reloads both lists: the groups of company gNewId from the master database, and the fixed
// supplier types. When no group comes back, because gcnMaster is null, loading failed or the
// company has none, the user is told and both lists stay empty. Otherwise both lists are left with
// no current entry until the user picks one.
void frmActMst::FillGroups()
{
    const QSignalBlocker block(cmbGrp);
    cmbGrp->clear();
    CboMType->clear();
    std::vector<AccountGroup> groups;
    if (gcnMaster) {
        try {
            groups = LoadAccountGroups(*gcnMaster, gNewId);
        } catch (const db::DbError& e) {
            ShowDbError(e);
        }
    }
    if (groups.empty()) {
        prompt::message(QStringLiteral("There is no group defined. First add some group then proceed"),
                        prompt::Icon::Information, QStringLiteral("Information message"));
        return;
    }
    for (const auto& g : groups)
        ui::AddItem(cmbGrp, g.name, g.id);
    cmbGrp->setCurrentIndex(-1);
    for (const char* t : kSupplierTypes)
        CboMType->addItem(QString::fromUtf8(t));
    CboMType->setCurrentIndex(-1);
}

// Browse allows only New, Search and Close; View adds Edit, Delete and Cancel; New and Edit allow
// Save, Cancel and the three entry boxes. The type list and the detail frame are not set here:
// CmdNew_Click and edit open the type list, and groupChosen opens the frame.
void frmActMst::setState(State s)
{
    const bool entering = s == State::New || s == State::Edit;
    cmdNew->setEnabled(s == State::Browse);
    cmdEdit->setEnabled(s == State::View);
    cmdDel->setEnabled(s == State::View);
    cmdSearch->setEnabled(s == State::Browse || s == State::View);
    cmdSave->setEnabled(entering);
    cmdCancel->setEnabled(s != State::Browse);
    cmdClose->setEnabled(true);
    txtActName->setEnabled(entering);
    txtActCode->setEnabled(entering);
    cmbGrp->setEnabled(entering);
}

// The group is reset under a signal blocker, so groupChosen does not run while the remembered
// group type is being cleared alongside it.
void frmActMst::ClearAccount()
{
    setState(State::Browse);
    isNew_ = false;
    txtActName->clear();
    txtActCode->clear();
    lblId->clear();
    for (auto* d : details)
        d->clear();
    {
        const QSignalBlocker block(cmbGrp);
        cmbGrp->setCurrentIndex(-1);
    }
    groupType_.clear();
    CboMType->setCurrentIndex(-1);
    CboMType->setPlaceholderText(QString());
}

// The name becomes read-only. The group is matched by trimmed, case-insensitive text, and the
// first match wins; with no match, no group is chosen. Setting the index is not blocked, so
// groupChosen runs and may open the details.
void frmActMst::PresetAccount(const QString& name, const QString& groupName)
{
    txtActName->setText(name);
    txtActName->setReadOnly(true);
    int found = -1;
    for (int i = 0; i < cmbGrp->count() && found < 0; ++i)
        if (cmbGrp->itemText(i).trimmed().compare(groupName.trimmed(), Qt::CaseInsensitive) == 0)
            found = i;
    cmbGrp->setCurrentIndex(found);
}

// The id is proposed by the master database. Without a connection, the label shows one past
// kLastReservedAccountId.
void frmActMst::CmdNew_Click()
{
    isNew_ = true;
    setState(State::New);
    lblId->setText(QString::number(gcnMaster ? ProposeAccountId(*gcnMaster) : kLastReservedAccountId + 1));
    txtActName->setFocus();
    CboMType->setEnabled(true);
}

long long frmActMst::shownId() const
{
    return lblId->text().trimmed().toLongLong();   // an empty label counts as 0
}

// Returns true after telling the user why when the id is reserved; false lets the caller go on.
bool frmActMst::refusedAsReserved(long long id)
{
    const auto r = RefuseReservedAccount(id);
    if (r)
        prompt::message(r->text, prompt::Icon::Information, r->title);
    return r.has_value();
}

void frmActMst::edit()
{
    if (refusedAsReserved(shownId()))
        return;
    isNew_ = false;
    setState(State::Edit);
    CboMType->setEnabled(true);
    txtActName->setFocus();
}

// Only a group whose type has details opens the frame; choosing a group without details leaves the
// frame as it was.
void frmActMst::groupChosen(int index)
{
    if (index < 0 || !gcnMaster)
        return;
    groupType_ = AccountGroupType(*gcnMaster, int(ui::ItemId(cmbGrp, index)));
    if (GroupTypeHasDetails(groupType_))
        FrameActMst->setEnabled(true);
}

AccountRecord frmActMst::readBoxes() const
{
    AccountRecord a;
    a.id = shownId();
    a.name = txtActName->text();
    a.code = txtActCode->text();
    // 0 stands for no group chosen.
    a.groupId = cmbGrp->currentIndex() < 0 ? 0 : int(ui::ItemId(cmbGrp, cmbGrp->currentIndex()));
    for (std::size_t i = 0; i < kAccountDetailCount; ++i)
        a.details[i] = details[i]->text();
    // Type list entries 0 to 3 are stored as 1 to 4; the third entry, index 2, gives 3. With no
    // choice, supplierType stays empty.
    if (CboMType->currentIndex() >= 0 && CboMType->currentIndex() < 4)
        a.supplierType = CboMType->currentIndex() + 1;
    return a;
}

void frmActMst::refuse(const Refusal& r)
{
    prompt::message(r.text, prompt::Icon::Information, r.title);
    // Field numbers at or above Detail are clamped to Detail, and the distance from Detail picks
    // the box: Detail + 2 focuses details[2]. A distance past the last box focuses nothing.
    switch (static_cast<AccountField>(std::min(r.field, int(AccountField::Detail)))) {
    case AccountField::Name: txtActName->setFocus(); break;
    case AccountField::Code: txtActCode->setFocus(); break;
    case AccountField::Group: cmbGrp->setFocus(); break;
    case AccountField::Detail: {
        const auto i = std::size_t(r.field - int(AccountField::Detail));
        if (i < kAccountDetailCount)
            details[i]->setFocus();
        break;
    }
    case AccountField::None: break;
    }
}

// Shows the message for each outcome and returns true only for Done. Gone also clears the window,
// since the record no longer exists.
bool frmActMst::wentThrough(const StoreResult& r)
{
    switch (r.outcome) {
    case StoreResult::Outcome::Refused:
        refuse(*r.refusal);
        return false;
    case StoreResult::Outcome::Failed:
        ShowStoreError(r.error);
        return false;
    case StoreResult::Outcome::Gone:
        prompt::message(QStringLiteral("Some body else has deleted this record.\nPlease search again."),
                        prompt::Icon::None, kNoTitle);
        ClearAccount();
        return false;
    case StoreResult::Outcome::Done:
        return true;
    }
    return false;
}

// On a refusal or failure, the entry stays as typed so it can be corrected. On success the window
// clears and emits the stored id, which NewAccountWithPreset waits for.
void frmActMst::save()
{
    if (!gcnMaster)
        return;
    const AccountRecord a = readBoxes();
    const StoreResult r = SaveAccount(*gcnMaster, a, isNew_, gNewId, gOldId);
    if (!wentThrough(r))
        return;
    ClearAccount();
    emit accountSaved(r.id);
}

// Picked sets the id, and Cleared empties the id, name and code. Dismissed keeps any earlier id,
// so the account already in view is loaded again and the window goes to View.
void frmActMst::search()
{
    const auto result = frmSrchAct::Search(this);
    switch (result.outcome) {
    case frmSrchAct::Outcome::Picked:
        lblId->setText(QString::number(result.id));
        break;
    case frmSrchAct::Outcome::Cleared:
        lblId->clear();
        txtActName->clear();
        txtActCode->clear();
        break;
    case frmSrchAct::Outcome::Dismissed:
        break;
    }
    if (lblId->text().isEmpty())
        return;
    ShowAccount();
    setState(State::View);
}

// When the row is gone, only the id is cleared; the boxes keep what they showed.
void frmActMst::ShowAccount()
{
    if (!gcnMaster)
        return;
    std::optional<ShownAccount> shown;
    try {
        shown = LoadAccount(*gcnMaster, shownId());
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return;
    }
    if (!shown) {
        prompt::message(QStringLiteral("Some body else might have deleted this record.\nPlease search once again"),
                        prompt::Icon::None, kNoTitle);
        lblId->clear();
        return;
    }
    const AccountRecord& a = shown->record;
    txtActName->setText(a.name);
    txtActCode->setText(a.code);
    // Choosing the group by name runs the group's choice, which may open the details.
    const int groupIndex = cmbGrp->findText(shown->groupName, Qt::MatchFixedString);
    // MatchFixedString compares without regard to case. A group name that is empty or not in the
    // list leaves no group chosen.
    cmbGrp->setCurrentIndex(shown->groupName.isEmpty() ? -1 : groupIndex);
    for (std::size_t i = 0; i < kAccountDetailCount; ++i)
        details[i]->setText(a.details[i]);
    // Reverses readBoxes: the stored type 1 to 4 becomes list index 0 to 3.
    CboMType->setCurrentIndex(a.supplierType ? *a.supplierType - 1 : -1);
    // A stored number outside the four types is shown as it stands.
    CboMType->setPlaceholderText(!a.supplierType && !shown->storedType.isNull() ? shown->storedType.toQString()
                                                                               : QString());
}

// The order is the reserved check, then both connections, then a search of every year in gcnSys
// for postings, then a question that defaults to No, and only then the delete. An account is
// deleted only when its use is known to be nil.
void frmActMst::remove()
{
    const long long id = shownId();
    if (refusedAsReserved(id))
        return;
    if (!gcnMaster || !gcnSys)
        return;
    const AccountUse use = FindAccountUse(*gcnSys, gNewId, id);
    if (use.state == AccountUse::State::InUse) {
        prompt::message(QStringLiteral(" There are some transactions posted to this account, therefore it can't be delete"),
                        prompt::Icon::None, kNoTitle);
        return;
    }
    if (use.state == AccountUse::State::Unreadable) {
        // A year that cannot be read cannot vouch that the account is unused.
        prompt::message(QStringLiteral("The year file %1 could not be read, so it is not known whether this account "
                                       "is in use. The account is not deleted.")
                            .arg(use.file),
                        prompt::Icon::Critical, QStringLiteral("Database file"));
        return;
    }
    if (prompt::question(QStringLiteral("Are you sure you want to delete?"), prompt::Buttons::YesNo,
                         QStringLiteral("Warning"), prompt::Icon::Question, prompt::Answer::No)
        != prompt::Answer::Yes)
        return;
    if (wentThrough(DeleteAccount(*gcnMaster, id)))
        ClearAccount();
}

void frmActMst::cancel()
{
    ClearAccount();
    cmdNew->setFocus();
}

// Printable keys are swallowed. Other keys, such as arrows, fall through to QWidget::eventFilter,
// so the combo still receives them.
bool frmActMst::eventFilter(QObject* watched, QEvent* event)
{
    // The type list is chosen from its drop-down only; typed letters do not pick an entry.
    if (watched == CboMType && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns 0 when the dialog is closed without a save, otherwise the id emitted by accountSaved,
// which also accepts the dialog. PresetAccount runs before CmdNew_Click, which does not clear the
// boxes, so the preset name and group survive into the new entry. The window is a child of host
// and goes with it on return.
long long frmActMst::NewAccountWithPreset(QWidget* parent, const QString& name, const QString& groupName)
{
    QDialog host(parent);
    host.setWindowTitle(QStringLiteral("Account Master"));
    host.setModal(true);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* window = new frmActMst(&host);
    layout->addWidget(window);
    long long saved = 0;
    connect(window, &frmActMst::accountSaved, &host, [&](long long id) {
        saved = id;
        host.accept();
    });
    window->PresetAccount(name, groupName);
    window->CmdNew_Click();
    host.exec();
    return saved;
}
