#pragma once

#include "db/Connection.h"

#include <QPointer>
#include <QWidget>

class MDISal;
class QPushButton;
class QTreeWidget;

namespace shell {
class CompanyYearTree;
}

// The choice of company and financial year. OK opens the chosen company (its connections are
// opened before anything of the current one is replaced), shows it in the status bar, ends any
// login and hands over to the login window.
class frmSelAccSal : public QWidget {
    Q_OBJECT

public:
    explicit frmSelAccSal(MDISal* mainWindow);

    // False when the system database could not be opened (the user has been told).
    bool isReady() const { return cn_ != nullptr; }
    void setInitialFocus();

    QTreeWidget* TvwNewOld = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The key of the node last clicked, collapsed or moved to.
    QString rememberedKey() const;

private:
    void ok();

    QPointer<MDISal> main_;
    db::ConnectionPtr cn_;
    shell::CompanyYearTree* tree_ = nullptr;
};
