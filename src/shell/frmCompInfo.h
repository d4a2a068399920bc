#pragma once

#include "db/Connection.h"

#include <QWidget>

#include <vector>

namespace ui {
class DatePicker;
}
class QLineEdit;
class QPushButton;

// An editor of the open company's NewMst row: name, address, contacts and tax numbers.
class frmCompInfo : public QWidget {
    Q_OBJECT

public:
    explicit frmCompInfo(QWidget* parent = nullptr);

    // False when the system database could not be opened (the user has been told).
    bool isReady() const { return cn_ != nullptr; }

    // The boxes in the order of shell::CompanyInfoColumns(); each named "txt" and its column.
    std::vector<QLineEdit*> boxes;
    QLineEdit* box(const QString& column) const;
    ui::DatePicker* dtpPeriod = nullptr;   // "Accounting period": shown, never filled
    QPushButton* cmdsave = nullptr;
    QPushButton* cmdclose = nullptr;

private:
    void save();

    db::ConnectionPtr cn_;
};
