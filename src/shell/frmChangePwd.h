#pragma once

#include "db/Connection.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

// The logged-in user replaces his own password (the superuser his, in the system database).
class frmChangePwd : public QWidget {
    Q_OBJECT

public:
    // The window for the logged-in user, a top-level window over `mainWindow`; nullptr when nobody
    // is logged in or the user database cannot be opened (the user has been told).
    static frmChangePwd* Open(QWidget* mainWindow);

    QLineEdit* txtUsrName = nullptr;
    QLineEdit* txtOldPass = nullptr;
    QLineEdit* txtNewPass = nullptr;
    QLineEdit* txtConPass = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    explicit frmChangePwd(QWidget* mainWindow);
    void SetPasswordFields();
    void save();

    db::ConnectionPtr cn_;   // the user database, for a company user
};
