#pragma once

#include <QDate>
#include <QDateEdit>

namespace ui {

// A date editor shown as dd-MM-yyyy that can also hold no date. The empty state is kept as the
// editor's minimum date, shown blank; read the value through this class (a plain QDateEdit
// pointer would see that minimum date). A user who starts typing, stepping or opening the
// calendar in an empty picker starts from the default date of a new document.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // The date, or a null QDate when the picker holds none.
    QDate date() const;
    // A null or invalid date empties the picker.
    void setDate(const QDate& date);
    void clear() override;
    bool isNull() const;

signals:
    // Emitted with the new value; a null QDate when the picker was emptied.
    void dateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void startFromDefault();
};

} // namespace ui
