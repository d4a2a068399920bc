#include "frmSelAccSal.h"

#include "Company.h"
#include "CompanyYearTree.h"
#include "Globals.h"
#include "LibFun01.h"
#include "MDISal.h"
#include "MKFrmChk.h"
#include "Prompt.h"
#include "ShellForms.h"
#include "SubMainSal.h"
#include "ui/FormKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmSelAccSal::frmSelAccSal(MDISal* mainWindow) : main_(mainWindow)
{
    setObjectName(QStringLiteral("frmSelAccSal"));
    setWindowTitle(QStringLiteral("Select Company"));

    auto* picture = new QLabel(this);
    picture->setPixmap(shell::ProgramPicture(64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    TvwNewOld = new QTreeWidget(this);
    TvwNewOld->setObjectName(QStringLiteral("TvwNewOld"));
    tree_ = new shell::CompanyYearTree(TvwNewOld);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setShortcut(QKeySequence(Qt::Key_Escape));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(TvwNewOld, 1);
    layout->addLayout(buttons);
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
    const auto pick = tree_->pickedYear();
    if (!pick) {
        prompt::message(QStringLiteral("Please select year."), prompt::Icon::Information,
                        QStringLiteral("Validation Message"));
        return;
    }
    // Windows opened since this one was shown would otherwise save into the next company.
    if (shell::CheckOpenForms(QStringLiteral("MDISal"), {objectName(), QStringLiteral("frmLoginSal")}))
        return;
    if (!OpenCompany(pick->companyId, pick->yearId, *cn_))
        return;
    if (!main_)
        return;
    main_->CompanyOpened(pick->companyName);
    shell::CloseForm(this);
    main_->ShowLoginWindow();
}
