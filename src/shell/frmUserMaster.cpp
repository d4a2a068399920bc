/*
 * Shows the open company's users from gcnSecure in a child window, with buttons to add, edit,
 * delete, print and close. newUser or editUser sets lblTermId to the chosen user's id. showEntry
 * then runs frmUserEntry modally and rereads the whole list, so a save shows up at once. Delete,
 * from its button or from the Delete key on the list, only asks CanDeleteUser and changes nothing.
 * Print sets gCallDocId and then opens a registered report window or runs the report directly.
 */
#include "frmUserMaster.h"

#include "AdminWindowKit.h"
#include "UserStore.h"
#include "WindowRegistry.h"
#include "frmUserEntry.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "ReportRequest.h"
#include "ui/FormKeys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace shell;

namespace {
// Indexes into Command1 and into the list's columns; their order must match the captions array and
// the header labels.
enum Button { New, Edit, Delete, Print, Close };
enum Column { SrNo, Name, ShortName, Id };
} // namespace

frmUserMaster::frmUserMaster(QWidget* parent) : QWidget(parent)
{
    SetupChildWindow(this, QStringLiteral("frmUserMaster"), QStringLiteral("User Master"));

    lvTermMst = new QTreeWidget(this);
    lvTermMst->setObjectName(QStringLiteral("lvTermMst"));
    lvTermMst->setHeaderLabels({QStringLiteral("Sr. No."), QStringLiteral("User Name"),
                                QStringLiteral("User Short Name"), QStringLiteral("User Id")});
    lvTermMst->setRootIsDecorated(false);
    lvTermMst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvTermMst->setSelectionMode(QAbstractItemView::SingleSelection);
    lvTermMst->setColumnWidth(SrNo, Twips(700));
    lvTermMst->setColumnWidth(Name, Twips(2500));
    lvTermMst->setColumnWidth(ShortName, Twips(2500));
    lvTermMst->setColumnHidden(Id, true);
    // A click on a header sorts by that column as text, always ascending.
    lvTermMst->header()->setSectionsClickable(true);
    connect(lvTermMst->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lvTermMst->sortItems(column, Qt::AscendingOrder); });
    // eventFilter turns the Delete key on the list into the Delete button.
    lvTermMst->installEventFilter(this);

    lblTermId = new QLabel(this);
    lblTermId->setObjectName(QStringLiteral("lblTermId"));
    lblTermId->hide();

    const char* captions[] = {"&New", "&Edit", "&Delete", "&Print", "&Close"};
    auto* buttons = new QHBoxLayout;
    // The count 5 matches both the captions array and Command1's size.
    for (int i = 0; i < 5; ++i) {
        Command1[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        buttons->addWidget(Command1[i]);
    }
    connect(Command1[New], &QPushButton::clicked, this, &frmUserMaster::newUser);
    connect(Command1[Edit], &QPushButton::clicked, this, &frmUserMaster::editUser);
    connect(Command1[Delete], &QPushButton::clicked, this, &frmUserMaster::deleteUser);
    connect(Command1[Print], &QPushButton::clicked, this, &frmUserMaster::printList);
    MakeCloseButton(this, Command1[Close]);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvTermMst);
    layout->addLayout(buttons);
    PlaceWindow(this, 6480, 6135, 2800, 500);

    ui::InstallFormKeys(this);
    FillList();
}

void frmUserMaster::FillList()
{
    // Rows are appended in the order ListUsers returns, and Sr. No. counts them in that order.
    lvTermMst->setSortingEnabled(false);
    lvTermMst->clear();
    std::vector<UserListRow> users;
    if (gcnSecure) {
        try {
            users = ListUsers(*gcnSecure, gNewId);
        } catch (const db::DbError& e) {
            ShowDbError(e);
        }
    }
    // An empty list gives this message whether there are no users, no connection or a failed
    // query; in the last case it follows the database error.
    if (users.empty()) {
        prompt::message(QStringLiteral("There is no record in the User master"), prompt::Icon::Information);
    } else {
        // Numbering starts at 1; as text, a header sort puts row 10 before row 2.
        int n = 0;
        for (const auto& u : users) {
            auto* item = new QTreeWidgetItem(lvTermMst);
            // Kept as text, so that sorting by this column is by text as well.
            item->setText(SrNo, QString::number(++n));
            item->setText(Name, u.name);
            item->setText(ShortName, u.shortName);
            item->setText(Id, QString::number(u.id));
        }
        // The first row is made current so that Edit and Delete act on a row at once.
        lvTermMst->setCurrentItem(lvTermMst->topLevelItem(0));
    }
    // Edit and Delete stay usable only while the list has rows.
    Command1[Edit]->setEnabled(!users.empty());
    Command1[Delete]->setEnabled(!users.empty());
}

bool frmUserMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvTermMst && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteUser();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmUserMaster::showEntry()
{
    // Without a secure connection neither New nor Edit opens anything.
    if (!gcnSecure)
        return;
    // An empty lblTermId reads as 0, which makes frmUserEntry add a user.
    frmUserEntry entry(*gcnSecure, lblTermId->text().toLongLong(), this);
    entry.exec();
    // The list is reread whether the entry was saved or cancelled; the first row becomes current
    // again.
    FillList();
    lvTermMst->setFocus();
}

void frmUserMaster::newUser()
{
    // Clearing the label is what turns the shared showEntry into an add.
    lblTermId->clear();
    showEntry();
}

void frmUserMaster::editUser()
{
    const QTreeWidgetItem* item = lvTermMst->currentItem();
    if (!item)
        return;
    // The id comes from the hidden Id column of the current row.
    lblTermId->setText(item->text(Id));
    showEntry();
}

void frmUserMaster::deleteUser()
{
    // Users are never deleted; the guard refuses without a word.
    const QTreeWidgetItem* item = lvTermMst->currentItem();
    // With no current row the guard is not asked.
    if (item && CanDeleteUser(item->text(Id).toLongLong())) {
        // Nothing lies behind the guard: a user's rows in other files keep his id.
    }
    // Focus returns to the list whichever way the guard answers.
    lvTermMst->setFocus();
}

void frmUserMaster::printList()
{
    gCallDocId = 3;
    // The report dialog belongs to a later library, which registers it; without it the list goes
    // to the screen straight away.
    if (shell::HasWindow(QStringLiteral("RptTermMst")))
        shell::CreateRegisteredWindow(QStringLiteral("RptTermMst"), this);
    else
        report::RunReport(UserListReportRequest());
}
