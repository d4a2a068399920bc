#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

// Who works in the open company: the built-in superuser, who gets every menu, or one of the
// company's users, who gets the menus his rights grant. A failed attempt leaves nobody logged in
// and the window open for another try.
class frmLoginSal : public QWidget {
    Q_OBJECT

public:
    explicit frmLoginSal(QWidget* mainWindow);

    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void ok();

    QPointer<QWidget> main_;
    QString section_;   // the main window's fixed caption: the rights section
};
