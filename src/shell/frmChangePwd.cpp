/*
 * Lets the logged-in person change a password. Open checks who is logged in through gUserId: 0 is
 * nobody, above 0 is a company user whose row is in the secure database, and below 0 is the
 * superuser, whose password is reached through gcnSys2. For a company user Open opens the secure
 * database and fills the name box. Save reads the stored password, has
 * shell::ValidatePasswordChange compare it with the three boxes, and writes the new one to the
 * place it was read from. The caller shows the window Open returns.
 */
#include "frmChangePwd.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "ShellStores.h"
#include "SubMainSal.h"
#include "ui/FormKeys.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Text for a database error: the error's message, a space and the negated error code, with a code
// of 0 counted as 1; code 5 gives "... -5", code 0 gives "... -1".
QString dbErrorText(const db::DbError& e)
{
    return QString::fromStdString(e.what()) + QLatin1Char(' ') + QString::number(-(e.code() == 0 ? 1 : e.code()));
}

} // namespace

frmChangePwd* frmChangePwd::Open(QWidget* mainWindow)
{
    if (gUserId == 0) {
        prompt::message(QStringLiteral("No user has been log on currently."), prompt::Icon::Information,
                        QStringLiteral("Informative message"));
        return nullptr;
    }
    // Stays null for the superuser, whose password is read and saved through gcnSys2 instead.
    db::ConnectionPtr cn;
    if (gUserId > 0) {
        cn = OpenDatabaseOrReport(gSecureDbPath);
        if (!cn)
            return nullptr;
    }
    // The form is built before the reads so they can fill its boxes; on a database error it is
    // deleted here because it has not been shown and nothing else holds it.
    auto* form = new frmChangePwd(mainWindow);
    form->cn_ = cn;
    try {
        if (gUserId > 0) {
            // A company user's password boxes are narrowed from 50 to 20 characters; the superuser
            // keeps 50.
            form->SetPasswordFields();
            form->txtUsrName->setText(shell::ReadUserName(*cn, gUserId));
        } else {
            form->txtUsrName->setText(gSuperUser);
        }
    } catch (const db::DbError& e) {
        ShowDbError(e);
        delete form;
        return nullptr;
    }
    return form;
}

// A fixed-size top-level window with only a title bar and a close button.
frmChangePwd::frmChangePwd(QWidget* mainWindow) : QWidget(mainWindow, Qt::Window | Qt::MSWindowsFixedSizeDialogHint
                                                                      | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                                                      | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmChangePwd"));
    setWindowTitle(QStringLiteral("Change Password"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Makes a named line edit owned by this window with the given length limit, masked when hidden
    // is true.
    auto box = [this](const char* name, int maxLength, bool hidden) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        if (hidden)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    txtUsrName = box("txtUsrName", 25, false);
    // The box names whose password the save changes, the logged-in user's (the superuser's too):
    // a name typed there would be one the save never reads.
    txtUsrName->setReadOnly(true);
    txtOldPass = box("txtOldPass", 50, true);
    txtNewPass = box("txtNewPass", 50, true);
    txtConPass = box("txtConPass", 50, true);

    auto* frame = new QGroupBox(this);
    auto* fields = new QFormLayout(frame);
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    fields->addRow(label(QStringLiteral("&User Name :"), txtUsrName), txtUsrName);
    fields->addRow(label(QStringLiteral("Old Password :"), txtOldPass), txtOldPass);
    fields->addRow(label(QStringLiteral("New &Password :"), txtNewPass), txtNewPass);
    fields->addRow(label(QStringLiteral("&Confirm New Password "), txtConPass), txtConPass);

    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // As large as the layout asks but at least 380 pixels wide, and fixed so it cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    // Centred on the primary screen's free area; the position is left alone when there is no
    // screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    ui::InstallFormKeys(this);
    connect(cmdSave, &QPushButton::clicked, this, &frmChangePwd::save);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmChangePwd::SetPasswordFields()
{
    txtUsrName->setMaxLength(25);
    for (QLineEdit* e : {txtOldPass, txtNewPass, txtConPass}) {
        e->setMaxLength(20);
        e->setEchoMode(QLineEdit::Password);
    }
}

void frmChangePwd::save()
{
    // A negative gUserId marks the superuser; Open refused 0, so any other value is a company user
    // with cn_ open.
    const bool superUser = gUserId < 0;
    const shell::PasswordChange change{txtOldPass->text(), txtNewPass->text(), txtConPass->text()};
    shell::PasswordCheck check = shell::PasswordCheck::Ok;
    try {
        // The stored password is read again on every Save, so the comparison uses what the
        // database holds at that moment.
        const QString stored = superUser ? shell::ReadSuperUserPassword(*gcnSys2) : shell::ReadUserPassword(*cn_, gUserId);
        check = shell::ValidatePasswordChange(stored, change);
    } catch (const db::DbError& e) {
        // A read failure stops before any check and leaves the boxes as typed.
        prompt::message(dbErrorText(e), prompt::Icon::None, QStringLiteral("Validation error"));
        return;
    }
    const QString wrongOld = QStringLiteral("Old password is incorrect.\r\nPasswords are case sensitive.");
    switch (check) {
    case shell::PasswordCheck::WrongOld:
        // The superuser gets the message with no icon or title, a company user with the critical
        // icon and a title.
        if (superUser)
            prompt::message(wrongOld, prompt::Icon::None);
        else
            prompt::message(wrongOld, prompt::Icon::Critical, QStringLiteral("Change Password"));
        txtOldPass->setFocus();
        return;
    case shell::PasswordCheck::NotSame:
        prompt::message(QStringLiteral("New Password and Confirm New Password are not same."), prompt::Icon::Critical,
                        QStringLiteral("Change Password"));
        txtNewPass->setFocus();
        // Puts the cursor after the typed text without selecting it.
        txtNewPass->end(false);
        return;
    case shell::PasswordCheck::Ok:
        break;
    }
    try {
        // Written to the same database the stored password was read from.
        if (superUser)
            shell::SaveSuperUserPassword(*gcnSys2, change.newPassword);
        else
            shell::SaveUserPassword(*cn_, gUserId, change.newPassword);
    } catch (const db::DbError& e) {
        prompt::message(dbErrorText(e), prompt::Icon::None, QStringLiteral("Save Error"));
        return;
    }
    prompt::message(QStringLiteral("Your password has been changed."), prompt::Icon::Information,
                    QStringLiteral("Change Password"));
    // Closing deletes the window, since it carries Qt::WA_DeleteOnClose.
    close();
}
