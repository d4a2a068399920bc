/*
 * Builds and runs the frame shared by the document windows: a header row of prefix, number, series
 * arrows and date, a body the derived window fills, and a row of command buttons whose enabled
 * state follows the four modes. The number box drives everything: leaving it finds the stored
 * document and shows it, or offers to start a new one under that number. Browsing reads the series
 * for the current prefix once into browse_ and walks it with browsePos_, dropping documents that
 * have vanished and leaving a gap after a delete. lngTrnId_, the stored prefix and number,
 * prefixTyped_ and mode_ are shared by all the commands. A derived window must call initWindow
 * last in its constructor, after its own controls exist.
 */
#include "DocumentWindow.h"

#include "DocumentSave.h"
#include "Format.h"
#include "LinkGuards.h"
#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "lookups/DocumentKinds.h"
#include "ui/BusyCursor.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include "frmActMst.h"
#include "frmEdtDelPass.h"
#include "frmPrdOrdSel.h"
#include "frmSearchDoc.h"
#include "frmSearchLink.h"
#include "frmSelCompWIP.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

DocWindowServices& DocumentServices()
{
    // The services are built on the first call and handed out by reference, so a member assigned
    // here later is what every later search, print or picker call reaches.
    static DocWindowServices services{
        [](QWidget* parent) -> long { return frmSearchDoc::Pick(gCallDocId, parent); },
        [](QWidget*) { return shell::CheckEditDelPassword(gUserId); },
        &NoPrintDialog,
        [](QWidget* parent, const QString& name, const QString& groupName) -> long {
            return static_cast<long>(frmActMst::NewAccountWithPreset(parent, name, groupName));
        },
        [](QWidget* parent, const QString& docType, int docId) -> long {
            // The kind arrives as text; QString::toInt gives 0 for text that is not a number.
            return frmSearchLink::Pick(docType.toInt(), docId, parent);
        },
        [](QWidget* parent, long agQDefId, long partyId, const QDate& date, PendingLineReceiver* receiver) {
            return frmPrdOrdSel::Run(agQDefId, partyId, date, receiver, parent);
        },
        [](QWidget* parent, const QString& caption) {
            return frmSelCompWIP::PickCompanyYear(parent, gAppPath, caption);
        },
    };
    return services;
}

void NoPrintDialog(QWidget*)
{
    // gCallDocId names the kind because PrintDocument and SavePrintClicked set it just before they
    // reach the print hook.
    prompt::message(QStringLiteral("There is no print dialog for this kind of document (document id %1) in this program; "
                                   "nothing was printed.")
                        .arg(gCallDocId),
                    prompt::Icon::Information);
}

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

DocumentWindow::DocumentWindow(int docId, const QString& caption, SeriesTexts texts, QWidget* parent)
    : DocumentWindow(docId, caption, std::move(texts), FrameOptions{}, parent)
{
}

DocumentWindow::DocumentWindow(int docId, const QString& caption, SeriesTexts texts, FrameOptions options,
                               QWidget* parent)
    : QWidget(parent), docId_(docId), caption_(caption), texts_(std::move(texts)), options_(std::move(options))
{
    // Only the frame is built here. Virtual calls made from this constructor would not reach the
    // derived window's overrides, so the hooks run later, in initWindow.
    buildFrame();
}

