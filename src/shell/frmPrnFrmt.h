#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

// Keeps, per document id, the format name and the top and bottom margins of text-mode printing.
// A child window of the main window.
class frmPrnFrmt : public QWidget {
    Q_OBJECT
public:
    explicit frmPrnFrmt(QWidget* parent = nullptr);

    QComboBox* cmbDocName = nullptr;
    QLineEdit* txtFrmtName = nullptr;
    QLineEdit* txtTop = nullptr;
    QLineEdit* txtBottom = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void FillDocNames();
    void documentChosen();
    void save();
    int chosenDocId() const;
};
