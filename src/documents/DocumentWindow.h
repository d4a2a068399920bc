#pragma once

// The frame that every document window shares: the prefix and number boxes with the series
// arrows, the date, and the buttons along the bottom; the four modes and what each enables; series
// numbering, finding a document by its number with the offer to add a new one, browsing the series
// in a fixed order, the document search, the print hand-off, Save, Save & Print, Cancel and Close.
//
// A window derives from it, lays out its own fields in body(), and answers the hooks: where its
// documents are stored, how one is shown, checked and saved, which search and print dialogs serve
// it and what follows a save. Reading, checking and writing stay in plain structs and stores; the
// window is the wiring between them and its controls.

#include "DocLookups.h"
#include "DocNumbering.h"
#include "PendingLineReceiver.h"
#include "Prompt.h"
#include "UnsavedEntry.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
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

// The print hook before the program puts the report subsystem's dialogs in (a window used on its
// own): says that nothing is printed, and why.
void NoPrintDialog(QWidget* parent);

class DocumentWindow : public QWidget, public UnsavedEntryHolder {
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

    // How the frame is laid out and numbered for one window.
    struct FrameOptions {
        SeriesSpec series = SPSeriesSpec;
        bool hasPrefix = true;           // TxtDocPrefix; without it the series has the empty prefix
        bool hasBrowse = true;           // cmdUp, cmdDown, PageUp and PageDown
        const char* numberName = "TxtDocNo";
        QString numberLabel = QStringLiteral("No");
        const char* dateName = "DTPDate";
        QString dateLabel = QStringLiteral("Date");
        QString dateFormat = QStringLiteral("dd/MM/yyyy");
    };

    Mode mode() const { return mode_; }
    long lngTrnId() const { return lngTrnId_; }
    bool isNewDoc() const { return isNewDoc_; }
    bool browseOpen() const { return browseOpen_; }
    int docId() const { return docId_; }

    // Roles of the frame; each is what its button or box does.
    void ResetForm();
    void ProposeDocNo();               // New; leaving the prefix box, unless it shows the shown document's own, untyped
    virtual bool LoadDocumentByNo();   // leaving the number box; false keeps the focus there
    virtual void NewDocument();        // cmdNew
    void BrowseNextDocument();         // cmdUp, PageUp in the prefix box
    void BrowsePrevDocument();         // cmdDown, PageDown in the prefix box
    void SearchDocument();             // cmdSearch
    void PrintDocument();              // CmdPrint
    bool SaveClicked();                // cmdSave; true when the document was saved
    void SavePrintClicked();           // cmdSavePrint
    void CancelDocument();             // cmdCancel
    void CloseClicked();               // cmdClose
    void EscapePressed();              // closes an open list or editor, else as cmdClose
    // The program is closing: a document being entered or edited asks the quit question first.
    bool mayCloseWithProgram() override;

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
    DocumentWindow(int docId, const QString& caption, SeriesTexts texts, FrameOptions options,
                   QWidget* parent = nullptr);

    // Layout slots: the row of the prefix, number and date (the window may append to it), the
    // window's own fields and grid, and the row of buttons (the window may insert before them).
    QHBoxLayout* topRow() const { return topRow_; }
    QVBoxLayout* body() const { return body_; }
    QHBoxLayout* buttonRow() const { return buttonRow_; }

    // The load sequence; the derived window calls it last in its constructor, once its controls
    // exist. `fields` are the window's own controls in tab order after the date.
    void initWindow(const std::vector<QWidget*>& fields);

    // The window's series in the open company's and year's file (by default the frame's numbering
    // series over gcnYear; nothing while no company is open). Database failures are thrown.
    virtual long findDocumentByNo(const QString& prefix, long docNo);   // 0 when none
    virtual std::vector<SeriesEntry> series(const QString& prefix);     // browse order
    virtual long nextDocNo(const QString& prefix);
    virtual QString latestDocPref();