void DocumentWindow::buildFrame()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(6);

    topRow_ = new QHBoxLayout;
    auto* lblPrefix = new QLabel(QStringLiteral("Prefix"), this);
    TxtDocPrefix = new QLineEdit(this);
    TxtDocPrefix->setObjectName(QStringLiteral("TxtDocPrefix"));
    TxtDocPrefix->setFixedWidth(90);
    lblPrefix->setBuddy(TxtDocPrefix);
    // cmdUp is wired to BrowseNextDocument and cmdDown to BrowsePrevDocument, the same pairing
    // PageUp and PageDown get in eventFilter.
    cmdUp = button(this, "cmdUp", QString(QChar(0x25B2)));
    cmdDown = button(this, "cmdDown", QString(QChar(0x25BC)));
    for (QPushButton* b : {cmdUp, cmdDown}) {
        b->setFixedWidth(26);
        // Click focus keeps the arrows out of the Tab walk; they take the focus only when clicked.
        b->setFocusPolicy(Qt::ClickFocus);
    }
    auto* lblNo = new QLabel(options_.numberLabel, this);
    TxtDocNo = new QLineEdit(this);
    TxtDocNo->setObjectName(QLatin1String(options_.numberName));
    TxtDocNo->setFixedWidth(90);
    TxtDocNo->setAlignment(Qt::AlignRight);
    lblNo->setBuddy(TxtDocNo);
    auto* lblDate = new QLabel(options_.dateLabel, this);
    DTPDate = new ui::DatePicker(this);
    DTPDate->setObjectName(QLatin1String(options_.dateName));
    DTPDate->setDisplayFormat(options_.dateFormat);
    DTPDate->setRequired(true);
    lblDate->setBuddy(DTPDate);
    // Controls left out of the row are still children of the window. They are hidden so setMode
    // and the field checks can use them without null tests.
    if (options_.hasPrefix) {
        topRow_->addWidget(lblPrefix);
        topRow_->addWidget(TxtDocPrefix);
    } else {
        // The series has the empty prefix: the box exists for the frame's code but is never shown.
        lblPrefix->hide();
        TxtDocPrefix->hide();
    }
    if (options_.hasBrowse) {
        topRow_->addWidget(cmdUp);
        topRow_->addWidget(cmdDown);
    } else {
        cmdUp->hide();
        cmdDown->hide();
    }
    topRow_->addSpacing(12);
    topRow_->addWidget(lblNo);
    topRow_->addWidget(TxtDocNo);
    topRow_->addSpacing(12);
    topRow_->addWidget(lblDate);
    topRow_->addWidget(DTPDate);
    outer->addLayout(topRow_);

    body_ = new QVBoxLayout;
    body_->setSpacing(6);
    // Stretch 1 gives the window's own fields and grid all the extra height.
    outer->addLayout(body_, 1);

    buttonRow_ = new QHBoxLayout;
    buttonRow_->addStretch(1);
    cmdNew = button(this, "cmdNew", QStringLiteral("&New"));
    cmdEdit = button(this, "cmdEdit", QStringLiteral("&Edit"));
    cmdDelete = button(this, "cmdDelete", QStringLiteral("&Delete"));
    cmdSearch = button(this, "cmdSearch", QStringLiteral("Sea&rch"));
    CmdPrint = button(this, "CmdPrint", QStringLiteral("&Print"));
    cmdSave = button(this, "cmdSave", QStringLiteral("&Save"));
    cmdSavePrint = button(this, "cmdSavePrint", QStringLiteral("S&ave && Print"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdClose = button(this, "cmdClose", QStringLiteral("C&lose"));
    for (QPushButton* b : {cmdNew, cmdEdit, cmdDelete, cmdSearch, CmdPrint, cmdSave, cmdSavePrint, cmdCancel, cmdClose})
        buttonRow_->addWidget(b);
    outer->addLayout(buttonRow_);

    // Limits and filters of the frame's boxes.
    TxtDocPrefix->setMaxLength(12);
    TxtDocNo->setMaxLength(8);
    ui::RefuseApostrophe(TxtDocPrefix);
    ui::DigitsOnly(TxtDocNo);
    // The filter catches PageUp and PageDown in the prefix box for browsing.
    TxtDocPrefix->installEventFilter(this);

    // Cancel and Close leave a field without its check.
    ui::SetCausesValidation(cmdCancel, false);
    ui::SetCausesValidation(cmdClose, false);

    connect(cmdNew, &QPushButton::clicked, this, [this] { NewDocument(); });
    connect(cmdUp, &QPushButton::clicked, this, [this] { BrowseNextDocument(); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { BrowsePrevDocument(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { SearchDocument(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { PrintDocument(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { SaveClicked(); });
    connect(cmdSavePrint, &QPushButton::clicked, this, [this] { SavePrintClicked(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelDocument(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseClicked(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { EditDocument(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { DeleteClicked(); });

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { EscapePressed(); });

    // The number proposed is a new document's: a document shown (found, saved, refused an edit)
    // keeps its own when the box, only passed through, still shows its prefix; a prefix typed there
    // asks for a new one.
    connect(TxtDocPrefix, &QLineEdit::textEdited, this, [this] { prefixTyped_ = true; });
    // This check never blocks leaving the box. For example, with a shown document stored under
    // prefix "A", tabbing through leaves its number alone. Typing "A" again sets prefixTyped_, so
    // a new number is proposed even though the text is the same.
    ui::SetFieldCheck(TxtDocPrefix, [this] {
        if (mode_ != Mode::Shown || prefixTyped_ || TxtDocPrefix->text() != storedPref_)
            ProposeDocNo();
        return true;
    });
    // A false result from LoadDocumentByNo keeps the focus in the number box.
    ui::SetFieldCheck(TxtDocNo, [this] { return LoadDocumentByNo(); });
    ui::SetFieldCheck(DTPDate, [this] {
        // The date is clamped only when both year bounds are valid, so no open year means no
        // clamping.
        if (clampsDate() && !DTPDate->isNull() && gFrDt.isValid() && gToDt.isValid())
            DTPDate->setDate(ClampToYear(gFrDt, gToDt, DTPDate->date()));
        return true;
    });
}

void DocumentWindow::initWindow(const std::vector<QWidget*>& fields)
{
    setWindowTitle(caption_);
    // Tab order: the frame's boxes, the window's fields, then the buttons.
    std::vector<QWidget*> chain;
    if (options_.hasPrefix)
        chain.push_back(TxtDocPrefix);
    chain.push_back(TxtDocNo);
    chain.push_back(DTPDate);
    chain.insert(chain.end(), fields.begin(), fields.end());
    for (QPushButton* b : {cmdNew, cmdEdit, cmdDelete, cmdSearch, CmdPrint, cmdSave, cmdSavePrint, cmdCancel, cmdClose})
        chain.push_back(b);
    // Each widget is chained to the one before it, so the order in the vector is the Tab order.
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);

    // The derived hooks run in this order. Controls are cleared and locked before ResetForm fills
    // in the latest prefix, and setMode comes last so its enable table overrides the lock.
    SetupGrids();
    FillLists();
    ClearAndLockControls(this);
    ResetForm();
    SetFieldLimits();
    LoadSettings();
    ui::InstallFormKeys(this);
    setMode(Mode::Idle);
}

QWidget* DocumentWindow::firstField() const
{
    return DTPDate;
}

DocSeries DocumentWindow::seriesOf() const
{
    // A fresh series object is made on every call over *gcnYear. Every caller checks gcnYear
    // first, because no company may be open.
    return DocSeries(*gcnYear, options_.series, gNewId, gOldId, docId_);
}

long DocumentWindow::findDocumentByNo(const QString& prefix, long docNo)
{
    return gcnYear ? seriesOf().findByNo(prefix, docNo) : 0;
}

std::vector<SeriesEntry> DocumentWindow::series(const QString& prefix)
{
    return gcnYear ? seriesOf().entries(prefix) : std::vector<SeriesEntry>{};
}

long DocumentWindow::nextDocNo(const QString& prefix)
{
    return gcnYear ? seriesOf().proposeDocNo(prefix) : 0;
}

QString DocumentWindow::latestDocPref()
{
    // A window made while no company is open (its menu is disabled then) shows nothing.
    if (!gcnYear || !options_.hasPrefix)
        return {};
    return seriesOf().latestDocPref();
}

void DocumentWindow::showReadFailure(const db::DbError& e)
{
    prompt::message(QStringLiteral("The document could not be read.") + QStringLiteral("\n\n") +
                        QString::fromStdString(e.what()),
                    prompt::Icon::Critical, QStringLiteral("Database error"));
}

DocumentWindow::ShowOutcome DocumentWindow::tryShow(long id)
{
    // Only database errors are caught and reported. Any other exception from ShowDocument passes
    // on to the caller.
    try {
        return ShowDocument(id) ? ShowOutcome::Shown : ShowOutcome::Absent;
    } catch (const db::DbError& e) {
        showReadFailure(e);
        return ShowOutcome::Failed;
    }
}

void DocumentWindow::setMode(Mode mode)
{
    mode_ = mode;
    const bool idleOrShown = mode == Mode::Idle || mode == Mode::Shown;
    const bool editing = mode == Mode::New || mode == Mode::Edit;
    // All six are first enabled for Idle and Shown. The next three lines narrow the prefix and the
    // arrows by the frame options, so the order of these steps matters.
    for (QWidget* w : std::initializer_list<QWidget*>{TxtDocPrefix, TxtDocNo, cmdUp, cmdDown, cmdNew, cmdSearch})
        w->setEnabled(idleOrShown);
    TxtDocPrefix->setEnabled(idleOrShown && options_.hasPrefix);
    cmdUp->setEnabled(idleOrShown && options_.hasBrowse);
    cmdDown->setEnabled(idleOrShown && options_.hasBrowse);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdEdit, cmdDelete, CmdPrint})
        w->setEnabled(mode == Mode::Shown);
    cmdSave->setEnabled(editing);
    cmdSavePrint->setEnabled(editing);
    // Cancel and Close stay enabled in every mode, so the clerk can always leave.
    cmdCancel->setEnabled(true);
    cmdClose->setEnabled(true);
    DTPDate->setEnabled(editing);
    // The window's own controls come last, after the frame's part of the table.
    enableFields(mode);
}

void DocumentWindow::ResetForm()
{
    setWindowTitle(caption_);
    // Dropping the id and the stored number means PrintDocument and restoreStoredNumber do nothing
    // until a document is shown again.
    lngTrnId_ = 0;
    isNewDoc_ = false;
    storedPref_.clear();
    storedNo_.clear();
    resetFields();
    QString prefix;
    // If reading the latest prefix fails, the error is shown and the box is left empty.
    try {
        prefix = latestDocPref();
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    TxtDocPrefix->setText(prefix);
}

void DocumentWindow::ProposeDocNo()
{
    long next = 0;
    try {
        next = nextDocNo(TxtDocPrefix->text());
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    // When no number could be proposed (zero or a read failure), the box is left empty. Any browse
    // is closed because the number no longer belongs to it.
    TxtDocNo->setText(next > 0 ? QString::number(next) : QString());
    closeBrowse();
}

bool DocumentWindow::LoadDocumentByNo()
{
    if (TxtDocNo->text().isEmpty()) {
        // An empty number resets the window to idle. The prefix is cleared first, and ResetForm
        // then puts the latest prefix back.
        TxtDocPrefix->clear();
        ClearControls(this);
        ResetForm();
        closeBrowse();
        setMode(Mode::Idle);
        return true;
    }
    const std::optional<long> number = DocNoOf(TxtDocNo->text());
    if (!number) {
        // DocNoOf gives nothing for a number it cannot hold; leaving the box is refused.
        DocNoTooLarge().show();
        return false;
    }
    long id = 0;
    try {
        id = findDocumentByNo(TxtDocPrefix->text(), *number);
    } catch (const db::DbError& e) {
        showReadFailure(e);
        return false;
    }
    if (id > 0) {
        // A stored document that cannot be read is not a free number: nothing is offered.
        const ShowOutcome shown = tryShow(id);
        if (shown == ShowOutcome::Shown) {
            afterShown();
            return true;
        }
        // An Absent result (deleted since it was found) falls through to the offer of a new
        // document, just like a number that was never used.
        if (shown == ShowOutcome::Failed)
            return false;
    }
    if (prompt::question(texts_.addNewQuestion, prompt::Buttons::YesNo, QStringLiteral("Question"))
        == prompt::Answer::Yes) {
        closeBrowse();
        // The typed prefix and number are kept aside because ResetForm would overwrite the prefix
        // with the latest one.
        const QString prefix = TxtDocPrefix->text();
        const QString number = TxtDocNo->text();
        UnlockControls(this);
        ClearControls(this);
        ResetForm();
        TxtDocPrefix->setText(prefix);
        TxtDocNo->setText(number);
        isNewDoc_ = true;
        setMode(Mode::New);
        if (QWidget* first = firstField())
            first->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // On No, a shown document's own prefix and number go back into the boxes, and false keeps the
    // focus in the number box.
    if (lngTrnId_ > 0)
        restoreStoredNumber();
    isNewDoc_ = false;
    return false;
}

void DocumentWindow::NewDocument()
{
    // When the proposed number finds no document, the add-new question follows. When no number
    // could be proposed, the box is empty and the window goes idle instead.
    ProposeDocNo();
    LoadDocumentByNo();
}

void DocumentWindow::restoreStoredNumber()
{
    if (lngTrnId_ <= 0)
        return;
    TxtDocPrefix->setText(storedPref_);
    TxtDocNo->setText(storedNo_);
    prefixTyped_ = false;
}

void DocumentWindow::afterShown()
{
    lngTemp_ = lngTrnId_;
    // The stored prefix and number feed restoreStoredNumber and the prefix box's check on whether
    // to propose a new number.
    storedPref_ = TxtDocPrefix->text();
    storedNo_ = TxtDocNo->text();
    prefixTyped_ = false;
    isNewDoc_ = false;
    setMode(Mode::Shown);
}

bool DocumentWindow::showAt(int pos)
{
    // A document deleted elsewhere since the series was read drops out of the walk; one that cannot
    // be read stops it where it stands.
    while (!browse_.empty()) {
        // The position is clamped on every pass, because erasing an entry can leave it past the
        // end. Example: with three entries and a pos of 2 that is absent, the entry is erased and
        // pos 2 is clamped to 1 on the next pass.
        const int at = std::clamp(pos, 0, static_cast<int>(browse_.size()) - 1);
        const ShowOutcome shown = tryShow(browse_[static_cast<std::size_t>(at)].id);
        // A read failure has already been reported. True tells browse to stop, and the set stays
        // open at its old position.
        if (shown == ShowOutcome::Failed)
            return true;
        browsePos_ = at;
        if (shown == ShowOutcome::Shown) {
            afterShown();
            return true;
        }
        // A document no longer found is removed from the set, and the same position is tried
        // again.
        browse_.erase(browse_.begin() + browsePos_);
        pos = browsePos_;
    }
    return false;
}

void DocumentWindow::browse(bool forward)
{
    // last is -1 for an empty set. With an open set, an empty set can only follow a failed
    // re-read, which leaves browseOpen_ false.
    const int last = static_cast<int>(browse_.size()) - 1;
    if (browseOpen_) {
        int pos = browsePos_ + (forward ? 1 : -1);
        // After a delete, the gap means the successor already stands at browsePos_. Forward shows
        // browsePos_ itself, and back shows browsePos_ - 1.
        if (browseGap_)
            pos = forward ? browsePos_ : browsePos_ - 1;
        browseGap_ = false;
        // Stepping past either end shows the series message and then stays put. Example: with five
        // entries at pos 4, forward gives 5, which is more than 4, so lastOfSeries is shown and
        // pos 4 is shown again.
        if (pos > last || pos < 0) {
            prompt::message(forward ? texts_.lastOfSeries : texts_.firstOfSeries, prompt::Icon::Information);
            pos = forward ? last : 0;
        }
        if (showAt(pos))
            return;
    } else {
        try {
            // A set that is not open is read for the prefix now in the box, and the walk starts
            // beside the number shown.
            browsePrefix_ = TxtDocPrefix->text();
            browse_ = series(browsePrefix_);
        } catch (const db::DbError& e) {
            ShowDbError(e);
            browse_.clear();
        }
        if (!browse_.empty()) {
            browseOpen_ = true;
            int pos = 0;
            if (!TxtDocNo->text().isEmpty()) {
                const long number = DocNoOf(TxtDocNo->text()).value_or(0);
                const auto it = std::find_if(browse_.begin(), browse_.end(),
                                             [number](const SeriesEntry& e) { return e.docNo == number; });
                if (it != browse_.end()) {
                    pos = static_cast<int>(it - browse_.begin()) + (forward ? 1 : -1);
                    // A step off either end from the shown number goes to the first entry. A
                    // number not in the set also starts at 0.
                    if (pos > static_cast<int>(browse_.size()) - 1 || pos < 0)
                        pos = 0;
                }
            }
            if (showAt(pos))
                return;
        }
    }
    // Nothing (left) in the series.
    closeBrowse();
    prompt::message(QStringLiteral("No records"), prompt::Icon::Information, texts_.emptySeriesTitle);
    ClearControls(this);
    ResetForm();
    setMode(Mode::Idle);
}

void DocumentWindow::BrowseNextDocument()
{
    browse(true);
}

void DocumentWindow::BrowsePrevDocument()
{
    browse(false);
}

void DocumentWindow::SearchDocument()
{
    // Restoring first means a cancelled search leaves the shown document's own number in the
    // boxes.
    if (lngTrnId_ > 0)
        restoreStoredNumber();
    isNewDoc_ = false;
    gCallDocId = docId_;
    gPickedId = 0;
    const long picked = runSearchDialog();
    // A pick of 0 keeps the current id, so a shown document is read again and shown.
    if (picked > 0)
        lngTrnId_ = picked;
    if (lngTrnId_ > 0) {
        const ShowOutcome shown = tryShow(lngTrnId_);
        if (shown == ShowOutcome::Shown) {
            closeBrowse();
            afterShown();
            return;
        }
        if (shown == ShowOutcome::Failed)
            return;
    }
    // With nothing to show, only the number is cleared and the focus goes back to the first frame
    // box.
    TxtDocNo->clear();
    focusFirstFrameBox();
}

void DocumentWindow::PrintDocument()
{
    if (lngTrnId_ <= 0)
        return;
    restoreStoredNumber();
    gCallDocId = docId_;
    // The net amount comes from what the window shows, for the print's amount in words.
    SetPrintTarget(lngTrnId_, netAmount());
    showPrintDialog();
}

bool DocumentWindow::showStoredDocument(long id)
{
    if (id <= 0 || tryShow(id) != ShowOutcome::Shown)
        return false;
    closeBrowse();
    afterShown();
    return true;
}

long DocumentWindow::runSearchDialog()
{
    const auto& search = DocumentServices().searchDocument;
    return search ? search(this) : 0;
}

void DocumentWindow::showPrintDialog()
{
    if (const auto& print = DocumentServices().showPrintDialog)
        print(this);
}

bool DocumentWindow::SaveClicked()
{
    // What is saved is what the window shows: every field the clerk changed and that has not been
    // through its check since is checked first, wherever the focus stands.
    if (!ui::CheckUncheckedFields(this))
        return false;
    // The year check is made only while entering or editing, and only when a date is set.
    if (dateInYearRequired() && (mode_ == Mode::New || mode_ == Mode::Edit) && !DTPDate->isNull()) {
        if (const auto refusal = DateOutsideYearRefusal(DTPDate->date(), gFrDt, gToDt)) {
            refusal->show();
            if (DTPDate->isEnabled())
                DTPDate->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // The save, and the reading of the saved document a window may show after it, may take a while
    // on a year's volume.
    const ui::BusyCursor busy;
    // SaveDocument reports its own refusals. A false result leaves the window as it is, still
    // editing.
    if (!SaveDocument())
        return false;
    // afterSave is virtual, so a window may show the saved document instead of going idle.
    afterSave();
    return true;
}

void DocumentWindow::afterSave()
{
    ClearAndLockControls(this);
    ClearControls(this);
    ResetForm();
    closeBrowse();
    setMode(Mode::Idle);
    focusFirstFrameBox();
}

void DocumentWindow::focusFirstFrameBox()
{
    (options_.hasPrefix ? TxtDocPrefix : TxtDocNo)->setFocus(Qt::OtherFocusReason);
}

void DocumentWindow::SavePrintClicked()
{
    // The store has already set the print target during the save, so only the kind is set here.
    if (!SaveClicked())
        return;
    gCallDocId = docId_;
    showPrintDialog();
}

void DocumentWindow::CancelDocument()
{
    lngTrnId_ = 0;
    ClearControls(this);
    ClearAndLockControls(this);
    ResetForm();
    closeBrowse();
    isNewDoc_ = false;
    setMode(Mode::Idle);
    focusFirstFrameBox();
}

void DocumentWindow::documentDeleted()
{
    // The browse state is copied first because CancelDocument closes and clears it.
    const bool reread = browseOpen_;
    const QString prefix = browsePrefix_;
    const int pos = browsePos_;
    CancelDocument();
    if (!reread)
        return;
    try {
        browse_ = series(prefix);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        browse_.clear();
    }
    browseOpen_ = !browse_.empty();
    browsePrefix_ = prefix;
    // The deleted document's successor now stands at its place: the next step forward shows it,
    // the next step back its predecessor.
    browsePos_ = browse_.empty() ? 0 : std::min(pos, static_cast<int>(browse_.size()));
    browseGap_ = browseOpen_;
}

void DocumentWindow::EscapePressed()
{
    // An open drop-down or floating editor takes the Escape for itself: it closes, and nothing else.
    // (An open list has already taken it, in the window's keys.)
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    // Only the grid whose open editor holds the focus gets the Escape: it closes its editors and
    // takes the focus back.
    for (ui::LineGrid* grid : findChildren<ui::LineGrid*>()) {
        QWidget* editor = grid->openEditor();
        if (editor && focus && (editor == focus || editor->isAncestorOf(focus))) {
            grid->hideEditors();
            grid->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // A disabled Close does nothing; otherwise Escape runs the same quit question as Close.
    if (cmdClose->isEnabled())
        cmdClose->click();
}

std::optional<prompt::Answer> DocumentWindow::quitDefault() const
{
    // Enter must not throw away a document being typed.
    if (mode_ == Mode::New || mode_ == Mode::Edit)
        return prompt::Answer::No;
    return std::nullopt;
}

void DocumentWindow::confirmAndDelete(const QString& question, const std::function<bool()>& remove)
{
    // A delete cannot be taken back: Enter pressed in passing must not do it.
    if (prompt::question(question, prompt::Buttons::YesNo, QString(), prompt::Icon::Question, prompt::Answer::No)
        != prompt::Answer::Yes)
        return;
    // The delete, what it takes back and the series read again may take a while on a year's volume.
    const ui::BusyCursor busy;
    // The window goes idle only when remove reports that the document is gone; a refused delete
    // leaves it shown.
    if (remove())
        documentDeleted();
}

void DocumentWindow::connectReadingCommand(QPushButton* button, std::function<void()> command)
{
    connect(button, &QPushButton::clicked, this, [this, run = std::move(command)] {
        // The command runs only if every changed field that has not yet been checked passes its
        // check.
        if (ui::CheckUncheckedFields(this))
            run();
    });
}

bool DocumentWindow::confirmQuit() const
{
    // quitDefault decides which button Enter presses, so the default depends on the mode.
    return prompt::question(QStringLiteral("Are you sure to Quit?"), prompt::Buttons::YesNo, QString(),
                            prompt::Icon::Question, quitDefault())
           == prompt::Answer::Yes;
}

void DocumentWindow::CloseClicked()
{
    if (confirmQuit())
        close();
}

bool DocumentWindow::mayCloseWithProgram()
{
    // An idle window or a shown document closes with the program without a question.
    if (mode_ != Mode::New && mode_ != Mode::Edit)
        return true;
    return confirmQuit();
}

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TxtDocPrefix && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // PageUp browses forward and PageDown back, the same pairing as cmdUp and cmdDown.
        // Returning true consumes the key so the box does not see it.
        if (key == Qt::Key_PageUp) {
            BrowseNextDocument();
            return true;
        }
        if (key == Qt::Key_PageDown) {
            BrowsePrevDocument();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
