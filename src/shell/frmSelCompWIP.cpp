/*
 * Runs a modal company-and-year picker over a system database, which the dialog either opens
 * itself from a folder or receives from the caller. Both static PickCompanyYear overloads go
 * through pickWith. It zeroes gSelCompId and gSelYearId, builds the dialog, attaches the
 * connection and runs it. The tree is filled from that connection on the first show after a
 * connection is set, guarded by filled_. Confirming copies the chosen ids into the globals. Like
 * the first fill, it then calls EnsureTdsAccount, which works on gcnMaster and not on the dialog's
 * connection.
 */
#include "frmSelCompWIP.h"

#include "AdminWindowKit.h"
#include "CompanyYearTree.h"

#include "Globals.h"
#include "LibFun01.h"
#include "ui/FormKeys.h"

#include <QDir>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace shell {

void EnsureTdsAccount()
{
    if (!gcnMaster)
        return;
    try {
        // The existence check and the insert share one transaction; an exception from either skips
        // commit and is reported through ShowDbError instead of escaping.
        db::Transaction t(*gcnMaster);
        if (gcnMaster->query("SELECT ActId FROM ActMst WHERE ActId = 29").empty())
            gcnMaster->execute("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActType, ActGrpId, ActUsrCode1, "
                               "ActUsrCode2, Mstts) VALUES (29, ?, ?, 'TDS', 'LIAB', 24, '', 0, 2)",
                               {gNewId, gOldId});
        t.commit();
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
}

} // namespace shell

frmSelCompWIP::frmSelCompWIP(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelCompWIP"));
    setWindowTitle(QStringLiteral("Select Company"));
    setModal(true);

    const auto choice = shell::LayOutCompanyYearChoice(this);
    TvwNewOld = choice.tree;
    tree_ = choice.years;
    cmdOk = choice.ok;
    cmdCancel = choice.cancel;
    ui::SetCausesValidation(cmdCancel, false);
    connect(cmdOk, &QPushButton::clicked, this, &frmSelCompWIP::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(shell::Twips(7590), shell::Twips(4920));
    move(shell::Twips(2500), shell::Twips(1300));

    ui::InstallFormKeys(this);
}

bool frmSelCompWIP::OpenConnection(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("DERIZUR.MDB"));
    try {
        cn_ = db::Connection::open(path.toStdString(), gDbPassword2.toStdString());
    } catch (const db::DbError& e) {
        cn_.reset();
        ShowDbError(e, QStringLiteral("Database file"));
        return false;
    }
    filled_ = false;
    return true;
}

void frmSelCompWIP::UseConnection(db::ConnectionPtr sys)
{
    cn_ = std::move(sys);
    filled_ = false;
}

void frmSelCompWIP::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // OpenConnection and UseConnection both reset filled_, so the tree is filled once per
    // connection and a later show does not read the database again.
    if (!filled_ && cn_) {
        // Set before the fill, so a fill that throws is not retried on the next show.
        filled_ = true;
        try {
            tree_->fill(*cn_);
        } catch (const db::DbError& e) {
            ShowDbError(e);
        }
        // Runs even when the fill failed.
        shell::EnsureTdsAccount();
    }
}

void frmSelCompWIP::ok()
{
    const auto pick = tree_->pickedYearOrAsk();
    // With no year picked the dialog stays open and the globals keep their zeros.
    if (!pick)
        return;
    gSelCompId = pick->companyId;
    gSelYearId = pick->yearId;
    shell::EnsureTdsAccount();
    accept();
}

namespace {

// Both globals are 0 unless a year is picked.
bool pickWith(QWidget* parent, const QString& caption, const std::function<bool(frmSelCompWIP&)>& connect)
{
    gSelCompId = 0;
    gSelYearId = 0;
    frmSelCompWIP dialog(parent);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    // A connector that fails, such as a folder whose database does not open, ends the pick before
    // the dialog is ever shown.
    if (!connect(dialog))
        return false;
    dialog.exec();
    // Only ok() writes nonzero ids, so Cancel, the close box and a failed connection all give
    // false here.
    return gSelCompId > 0 && gSelYearId > 0;
}

} // namespace

bool frmSelCompWIP::PickCompanyYear(QWidget* parent, const QString& folder, const QString& caption)
{
    return pickWith(parent, caption, [&folder](frmSelCompWIP& d) { return d.OpenConnection(folder); });
}

bool frmSelCompWIP::PickCompanyYear(QWidget* parent, db::ConnectionPtr sys, const QString& caption)
{
    // The by-value parameter is moved into the dialog; the callback runs once, so nothing reads
    // the moved-from pointer afterwards.
    return pickWith(parent, caption, [&sys](frmSelCompWIP& d) {
        d.UseConnection(std::move(sys));
        return true;
    });
}
