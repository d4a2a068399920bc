#pragma once

#include "MergeRun.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// What the merge window asks of the user outside itself, replaceable so that tests never block.
struct MergeWindowServices {
    // The source folder; empty when the user cancels. `start` is the folder shown first.
    std::function<QString(QWidget* parent, const QString& start)> chooseFolder;
    // The source installation's database password; nothing when the user cancels.
    merge::PasswordQuestion askPassword;
    // The second company picker over the source's system database: leaves the pick in gSelCompId
    // and gSelYearId (the window sets both to 0 first).
    std::function<void(QWidget* parent, db::ConnectionPtr sys, const QString& caption)> pickCompanyYear;
    // The document kinds of a run, after the masters.
    merge::DocumentMerge documents;
};
MergeWindowServices& MergeServices();

namespace merge {
// Tells the user why the chosen source folder did not open; a cancelled question needs no word.
void TellSourceRefusal(const SourceRefusal& refusal);
} // namespace merge

// Carries the masters and documents of another company's financial year, from a folder the user
// chooses, into the open company and year. A child window of the main window; one press of "&Ok"
// runs the whole merge, writes the run log "DEzoza.log" and closes the window.
class frmMergeWIP : public QWidget {
    Q_OBJECT
public:
    explicit frmMergeWIP(QWidget* parent = nullptr);
    ~frmMergeWIP() override;

    QLabel* Label1 = nullptr;
    QLineEdit* Dir1 = nullptr;
    QPushButton* CmdSelComp = nullptr;
    QLabel* lblComp = nullptr;
    QLabel* lblCompName = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* ChMaster = nullptr;
    QCheckBox* ChTrans = nullptr;
    // The twenty document boxes, in the order of merge::DocumentKind.
    std::array<QCheckBox*, merge::kDocumentKinds> documentBoxes{};
    QLabel* Picture1 = nullptr;
    QProgressBar* PrgBar1 = nullptr;
    QProgressBar* PrgBar2 = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* CmdCancel = nullptr;

    void CmdSelComp_Click();
    void CmdOk_Click();

    // The choice in force (nothing until a company and year are chosen).
    const merge::MergeSource* source() const { return source_.get(); }

private:
    class Progress;
    void transactionsToggled(bool ticked);

    std::unique_ptr<merge::MergeSource> source_;
    std::unique_ptr<Progress> progress_;
};

namespace merge {
// Puts the merge window on the "&Merge Data" menu.
void RegisterMergeWindow();
} // namespace merge
