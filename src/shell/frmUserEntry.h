#pragma once

#include "db/Connection.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// Adds or edits one user; modal. Saves through the user store and closes after a successful save.
class frmUserEntry : public QDialog {
    Q_OBJECT
public:
    // `userId` 0 adds a user.
    frmUserEntry(db::Connection& secure, long long userId, QWidget* parent = nullptr);

    QLineEdit* txtCode = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtSName = nullptr;
    QLineEdit* txtPass = nullptr;
    QLineEdit* txtConfirmPass = nullptr;
    QLabel* lblTerm1Id = nullptr;
    std::array<QPushButton*, 2> Command1{};   // Save, Cancel

    // Runs Save as the button does; true when the user was stored.
    bool SaveUser();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool nameIsFree();
    QLineEdit* boxOf(int field) const;

    db::Connection& secure_;
};