    // Shows the stored document (header and lines); false when it is not one of the window's
    // documents of the open company and year. A read that fails is thrown (db::DbError): the frame
    // then says the document could not be read and stays where it is.
    virtual bool ShowDocument(long id) = 0;
    // Checks and saves what the window holds; true after a commit (the store has set
    // gPrintTrnId and gAmtWords). A refusal has shown its message and put the focus at the fault.
    virtual bool SaveDocument() = 0;
    // What follows a committed save: by default the window is cleared, locked and idle; a window may
    // show the saved document instead (its id is in gPrintTrnId).
    virtual void afterSave();
    // The window's own search dialog for its kind; the picked id, 0 for none. By default the
    // document search over SP with gCallDocId set to the window's document id.
    virtual long runSearchDialog();
    // The window's print dialog, shown after the hand-over values are set.
    virtual void showPrintDialog();
    // Whether the document's date must lie inside the financial year when it is saved (challans,
    // invoices, schedules; orders and amendments keep their dates as entered).
    virtual bool dateInYearRequired() const { return true; }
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
    // The button Enter presses in the quit question: No while a document is being entered or
    // edited, none (the first button) otherwise.
    virtual std::optional<prompt::Answer> quitDefault() const;
    // The quit question of Close and Escape; true for Yes.
    bool confirmQuit() const;
    // Edit and Delete of a shown document (guards, password, delete transaction).
    virtual void EditDocument() {}
    virtual void DeleteClicked() {}
    // The end of every window's Delete, once its own guards have passed: the window's question
    // (Enter answers No), then, for Yes, the delete transaction `remove` under the busy cursor. When
    // `remove` says the document is gone, the window goes idle as documentDeleted says.
    void confirmAndDelete(const QString& question, const std::function<bool()>& remove);
    // A button that reads the window as a save does (Load from Link, which draws the lines for the
    // party the window shows): every field changed and not yet checked is checked first, and
    // `command` runs only when all pass.
    void connectReadingCommand(QPushButton* button, std::function<void()> command);

    // Mode changes: enables the frame's controls by the mode table, then the window's.
    void setMode(Mode mode);
    void setNewDoc(bool on) { isNewDoc_ = on; }
    void setTrnId(long id) { lngTrnId_ = id; }
    void closeBrowse()
    {
        browseOpen_ = false;
        browseGap_ = false;
        browse_.clear();
    }
    // The focus on the first box of the frame: the prefix, or the number when there is no prefix.
    void focusFirstFrameBox();
    // After a delete: the window goes idle; an open browse set is read again (it counts as closed
    // when it is now empty), so the next step walks what is left of the series.
    void documentDeleted();
    // Puts the stored prefix and number of the document shown back into the boxes.
    void restoreStoredNumber();
    QString caption() const { return caption_; }
    const FrameOptions& frameOptions() const { return options_; }
    // Shows a stored document as a search pick does (shown mode, browse set closed); false when it
    // is absent or could not be read (which has been said).
    bool showStoredDocument(long id);
    // Says that a stored document could not be read, naming the file; the window stays as it is.
    void showReadFailure(const db::DbError& e);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFrame();
    bool showAt(int step);
    void browse(bool forward);
    void afterShown();
    // Shows the document; a read failure has been told. Shown, absent, or failed.
    enum class ShowOutcome { Shown, Absent, Failed };
    ShowOutcome tryShow(long id);
    DocSeries seriesOf() const;

    int docId_;
    QString caption_;
    SeriesTexts texts_;
    FrameOptions options_;
    Mode mode_ = Mode::Idle;
    long lngTrnId_ = 0;
    long lngTemp_ = 0;
    bool isNewDoc_ = false;
    bool browseOpen_ = false;
    std::vector<SeriesEntry> browse_;
    QString browsePrefix_;
    int browsePos_ = 0;
    // After a delete the position stands between two documents: the next step forward shows the one
    // at browsePos_, the next step back the one before it.
    bool browseGap_ = false;
    QString storedPref_;
    QString storedNo_;
    // The clerk has typed into the prefix box since the document was shown.
    bool prefixTyped_ = false;

    QHBoxLayout* topRow_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QHBoxLayout* buttonRow_ = nullptr;
};
