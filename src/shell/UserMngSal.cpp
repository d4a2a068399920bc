/*
 * Window for editing one user's menu rights per module section, and optionally that user's
 * password. The constructor builds the controls and fills the user list through a RightsStore.
 * show_ reads the stored menus, builds a RightsTree from the chosen module window and mirrors it
 * as QTreeWidget items in items_, whose positions match the tree's node indexes. Tick clicks go
 * through RightsTree::userTick and are copied back by syncTicks with syncing_ set, so they do not
 * trigger the rules again. save writes the ticked keys and the password; cancel returns everything
 * to the choosing state.
 */
#include "UserMngSal.h"

#include "Globals.h"
#include "LibFun01.h"
#include "MDISal.h"
#include "Prompt.h"
#include "ShellForms.h"
#include "SubMainSal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

UserMngSal::UserMngSal(QWidget* mainWindow)
{
    setObjectName(QStringLiteral("UserMngSal"));
    setWindowTitle(QStringLiteral("User Rights"));

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    auto* lblCombo1 = new QLabel(QStringLiteral("&User Name"), this);
    lblCombo1->setBuddy(Combo1);
    auto* lblCombo2 = new QLabel(QStringLiteral("&ModuleName"), this);
    lblCombo2->setBuddy(Combo2);
    cmdLoadRights = new QPushButton(QStringLiteral("&Show"), this);
    cmdLoadRights->setObjectName(QStringLiteral("cmdLoadRights"));

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEchoMode(QLineEdit::Password);
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setEchoMode(QLineEdit::Password);
    lblText1 = new QLabel(QStringLiteral("&New Password"), this);
    lblText1->setBuddy(Text1);
    lblText2 = new QLabel(QStringLiteral("Confi&rm New Password"), this);
    lblText2->setBuddy(Text2);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);

    cmdSave = new QPushButton(QStringLiteral("Sa&ve"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setShortcut(QKeySequence(Qt::Key_Escape));

    auto* choose = new QGridLayout;
    choose->addWidget(lblCombo1, 0, 0);
    choose->addWidget(Combo1, 0, 1);
    choose->addWidget(lblCombo2, 1, 0);
    choose->addWidget(Combo2, 1, 1);
    choose->addWidget(cmdLoadRights, 1, 2);
    choose->addWidget(lblText1, 2, 0);
    choose->addWidget(Text1, 2, 1);
    choose->addWidget(lblText2, 3, 0);
    choose->addWidget(Text2, 3, 1);
    choose->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choose);
    layout->addWidget(TreeView1, 1);
    layout->addLayout(buttons);
    // 8580 × 6885 twips is 572 × 459 pixels; the height then loses 40, ending at 419.
    setFixedSize(shell::Twips(8580), shell::Twips(6885) - 40);

    connect(Combo1, &QComboBox::activated, this, &UserMngSal::userChosen);
    connect(cmdLoadRights, &QPushButton::clicked, this, &UserMngSal::show_);
    connect(cmdSave, &QPushButton::clicked, this, &UserMngSal::save);
    connect(cmdCancel, &QPushButton::clicked, this, &UserMngSal::cancel);
    connect(cmdExit, &QPushButton::clicked, this, [this] { shell::CloseForm(this); });
    // Only user clicks apply the rules. Changes made while syncing_ is set, and items not in
    // items_, are ignored, and an item's position in items_ is its node index.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (syncing_)
            return;
        const auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end())
            return;
        tree_.userTick(static_cast<int>(it - items_.begin()), item->checkState(0) == Qt::Checked);
        syncTicks();
    });

    // The window starts in choosing mode: Show is enabled, while Save, Cancel and the password
    // boxes are not.
    setEditing(false);
    // The main window's own caption, not its live title, which also names a maximised child window.
    Combo2->addItem(MDISal::kCaption);
    // moduleWindows_ runs parallel to Combo2's items: entry i is the window listed for combo index
    // i.
    moduleWindows_.push_back(mainWindow);
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);

    // If the database cannot be opened, store_ stays unset and the user list stays empty.
    auto cn = OpenDatabaseOrReport(gSecureDbPath);
    if (!cn)
        return;
    auto store = std::make_unique<shell::RightsStore>(cn);
    try {
        // Each name carries its user's id: names need not be unique, nor free of blanks.
        for (const auto& u : store->users())
            Combo1->addItem(u.name, u.id);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return;
    }
    Combo1->setCurrentIndex(-1);
    // store_ is set only after every user was read.
    store_ = std::move(store);
    cmdLoadRights->setDefault(true);
}

void UserMngSal::setEditing(bool editing)
{
    cmdLoadRights->setEnabled(!editing);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSave, cmdCancel, Text1, Text2, lblText1, lblText2})
        w->setEnabled(editing);
}

void UserMngSal::userChosen()
{
    // The id comes from the item's data, not its text, since names may repeat; it is 0 when
    // nothing is chosen.
    userId_ = Combo1->currentIndex() < 0 ? 0 : Combo1->currentData().toInt();
}

void UserMngSal::sayUserGone()
{
    prompt::message(QStringLiteral("The user \"%1\" is no longer in the user list. Nothing was saved.")
                        .arg(Combo1->currentText()),
                    prompt::Icon::Information, QStringLiteral("Validation Message"));
}

