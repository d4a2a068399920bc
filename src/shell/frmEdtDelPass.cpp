/*
 * Asks for the company's edit/delete password and compares it with the one stored for the company.
 * CheckEditDelPassword takes the typed text from the installed asker, or from a modal
 * frmEdtDelPass when none is installed. It then reads NewMst.NewRes2 for gNewId through gcnSys2.
 * The asker lives in a function-local static that InstallEditDelPasswordAsker swaps.
 */
#include "frmEdtDelPass.h"

#include "Globals.h"
#include "Prompt.h"
#include "LibFun01.h"
#include "ShellForms.h"
#include "ui/FormKeys.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmEdtDelPass::frmEdtDelPass(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmEdtDelPass"));
    setWindowTitle(QStringLiteral("Edit / Delete Passward"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    // A light cyan background, which is painted because autoFillBackground is on.
    p.setColor(QPalette::Window, QColor(224, 255, 255));
    setPalette(p);

    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(40, 40));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    auto* label = new QLabel(QStringLiteral("&Password for edit / delete?"), this);
    label->setBuddy(txtPassword);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto* right = new QVBoxLayout;
    right->addWidget(label);
    right->addWidget(txtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addLayout(right, 1);
    // The sizes are in twips, converted by shell::Twips; the height is then reduced by 50.
    setFixedSize(shell::Twips(5325), shell::Twips(2505) - 50);

    ui::InstallFormKeys(this);
    // OK only hides the prompt, so that the typed text stays readable.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

namespace shell {

namespace {

EditDelPasswordAsker& asker()
{
    // Built on first use and kept for the life of the program; while it is empty, the window is
    // used.
    static EditDelPasswordAsker a;
    return a;
}

QString askWithWindow()
{
    // A stack object: exec() returns only through OK, because reject is overridden to do nothing,
    // and the text is read before the dialog goes out of scope.
    frmEdtDelPass prompt(QApplication::activeWindow());
    prompt.exec();
    return prompt.txtPassword->text();
}

} // namespace

EditDelPasswordAsker InstallEditDelPasswordAsker(EditDelPasswordAsker a)
{
    // A swap: installing a test asker returns the empty default, and installing that default again
    // brings back the window.
    EditDelPasswordAsker previous = std::move(asker());
    asker() = std::move(a);
    return previous;
}

bool CheckEditDelPassword(int /*userId*/)
{
    // The password is asked for before the database is read, so the user types it even when the
    // check then fails for lack of a connection.
    const QString typed = asker() ? asker()() : askWithWindow();
    // A password that cannot be read refuses the edit; it never reads as the empty password.
    QString password;
    try {
        // With no system connection the edit is refused without a message.
        if (!gcnSys2)
            return false;
        const auto rs = gcnSys2->query("SELECT NewRes2 FROM NewMst WHERE NewId = ?", {gNewId});
        // Only the first 15 characters, trimmed, count: a stored "secret  " compares as "secret".
        // The typed text is compared exactly and case-sensitively.
        password = rs.empty() ? QString() : rs.at(0, 0).toQString().left(15).trimmed();
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return false;
    }
    if (typed != password) {
        prompt::message(QStringLiteral("Sorry your passward for Edit / Delete is not correct!"), prompt::Icon::Critical,
                        QStringLiteral("Pass ward not correct."));
        return false;
    }
    return true;
}

} // namespace shell
