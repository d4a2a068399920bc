/*
 * Adds or edits one user through the caller's secure connection. The constructor builds five text
 * boxes and keeps the edited user's id as text in the hidden lblTerm1Id label, which is empty for
 * a new user. For an existing user it loads the code and names; the password boxes always start
 * empty. nameIsFree runs when the name box is left and refuses a name another user holds. SaveUser
 * gathers every box into a UserEntry and hands it to the store. It turns the store's outcome into
 * a message and a box to refocus, and the form closes only after a save that succeeds.
 */
#include "frmUserEntry.h"

#include "AdminWindowKit.h"
#include "UserStore.h"

#include "Globals.h"
#include "Prompt.h"
#include "ui/Controls.h"
#include "ui/FormKeys.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace shell;

frmUserEntry::frmUserEntry(db::Connection& secure, long long userId, QWidget* parent)
    : QDialog(parent), secure_(secure)
{
    setObjectName(QStringLiteral("frmUserEntry"));
    setWindowTitle(QStringLiteral("Add/Edit User Entry"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // Every box, passwords included, shares the one length limit kUserTextMax.
        e->setMaxLength(kUserTextMax);
        return e;
    };
    txtCode = box("txtCode");
    txtName = box("txtName");
    txtSName = box("txtSName");
    txtPass = box("txtPass");
    txtConfirmPass = box("txtConfirmPass");
    txtPass->setEchoMode(QLineEdit::Password);
    txtConfirmPass->setEchoMode(QLineEdit::Password);
    ui::RefuseApostrophe(txtName);

    lblTerm1Id = new QLabel(this);
    lblTerm1Id->setObjectName(QStringLiteral("lblTerm1Id"));
    lblTerm1Id->hide();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User Code :"), txtCode);
    form->addRow(QStringLiteral("Name :"), txtName);
    form->addRow(QStringLiteral("Short Name :"), txtSName);
    form->addRow(QStringLiteral("Passward:"), txtPass);
    form->addRow(QStringLiteral("Confirm Passward"), txtConfirmPass);

    Command1[0] = new QPushButton(QStringLiteral("&Save"), this);
    Command1[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    Command1[0]->setObjectName(QStringLiteral("Command1_0"));
    Command1[1]->setObjectName(QStringLiteral("Command1_1"));
    ui::SetCausesValidation(Command1[1], false);
    connect(Command1[0], &QPushButton::clicked, this, [this] { SaveUser(); });
    connect(Command1[1], &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1[0]);
    buttons->addWidget(Command1[1]);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(Twips(5670), Twips(3105));
    move(Twips(3500), Twips(3500));

    // The id is set before loading, so even when the load fails, saving and the name check still
    // treat the form as that user.
    if (userId != 0) {
        lblTerm1Id->setText(QString::number(userId));
        try {
            // A user the store does not find leaves the boxes empty without a message.
            if (const auto user = LoadUser(secure_, userId)) {
                txtCode->setText(user->code);
                txtName->setText(user->name);
                txtSName->setText(user->shortName);
            }
        } catch (const db::DbError& e) {
            ShowStoreError(QString::fromStdString(e.what()));
        }
    }

    // Leaving the name box with a name that another user holds empties it and keeps the focus.
    ui::SetFieldCheck(txtName, [this] { return nameIsFree(); });
    ui::InstallFormKeys(this);
}

void frmUserEntry::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero-delay timer runs after showEvent has returned, so this focus is set after the
    // dialog's own focus handling for the show.
    QTimer::singleShot(0, txtName, [this] { txtName->setFocus(Qt::OtherFocusReason); });
}

bool frmUserEntry::nameIsFree()
{
    // An empty name passes this check.
    if (txtName->text().isEmpty())
        return true;
    bool taken = false;
    try {
        // The form's own id is passed so that a user's current name is not counted as taken; for a
        // new user the empty label reads as 0.
        taken = UserNameTaken(secure_, txtName->text(), lblTerm1Id->text().toLongLong());
    } catch (const db::DbError& e) {
        ShowStoreError(QString::fromStdString(e.what()));
        // A failing check reports the error but lets the focus move on instead of holding the user
        // in the box.
        return true;
    }
    if (!taken)
        return true;
    prompt::message(QStringLiteral("User Name already exist"), prompt::Icon::Information,
                    QStringLiteral("Validation Message"));
    txtName->clear();
    return false;
}

QLineEdit* frmUserEntry::boxOf(int field) const
{
    // The field number comes from the store's refusal; any value other than Code, ShortName or
    // Password lands on the name box.
    switch (static_cast<UserField>(field)) {
    case UserField::Code: return txtCode;
    case UserField::ShortName: return txtSName;
    case UserField::Password: return txtPass;
    default: return txtName;
    }
}

bool frmUserEntry::SaveUser()
{
    UserEntry entry;
    // 0 for a new user, since the label is empty.
    entry.id = lblTerm1Id->text().toLongLong();
    entry.code = txtCode->text();
    entry.name = txtName->text();
    entry.shortName = txtSName->text();
    entry.password = txtPass->text();
    entry.confirmPassword = txtConfirmPass->text();

    // The store has committed or rolled back before any box is shown.
    const StoreResult r = shell::SaveUser(secure_, entry, gNewId);
    switch (r.outcome) {
    case StoreResult::Outcome::Refused: {
        // refusal is read only in this case; the box it names may be cleared and always gets the
        // focus back.
        QLineEdit* box = boxOf(r.refusal->field);
        prompt::message(r.refusal->text, prompt::Icon::Information, r.refusal->title);
        if (r.refusal->clearField)
            box->clear();
        box->setFocus();
        return false;
    }
    // The store reports the edited record missing; the form stays open with what was typed.
    case StoreResult::Outcome::Gone:
        prompt::message(QStringLiteral("Some body else might have deleted this record."), prompt::Icon::Information);
        return false;
    case StoreResult::Outcome::Failed:
        ShowStoreError(r.error);
        return false;
    case StoreResult::Outcome::Done:
        break;
    }
    // The label takes the id the store returned, which for a new user replaces 0.
    lblTerm1Id->setText(QString::number(r.id));
    prompt::message(QStringLiteral("User Entry Saved."), prompt::Icon::Information);
    // Locked before accept, so a second Save cannot run on the same entry.
    txtName->setReadOnly(true);
    Command1[0]->setEnabled(false);
    accept();
    return true;
}
