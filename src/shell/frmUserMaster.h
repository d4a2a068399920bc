#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QTreeWidget;

// The users of the open company: a list with New, Edit, Delete (users are never deleted), Print and
// Close. A child window of the main window.
class frmUserMaster : public QWidget {
    Q_OBJECT
public:
    explicit frmUserMaster(QWidget* parent = nullptr);

    // Reads the company's users again.
    void FillList();

    QTreeWidget* lvTermMst = nullptr;
    QLabel* lblTermId = nullptr;          // the user the entry dialog edits; empty for a new one
    std::array<QPushButton*, 5> Command1{}; // New, Edit, Delete, Print, Close

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void newUser();
    void editUser();
    void deleteUser();
    void printList();
    void showEntry();
};
