#pragma once

#include "db/Connection.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace shell {
class CompanyYearTree;
}

// Picks a company and one of its financial years from the system database of a given program
// folder. The pick is left in gSelCompId and gSelYearId; both stay as the caller set them when the
// dialog is cancelled. Each use also makes sure the open company has its account 29 "TDS".
class frmSelCompWIP : public QDialog {
    Q_OBJECT
public:
    explicit frmSelCompWIP(QWidget* parent = nullptr);

    // Opens the dialog's own connection to the folder's system database. A folder without a readable
    // system database is reported (naming the file) and gives false; the dialog is then not shown.
    bool OpenConnection(const QString& folder);
    // Lists the system database already open on `sys` (another installation's, opened read-only
    // with its own database password).
    void UseConnection(db::ConnectionPtr sys);

    // The whole protocol for callers: zero both globals, open the folder, set the caption when one is
    // given, show modally. True when a year was picked.
    static bool PickCompanyYear(QWidget* parent, const QString& folder, const QString& caption = {});
    // The same over a system database the caller has opened.
    static bool PickCompanyYear(QWidget* parent, db::ConnectionPtr sys, const QString& caption = {});

    QTreeWidget* TvwNewOld = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    shell::CompanyYearTree* tree() const { return tree_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ok();

    shell::CompanyYearTree* tree_ = nullptr;
    db::ConnectionPtr cn_;
    bool filled_ = false;
};

namespace shell {
// Adds the account 29 "TDS" to the open company's master database when no account 29 exists; an
// existing account 29 is never changed. Does nothing while no company is open.
void EnsureTdsAccount();
} // namespace shell
