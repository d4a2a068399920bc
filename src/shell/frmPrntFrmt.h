#pragma once

#include "PrintFormatStore.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// Chooses, per printable document kind of the open company, the graphics report template and the
// text print format. A child window of the main window.
class frmPrntFrmt : public QWidget {
    Q_OBJECT
public:
    explicit frmPrntFrmt(QWidget* parent = nullptr);

    QListWidget* lstPrnt = nullptr;
    QComboBox* cboPrnt = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cboText = nullptr;
    QPlainTextEdit* txtPrnt = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void FillDocList();
    void ShowDocFormats();
    void graphicsChosen(int index);
    void save();

    std::vector<shell::PrintFormat> graphics_;
};
