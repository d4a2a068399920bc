/*
 * Logs a person in to the open company. ok() first refuses while other windows of the main window
 * are open, then passes the name and password to shell::CheckLogin. On that result it either
 * unlocks every menu for the superuser or applies a company user's rights for the main window's
 * caption section. It sets gUserId (-1 for the superuser, the user's id, or 0 on failure) and
 * gLoggedIn. On success the login window closes and the main window comes to the front; on failure
 * the menus are locked and the window stays open.
 */
#include "frmLoginSal.h"

#include "Globals.h"
#include "LibFun01.h"
#include "MDISal.h"
#include "MKChkRgt.h"
#include "MKFrmChk.h"
#include "Prompt.h"
#include "ShellForms.h"
#include "ShellStores.h"
#include "ui/FormKeys.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The section is the main window's own caption, never its live title: while a child window is
// maximised the title also names that window.
frmLoginSal::frmLoginSal(QWidget* mainWindow) : main_(mainWindow), section_(MDISal::kCaption)
{
    setObjectName(QStringLiteral("frmLoginSal"));
    setWindowTitle(QStringLiteral("Login ERP - Sales"));

    auto* picture = new QLabel(this);
    picture->setPixmap(shell::ProgramPicture(64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    auto* lblUserName = new QLabel(QStringLiteral("&User Name:"), this);
    lblUserName->setBuddy(txtUserName);
    auto* lblPassword = new QLabel(QStringLiteral("&Password:"), this);
    lblPassword->setBuddy(txtPassword);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Not the default button: Enter in the boxes moves to the next control, Enter on OK logs in.
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setShortcut(QKeySequence(Qt::Key_Escape));

    auto* fields = new QFormLayout;
    fields->addRow(lblUserName, txtUserName);
    fields->addRow(lblPassword, txtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addStretch();
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(right, 1);
    // 5925 twips wide and at least 120 pixels high.
    setFixedSize(shell::Twips(5925), qMax(sizeHint().height(), 120));

    ui::InstallFormKeys(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmLoginSal::ok);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { shell::CloseForm(this); });
}

void frmLoginSal::ok()
{
    // Windows opened since this one was shown would otherwise go on working for the next user.
    if (shell::CheckOpenForms(QStringLiteral("MDISal"), {objectName()}))
        return;
    const QString name = txtUserName->text();
    const QString password = txtPassword->text();
    shell::LoginOutcome outcome;
    // With no system connection, or when the check throws, outcome keeps the value LoginOutcome
    // starts with, and the switch acts on that.
    try {
        if (gcnSys)
            outcome = shell::CheckLogin(*gcnSys, gcnSecure.get(), gNewId, name, password);
    } catch (const db::DbError& e) {
        ShowDbError(e, QStringLiteral("Login message"));
    }

    switch (outcome.result) {
    case shell::LoginResult::Superuser:
        // The superuser is not limited by rights: every menu is unlocked and the main window is
        // enabled.
        shell::UnlockAllMenus(main_);
        gLoggedIn = true;
        if (main_)
            main_->setEnabled(true);
        gUserId = -1;
        break;
    case shell::LoginResult::CompanyUser:
        gUserId = outcome.userId;
        // The user's rights are applied for this section and company gNewId, read through the
        // secure database connection.
        shell::ApplyUserRights(outcome.userId, section_, *gcnSecure, main_, gNewId);
        gLoggedIn = true;
        break;
    case shell::LoginResult::NoUsers:
        prompt::message(QStringLiteral("Not even a single user been defined yet now.!"), prompt::Icon::Warning,
                        QStringLiteral("Login Message"));
        // When no users are defined, the user sees this warning and then the failed-login message
        // as well.
        [[fallthrough]];
    case shell::LoginResult::Failed:
        prompt::message(QStringLiteral("User name or Password is not correct..!"), prompt::Icon::Warning,
                        QStringLiteral("Login message"));
        // A failed attempt also logs out whoever was logged in before.
        gUserId = 0;
        gLoggedIn = false;
        shell::LockMenus(main_);
        return;
    }

    prompt::message(QStringLiteral("Welcome ") + name, prompt::Icon::Information, QStringLiteral("Login success."));
    // Status panel 3 of the main window shows who is logged in.
    shell::SetStatusPanel(main_, 3, QStringLiteral("User: ") + name);
    shell::CloseForm(this);
    // The main window comes forward once the login window has closed; with no main window nothing
    // is raised.
    if (main_) {
        main_->raise();
        main_->activateWindow();
    }
}
