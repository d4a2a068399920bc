/*
 * Shows a modal list of the open company's accounts, read from gcnMaster once in the constructor,
 * and lets the user pick one by double-click, Enter or Select. Every way out of the dialog sets
 * result_ before closing. select stores Picked with the row's hidden ActId, and clearAndClose,
 * reached by Close or Esc, stores Cleared. Closing any other way leaves the default Dismissed.
 * Search wraps construction, exec and reading result() in one call.
 */
#include "frmSrchAct.h"

#include "AdminWindowKit.h"

#include "Globals.h"
#include "LibFun01.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace shell;

namespace {
// Column indexes of lvS; ActId is hidden but holds the id that select reads back.
enum ActColumn { ActName, ActCode, ActId };
}

frmSrchAct::frmSrchAct(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSrchAct"));
    setWindowTitle(QStringLiteral("Search Accounts"));
    setModal(true);

    lvS = new QTreeWidget(this);
    lvS->setObjectName(QStringLiteral("lvS"));
    lvS->setRootIsDecorated(false);
    lvS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvS->setHeaderLabels({QStringLiteral("Act Name"), QStringLiteral("Code"), QStringLiteral("ActId")});
    lvS->setColumnWidth(ActName, Twips(4000));
    lvS->setColumnWidth(ActCode, Twips(1500));
    lvS->setColumnHidden(ActId, true);
    lvS->header()->setSectionsClickable(true);
    // Always ascending and by the column's text, so codes sort as text too.
    connect(lvS->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lvS->sortItems(column, Qt::AscendingOrder); });
    connect(lvS, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { select(); });
    // eventFilter turns Enter on the list into select().
    lvS->installEventFilter(this);

    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdSelect, &QPushButton::clicked, this, &frmSrchAct::select);
    connect(cmdClose, &QPushButton::clicked, this, &frmSrchAct::clearAndClose);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvS);
    layout->addLayout(buttons);
    resize(Twips(6300), Twips(5000));
    move(Twips(2500), Twips(1500));

    FillAccountList();
}

void frmSrchAct::FillAccountList()
{
    lvS->clear();
    if (gcnMaster) {
        try {
            // Only accounts of the open company (gNewId) with a nonzero group are listed,
            // alphabetically by name; names are trimmed for display.
            for (const auto& r : gcnMaster->query("SELECT ActName, ActUsrCode1, ActId FROM ActMst "
                                                  "WHERE NewId = ? AND ActGrpId <> 0 ORDER BY ActName",
                                                  {gNewId})) {
                auto* item = new QTreeWidgetItem(lvS);
                item->setText(ActName, r[0].toQString().trimmed());
                item->setText(ActCode, r[1].toQString());
                item->setText(ActId, QString::number(r[2].toInt()));
            }
        } catch (const db::DbError& e) {
            ShowDbError(e);
        }
    }
    // With no rows (no connection, a failed query or no accounts) the list and Select are
    // disabled. select() checks that state, so double-click and Enter then do nothing.
    const bool any = lvS->topLevelItemCount() > 0;
    if (any)
        lvS->setCurrentItem(lvS->topLevelItem(0));
    cmdSelect->setEnabled(any);
    lvS->setEnabled(any);
}

bool frmSrchAct::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvS && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            select();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSrchAct::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own Esc handling would reject without setting Cleared; taking Esc here makes it
    // count as Close.
    if (event->key() == Qt::Key_Escape) {
        clearAndClose();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSrchAct::select()
{
    const QTreeWidgetItem* item = lvS->currentItem();
    // Guards against an empty or disabled list, where there is no row to hand back.
    if (!item || !cmdSelect->isEnabled())
        return;
    // The id is parsed back from the hidden column's text; a row holding ActId 29 gives {Picked,
    // 29}.
    result_ = {Outcome::Picked, item->text(ActId).toLongLong()};
    accept();
}

void frmSrchAct::clearAndClose()
{
    result_ = {Outcome::Cleared, 0};
    // reject still ends exec. The caller tells Cleared from Dismissed by the outcome, not by the
    // dialog's return code.
    reject();
}

frmSrchAct::Result frmSrchAct::Search(QWidget* parent)
{
    frmSrchAct dialog(parent);
    dialog.exec();
    // Read after exec returns, while the dialog still lives on this stack frame.
    return dialog.result();
}
