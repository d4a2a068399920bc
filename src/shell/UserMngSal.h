#pragma once

#include "RightsTree.h"
#include "ShellStores.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// A user's rights as a tree of the main window's menus with check boxes; Save stores the ticked
// menus (and a new password when one is typed) in place of the user's earlier rights.
class UserMngSal : public QWidget {
    Q_OBJECT

public:
    explicit UserMngSal(QWidget* mainWindow);

    // False when the user database could not be opened (the user has been told).
    bool isReady() const { return store_ != nullptr; }

    QComboBox* Combo1 = nullptr;   // user names
    QComboBox* Combo2 = nullptr;   // module names, the window each stands for kept beside it
    QPushButton* cmdLoadRights = nullptr;
    QLabel* lblText1 = nullptr;
    QLabel* lblText2 = nullptr;
    QLineEdit* Text1 = nullptr;    // new password
    QLineEdit* Text2 = nullptr;    // its confirmation
    QTreeWidget* TreeView1 = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;

    // The tree item of a menu by its key ("M" for the root); nullptr when the tree lacks it.
    QTreeWidgetItem* nodeItem(const QString& key) const;
    const shell::RightsTree& rights() const { return tree_; }
    int chosenUserId() const { return userId_; }

private:
    void userChosen();
    void sayUserGone();
    void show_();
    void save();
    void cancel();
    void ClearTree();
    void fillTree();
    void syncTicks();
    void setEditing(bool editing);

    std::unique_ptr<shell::RightsStore> store_;
    shell::RightsTree tree_;
    std::vector<QPointer<QWidget>> moduleWindows_;   // beside the entries of Combo2
    std::vector<QTreeWidgetItem*> items_;   // by node index of tree_
    bool syncing_ = false;
    int userId_ = 0;
};
