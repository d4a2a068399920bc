#pragma once

// The delivery schedule window: an order of open quantities, picked with "..", is split product by
// product into dated delivery periods; each product's periods add up to the quantity that the saved
// schedule offers to challans and invoices. On the document-window frame without prefix and browse:
// the number box only checks that the number is free. What the user enters is read into a
// DeliverySchedule; the period store and the checks are plain code (Schedule.h), the reading and
// writing ScheduleStore's.

#include "DocumentWindow.h"
#include "Schedule.h"
#include "ScheduleStore.h"

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class LineGrid;
}

// What the schedule window reaches elsewhere; tests put their own answers in.
struct ScheduleWindowServices {
    // The order search of open-quantity orders for the kind in gCallDocId; the SPOrdId picked, 0 for none.
    std::function<long(QWidget* parent)> pickOrder;
    // The schedule search for the kind in gCallDocId; the SpOrdSchId picked, 0 for none.
    std::function<long(QWidget* parent)> searchSchedule;
};
ScheduleWindowServices& ScheduleServices();

class frmSOSch : public DocumentWindow {
    Q_OBJECT
public:
    // Item grid columns.
    enum Col { ColSrNo = 0, ColCode, ColName, ColSchType, ColQty, ColRate, ColPrdId, ColCount };
    // Period grid columns.
    enum PeriodCol {
        PrdColSrNo = 0, PrdColMonth, PrdColFrom, PrdColTo, PrdColQty, PrdColMonthNo, PrdColKey, PrdColCount
    };

    explicit frmSOSch(QWidget* parent = nullptr);
    ~frmSOSch() override;

    // What the window holds, read from its controls: header, the item lines with a product, every
    // stored period, and the id of the schedule shown.
    DeliverySchedule schedule() const;
    const PeriodStore& periodStore() const { return periods_; }
    bool drawnOn() const { return drawnOn_; }

    // Roles of the window.
    void LoadOrderLines();                 // CmdSO
    bool ValidateDocument();
    // Checks a row of the period grid and writes it into the period store; the line's total follows.
    bool StorePeriodRow(int row);
    void NewDocument() override;           // cmdNew: the next number, no question
    bool LoadDocumentByNo() override;      // leaving txtShedule: the number must be free
    void EditDocument() override;          // cmdEdit: password, edit mode
    void DeleteClicked() override;         // cmdDelete: question, delete

    // Header controls (txtShedule and DTPShedule are the frame's number and date boxes).
    QLineEdit* txtShedule = nullptr;
    ui::DatePicker* DTPShedule = nullptr;
    QLineEdit* txtSoNo = nullptr;
    QPushButton* CmdSO = nullptr;
    ui::DatePicker* DTPSoNo = nullptr;
    QLineEdit* TxtCustomer = nullptr;
    QComboBox* CboCustomer = nullptr;
    ui::DatePicker* DTPFrDt = nullptr;
    ui::DatePicker* DTPToDt = nullptr;
    QPlainTextEdit* txtRemarks = nullptr;
    // The item grid with its schedule-type list, and the period grid with its month list and its
    // date picker (the quantity editor is the grid's own, "txtSGrid").
    ui::LineGrid* Fg = nullptr;
    QComboBox* CboSch = nullptr;
    ui::LineGrid* fgSch = nullptr;
    QComboBox* CboMonth = nullptr;
    ui::DatePicker* DTPFrTo = nullptr;

protected:
    bool ShowDocument(long id) override;
    bool SaveDocument() override;
    void afterSave() override;
    double netAmount() const override { return 0; }
    long runSearchDialog() override;

    void SetupGrids() override;
    void FillLists() override;
    void SetFieldLimits() override;
    void resetFields() override;
    void enableFields(Mode mode) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFields();
    void buildGrids();
    void hideEditors();
    bool editing() const { return mode() == Mode::New || mode() == Mode::Edit; }
    void focusField(const ScheduleCheck& check);

    // Item grid (rows counted from 1, as the grid counts them; the last row is the entry row).
    bool rowHasProduct(int row) const;
    void setQuantity(int row, double qty);   // the line's total, as a number stands
    int lastProductRow() const;
    void showLines(const std::vector<ScheduleLine>& lines);
    void FillDocumentGrid(const DeliverySchedule& s);
    bool CheckGridRow(int row);
    // A list editor's choice stored in its cell; `moveOn` (Enter) moves the cursor on.
    bool commitSchType(int row, const QString& text, bool moveOn);
    bool SetAccountByCode();
    bool SetAccountByName();

    // Period grid.
    void showPeriods();
    PeriodRow periodRowAt(int row) const;
    bool periodKeysAllowed() const;
    bool mayOpenPeriodCell(int row, int col);
    bool commitMonth(int row, const QString& text, bool moveOn);
    void clearMonth(int row);
    bool periodKey(QKeyEvent* e);
    void ShowDatePicker(QChar key);
    // Takes the date into its cell; false when refused (the picker keeps the focus). Enter moves on
    // to the next cell, a leave keeps the cursor on the cell.
    bool commitDatePicker(bool moveOn);
    void hidePicker();
    bool pickerKey(QKeyEvent* e);

    std::unique_ptr<ScheduleStore> store_;
    PeriodStore periods_;
    int shownLine_ = 0;       // the item line whose periods the period grid shows
    int pickerRow_ = 0;
    int pickerCol_ = 0;
    bool drawnOn_ = false;    // an edited schedule that later documents drew on
};
