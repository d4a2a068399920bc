#pragma once

// The frame that every document window shares: the prefix and number boxes with the series
// arrows, the date, and the buttons along the bottom; the four modes and what each enables; series
// numbering, finding a document by its number with the offer to add a new one, browsing the series
// in a fixed order, the document search, the print hand-off, Save, Save & Print, Cancel and Close.
//
// A window derives from it, lays out its own fields in body(), and answers the hooks: where its
// documents are stored, how one is shown, checked and saved. Reading, checking and writing stay
// in plain structs and stores; the window is the wiring between them and its controls.

#include "DocLookups.h"
#include "DocSeries.h"
#include "PendingLineReceiver.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ui {
class DatePicker;
}

// What the document windows reach in other parts of the program: the shared dialogs, by default;
// tests put their own answers in.
struct DocWindowServices {
    // Shows the document search for the kind in gCallDocId modally; gives the picked id, 0 for none.
    std::function<long(QWidget* parent)> searchDocument;
    // Asks the company's edit/delete password; true when it was right.
    std::function<bool(QWidget* parent)> checkEditDelPassword;
    // Shows the print dialog of the kind in gCallDocId for gPrintTrnId and gAmtWords.
    std::function<void(QWidget* parent)> showPrintDialog;
    // The account master on a new account with the name and group preset (shown modally).
    AddAccountFunction addNewAccount;
    // The link definitions whose target is the kind; the AgQDefId picked, 0 for none.
    std::function<long(QWidget* parent, const QString& docType, int docId)> pickLinkDefinition;
    // The party's pending lines under the definition; Done hands the ticked ones to the receiver's
    // ShowGrid. True when closed with Done.
    std::function<bool(QWidget* parent, long agQDefId, long partyId, const QDate& date, PendingLineReceiver* receiver)>
        selectPendingLines;
    // The second company picker over the installation's own system database: true when a company
    // and year were picked (gSelCompId, gSelYearId).
    std::function<bool(QWidget* parent, const QString& caption)> pickCompanyYear;
};
DocWindowServices& DocumentServices();

// Until the report subsystem's print dialogs exist: the print-format settings of the kind give the
// template and heading, and the request goes to the report runner in force.
void DefaultPrintHandOff(QWidget* parent);

class DocumentWindow : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Idle, Shown, New, Edit };

    // The words of the series messages of one window.
    struct SeriesTexts {
        QString addNewQuestion;   // "Do you want to add new delivery challan?"
        QString lastOfSeries;     // "Last DC of the series"
        QString firstOfSeries;    // "First DC of the series"
        QString emptySeriesTitle; // "Search DC"
    };

    Mode mode() const { return mode_; }
    long lngTrnId() const { return lngTrnId_; }
    bool isNewDoc() const { return isNewDoc_; }
    bool browseOpen() const { return browseOpen_; }
    int docId() const { return docId_; }

    // Roles of the frame; each is what its button or box does.
    void ResetForm();
    void ProposeDocNo();               // leaving the prefix box
    bool LoadDocumentByNo();           // leaving the number box; false keeps the focus there
    void NewDocument();                // cmdNew
    void BrowseNextDocument();         // cmdUp, PageUp in the prefix box
    void BrowsePrevDocument();         // cmdDown, PageDown in the prefix box
    void SearchDocument();             // cmdSearch
    void PrintDocument();              // CmdPrint
    bool SaveClicked();                // cmdSave; true when the document was saved
    void SavePrintClicked();           // cmdSavePrint
    void CancelDocument();             // cmdCancel
    void CloseClicked();               // cmdClose and Escape

    // Controls of the frame (objectNames as the member names).
    QLineEdit* TxtDocPrefix = nullptr;
    QLineEdit* TxtDocNo = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    ui::DatePicker* DTPDate = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* CmdPrint = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdSavePrint = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    DocumentWindow(int docId, const QString& caption, SeriesTexts texts, QWidget* parent = nullptr);

    // Layout slots: the row of the prefix, number and date (the window may append to it), the
    // window's own fields and grid, and the row of buttons (the window may insert before them).
    QHBoxLayout* topRow() const { return topRow_; }
    QVBoxLayout* body() const { return body_; }
    QHBoxLayout* buttonRow() const { return buttonRow_; }

    // The load sequence; the derived window calls it last in its constructor, once its controls
    // exist. `fields` are the window's own controls in tab order after the date.
    void initWindow(const std::vector<QWidget*>& fields);

    // Storage of the window's documents.
    virtual long findDocumentByNo(const QString& prefix, long docNo) = 0;   // 0 when none
    virtual std::vector<SeriesEntry> series(const QString& prefix) = 0;     // browse order
    virtual long nextDocNo(const QString& prefix) = 0;
    virtual QString latestDocPref() = 0;

    // Shows the stored document (header and lines); false when it is no longer there.
    virtual bool ShowDocument(long id) = 0;
    // Checks and saves what the window holds; true after a commit (the store has set
    // gPrintTrnId and gAmtWords). A refusal has shown its message and put the focus at the fault.
    virtual bool SaveDocument() = 0;
    // The net amount the window shows, for the amount in words of a print.
    virtual double netAmount() const = 0;

    // The window's own parts of the load and of ResetForm, and which of its controls each mode
    // enables (the frame's own controls are set by the frame).
    virtual void SetupGrids() {}
    virtual void FillLists() {}
    virtual void SetFieldLimits() {}
    virtual void LoadSettings() {}
    virtual void resetFields() {}
    virtual void enableFields(Mode mode) = 0;
    // The first field of a new document; the date by default.
    virtual QWidget* firstField() const;
    // Whether the date is kept inside the financial year when it is left.
    virtual bool clampsDate() const { return true; }
    // Edit and Delete of a shown document (guards, password, delete transaction).
    virtual void EditDocument() {}
    virtual void DeleteClicked() {}

    // Mode changes: enables the frame's controls by the mode table, then the window's.
    void setMode(Mode mode);
    void setNewDoc(bool on) { isNewDoc_ = on; }
    void setTrnId(long id) { lngTrnId_ = id; }
    void closeBrowse() { browseOpen_ = false; browse_.clear(); }
    // After a delete: the window goes idle; an open browse set is read again (it counts as closed
    // when it is now empty), so the next step walks what is left of the series.
    void documentDeleted();
    // Puts the stored prefix and number of the document shown back into the boxes.
    void restoreStoredNumber();
    QString caption() const { return caption_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFrame();
    bool showAt(int step);
    void browse(bool forward);
    void afterShown();

    int docId_;
    QString caption_;
    SeriesTexts texts_;
    Mode mode_ = Mode::Idle;
    long lngTrnId_ = 0;
    long lngTemp_ = 0;
    bool isNewDoc_ = false;
    bool browseOpen_ = false;
    std::vector<SeriesEntry> browse_;
    QString browsePrefix_;
    int browsePos_ = 0;
    QString storedPref_;
    QString storedNo_;

    QHBoxLayout* topRow_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QHBoxLayout* buttonRow_ = nullptr;
};
