#pragma once

#include "AccountStore.h"

#include <QWidget>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The accounts of the open company: New, Edit, Delete, Search, Save, Cancel and Close over ActMst
// and its details row. A child window of the main window; document windows also open it modally to
// add a party they do not find.
class frmActMst : public QWidget {
    Q_OBJECT
public:
    explicit frmActMst(QWidget* parent = nullptr);

    // For document windows: the window shown modally with the name preset (and locked) and the group
    // chosen by name, already in New. Returns the id of the account saved, 0 when the user closed
    // the window without saving one.
    static long long NewAccountWithPreset(QWidget* parent, const QString& name, const QString& groupName);

    // Starts a new account as the New button does; a preset name and group are kept.
    void CmdNew_Click();
    // Puts a name into the name box and locks it for as long as the window is open, and chooses the
    // group with that name (none when the company has no such group).
    void PresetAccount(const QString& name, const QString& groupName);

    QLineEdit* txtActName = nullptr;
    QLineEdit* txtActCode = nullptr;
    QComboBox* cmbGrp = nullptr;
    QComboBox* CboMType = nullptr;
    QGroupBox* FrameActMst = nullptr;
    std::array<QLineEdit*, shell::kAccountDetailCount> details{};   // in kAccountDetailFields order
    QLabel* lblId = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;

    bool isNewMode() const { return isNew_; }

signals:
    void accountSaved(long long id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { Browse, View, New, Edit };
    void setState(State s);
    void FillGroups();
    void ClearAccount();
    void ShowAccount();
    void groupChosen(int index);
    void edit();
    void remove();
    void search();
    void save();
    void cancel();
    void refuse(const shell::Refusal& r);
    // Tells the user what stopped a save or delete; true when it went through.
    bool wentThrough(const shell::StoreResult& r);
    // The reserved accounts are neither edited nor deleted; true after telling the user so.
    bool refusedAsReserved(long long id);
    shell::AccountRecord readBoxes() const;
    long long shownId() const;

    bool isNew_ = false;
    QString groupType_;
};
