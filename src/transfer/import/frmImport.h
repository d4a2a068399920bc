#pragma once

#include "ImportRun.h"
#include "frmMergeWIP.h"

#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// What the import window asks of the user outside itself (the folder chooser, the password question,
// the company picker), replaceable so that tests never block: the merge window's, made its own so
// that either can be replaced alone. The import carries no documents through `documents`.
using ImportWindowServices = MergeWindowServices;
ImportWindowServices& ImportServices();

// Carries the masters of another company, and on request its delivery challans of the same
// financial year, into the open company and year. A child window of the main window; one press of
// "&Ok" runs the whole import, writes the run log "KImport.log" and closes the window.
class frmImport : public QWidget {
    Q_OBJECT
public:
    explicit frmImport(QWidget* parent = nullptr);
    ~frmImport() override;

    // Stands for the drive and folder lists: the folder chosen (through the folder chooser that
    // "Selec&t Company ..." opens) or, with ChCurrent ticked, the program folder.
    QLineEdit* Dir1 = nullptr;
    QCheckBox* ChCurrent = nullptr;
    QPushButton* CmdSelComp = nullptr;
    QLabel* lblComp = nullptr;
    QLabel* lblCompName = nullptr;
    QCheckBox* ChMaster = nullptr;
    QCheckBox* chTrans = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* CmdCancel = nullptr;
    QProgressBar* PrgBar1 = nullptr;
    QProgressBar* PrgBar2 = nullptr;

    void CmdSelComp_Click();
    void CmdOk_Click();

    // The choice in force (nothing until a company and year are chosen).
    const merge::MergeSource* source() const { return source_.get(); }
    // The folder the window is bound to once a company of it was chosen.
    QString strAppPath() const { return folder_ ? folder_->folder : QString(); }

private:
    class Progress;
    void currentLocationToggled(bool ticked);
    std::optional<merge::SourceFolder> openFolder();

    // The source folder with its system database open, kept from the first pick on.
    std::optional<merge::SourceFolder> folder_;
    std::unique_ptr<merge::MergeSource> source_;
    std::unique_ptr<Progress> progress_;
    QString chosenFolder_;
};

namespace importer {
// Puts the import window on the "&Import Date" menu.
void RegisterImportWindow();
} // namespace importer
