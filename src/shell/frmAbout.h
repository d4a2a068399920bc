#pragma once

#include <QWidget>

class QPushButton;

// The maker's name, address and contacts and the list of his other products.
class frmAbout : public QWidget {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* mainWindow);

    QPushButton* Command1 = nullptr;
};
