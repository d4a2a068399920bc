/*
 * A window that chooses a company and year. The constructor builds the tree and buttons through
 * LayOutCompanyYearChoice, opens the system database at gSysDbPath and fills the tree from it. If
 * that fails, cn_ is left empty and isReady is false. OK takes the picked year, refuses while
 * other windows are open, opens the company, tells the main window, closes itself and shows the
 * login window.
 */
#include "frmSelAccSal.h"

#include "Company.h"
#include "CompanyYearTree.h"
#include "Globals.h"
#include "LibFun01.h"
#include "MDISal.h"
#include "MKFrmChk.h"
#include "ShellForms.h"
#include "SubMainSal.h"
#include "ui/FormKeys.h"

#include <QPushButton>
#include <QTreeWidget>

frmSelAccSal::frmSelAccSal(MDISal* mainWindow) : main_(mainWindow)
{
    setObjectName(QStringLiteral("frmSelAccSal"));
    setWindowTitle(QStringLiteral("Select Company"));

    const auto choice = shell::LayOutCompanyYearChoice(this);
    TvwNewOld = choice.tree;
    tree_ = choice.years;
    cmdOk = choice.ok;
    cmdCancel = choice.cancel;
    cmdCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // The height is 30 less than the twip-based size.
    setFixedSize(shell::Twips(7590), shell::Twips(4920) - 30);

    ui::InstallFormKeys(this);
    connect(cmdOk, &QPushButton::clicked, this, &frmSelAccSal::ok);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { shell::CloseForm(this); });

    cn_ = OpenDatabaseOrReport(gSysDbPath);
    if (!cn_)
        return;
    try {
        tree_->fill(*cn_);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        // Dropping the connection after a fill error makes isReady false.
        cn_.reset();
        return;
    }
    TvwNewOld->expandAll();
}

void frmSelAccSal::setInitialFocus()
{
    TvwNewOld->setFocus();
}

QString frmSelAccSal::rememberedKey() const
{
    return tree_->rememberedKey();
}

void frmSelAccSal::ok()
{
    // With no year picked, the window stays open.
    const auto pick = tree_->pickedYearOrAsk();
    if (!pick)
        return;
    // Windows opened since this one was shown would otherwise save into the next company.
    if (shell::CheckOpenForms(QStringLiteral("MDISal"), {objectName(), QStringLiteral("frmLoginSal")}))
        return;
    // A company that fails to open leaves this window open for another choice.
    if (!OpenCompany(pick->companyId, pick->yearId, *cn_))
        return;
    // main_ is a QPointer and is null if the main window is gone, although the company has been
    // opened by then.
    if (!main_)
        return;
    main_->CompanyOpened(pick->companyName);
    // This window is closed before the login window is shown.
    shell::CloseForm(this);
    main_->ShowLoginWindow();
}
