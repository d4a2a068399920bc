#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

// The prompt for the company's edit/delete password, shown modally by CheckEditDelPassword.
class frmEdtDelPass : public QDialog {
    Q_OBJECT

public:
    explicit frmEdtDelPass(QWidget* parent = nullptr);

    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    // The prompt has no way out but OK.
    void reject() override {}
};

namespace shell {

// Asks for the company's edit/delete password and answers whether the typed text equals it (the
// first 15 characters of NewMst.NewRes2, trimmed; the typed text counts exactly as typed). A wrong
// password is told to the user here; callers show nothing else. The user id is not used.
bool CheckEditDelPassword(int userId);

// What the prompt asks with: by default the modal window; tests install an asker that answers
// with a text. Returns the previous one; an empty function restores the window.
using EditDelPasswordAsker = std::function<QString()>;
EditDelPasswordAsker InstallEditDelPasswordAsker(EditDelPasswordAsker asker);

} // namespace shell