QTreeWidgetItem* UserMngSal::nodeItem(const QString& key) const
{
    const int i = tree_.find(key);
    // Null for an unknown key, or when the widget holds fewer items than the tree has nodes.
    return i < 0 || i >= static_cast<int>(items_.size()) ? nullptr : items_[static_cast<std::size_t>(i)];
}

void UserMngSal::ClearTree()
{
    // Signals are blocked so clearing emits no itemChanged; the tree goes back to the root alone.
    const QSignalBlocker block(TreeView1);
    TreeView1->clear();
    items_.clear();
    tree_ = shell::RightsTree();
}

void UserMngSal::show_()
{
    // The tree is cleared first, so a failed check below leaves it empty.
    ClearTree();
    if (Combo1->currentIndex() < 0) {
        prompt::message(QStringLiteral("Select User "), prompt::Icon::None);
        Combo1->setFocus();
        return;
    }
    if (Combo2->currentIndex() < 0) {
        prompt::message(QStringLiteral("Select Section "), prompt::Icon::None);
        Combo2->setFocus();
        return;
    }
    const QString module = Combo2->currentText().trimmed();
    QStringList stored;
    try {
        // The user may have been deleted since the list was filled.
        if (!store_->userExists(userId_)) {
            sayUserGone();
            Combo1->setFocus();
            return;
        }
        stored = store_->storedMenus(userId_, module);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return;
    }
    setEditing(true);
    Text1->clear();
    Text2->clear();
    // Combo2's index picks the matching entry of moduleWindows_. Stored menus are then ticked
    // without the rules, so the tree shows exactly what was saved.
    tree_ = shell::RightsTree::FromWindow(moduleWindows_.at(static_cast<std::size_t>(Combo2->currentIndex())));
    for (const QString& menu : stored)
        tree_.tickStored(menu);
    fillTree();
    cmdSave->setDefault(true);
    TreeView1->setFocus();
}

void UserMngSal::fillTree()
{
    // Items are made in node order, and add() appends each node after its parent, so
    // items_[n.parent] already exists. syncing_ keeps the itemChanged handler out while check
    // states are set.
    syncing_ = true;
    items_.clear();
    TreeView1->clear();
    for (const auto& n : tree_.nodes()) {
        QTreeWidgetItem* item = n.parent < 0 ? new QTreeWidgetItem(TreeView1)
                                             : new QTreeWidgetItem(items_[static_cast<std::size_t>(n.parent)]);
        item->setText(0, n.text);
        item->setData(0, Qt::UserRole, n.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, n.ticked ? Qt::Checked : Qt::Unchecked);
        items_.push_back(item);
    }
    TreeView1->expandAll();
    syncing_ = false;
}

void UserMngSal::syncTicks()
{
    // Ticks set here are the rules' consequences, not the user's: they start no rule again.
    syncing_ = true;
    // items_ and the tree have equal sizes here, since fillTree made one item per node.
    for (int i = 0; i < tree_.size(); ++i)
        items_[static_cast<std::size_t>(i)]->setCheckState(0, tree_.node(i).ticked ? Qt::Checked : Qt::Unchecked);
    syncing_ = false;
}

void UserMngSal::save()
{
    // The boxes are compared untrimmed, though the password passed on is the trimmed confirmation.
    const bool confirmed = Text1->text() == Text2->text();
    if (!confirmed) {
        prompt::message(QStringLiteral("Password not Confirmed"), prompt::Icon::None);
        Text2->setFocus();
        Text2->selectAll();
    }
    cmdSave->setEnabled(false);
    lblText1->setEnabled(false);
    lblText2->setEnabled(false);
    if (!confirmed)
        return;

    std::optional<QString> password;
    // The password changes only when either box has text; with both empty, the current password is
    // kept.
    if (!Text1->text().isEmpty() || !Text2->text().isEmpty())
        password = Text2->text().trimmed();
    bool saved = false;
    try {
        // Combo2's text goes in untrimmed; RightsStore::save trims it.
        saved = store_->save(userId_, Combo2->currentText(), tree_.tickedKeys(), password);
        if (!saved)
            sayUserGone();
    } catch (const db::DbError& e) {
        prompt::message(QStringLiteral("The rights could not be saved; the user keeps the earlier rights and password.\r\n%1")
                            .arg(QString::fromStdString(e.what())),
                        prompt::Icon::Critical, QStringLiteral("Save Error"));
    }
    if (!saved) {
        // The ticks stay as the user left them, ready for another try.
        cmdSave->setEnabled(true);
        lblText1->setEnabled(true);
        lblText2->setEnabled(true);
        return;
    }
    // After a save, Show is enabled again for another user or section, while the tree stays shown.
    cmdLoadRights->setEnabled(true);
    prompt::message(QStringLiteral("Rights saved."), prompt::Icon::Information, QStringLiteral("Information"));
    cmdCancel->setDefault(true);
}

void UserMngSal::cancel()
{
    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);
    cmdLoadRights->setEnabled(true);
    Text1->clear();
    Text2->clear();
    Text1->setEnabled(false);
    Text2->setEnabled(false);
    lblText1->setEnabled(false);
    lblText2->setEnabled(false);
    // With both combos back at -1, the next Show asks for a user and a section again.
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
    ClearTree();
    cmdLoadRights->setDefault(true);
    Combo1->setFocus();
}
