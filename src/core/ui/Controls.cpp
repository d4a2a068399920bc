#include "ui/Controls.h"

#include "Format.h"
#include "Globals.h"
#include "Prompt.h"
#include "ui/DatePicker.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBox>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace ui {

namespace {

const char* const kTagProperty = "tag";

// Takes the characters a box refuses out of whatever reaches it. Returning Acceptable with the
// text changed makes QLineEdit take the cleaned text, so a paste keeps its other characters. A box
// with a rule of typed characters (TakeOnlyTyped) is stricter: what the user puts in (a key, a
// paste, a drop) is taken only when the rule takes each of its characters, else refused whole, and
// a paste it cleans goes in as an edit of its own. A locked box (LockedWhile) refuses every change
// the user makes.
class CharFilter : public QValidator {
public:
    explicit CharFilter(QLineEdit* box) : QValidator(box), box_(box), watch_(box, this)
    {
        // Qt cuts what goes beyond the box's length, and says so, before it asks the validator; it
        // says so again after a refusal here.
        connect(box, &QLineEdit::inputRejected, this, [this] {
            if (!std::exchange(refused_, false) && box_->text() != watch_.heldText())
                cut_ = box_->text();
        });
        box->installEventFilter(this);
    }
    bool noApostrophe = false;
    CharRule takes;
    bool figure = false;
    std::function<bool()> locked;

    State validate(QString& input, int& pos) const override
    {
        const State state = judge(input, pos);
        refused_ = state == Invalid;
        return state;
    }

private:
    State judge(QString& input, int& pos) const
    {
        const QString cut = std::exchange(cut_, QString());
        const bool byUser = ChangedByUser(box_);
        // Qt also asks whether the text it holds is acceptable; that is no change.
        if (byUser && input == watch_.heldText())
            return Acceptable;
        // A paste still to be put in is overtaken by any other change.
        if (!putting_)
            pending_.reset();
        if (byUser) {
            if (isLocked())
                return Invalid;
            if (takes)
                return !cut.isNull() && cut == input ? validateCut(input, pos) : validateInsertion(input, pos);
        }
        if (noApostrophe)
            dropApostrophes(input, pos);
        watch_.held(input);
        return Acceptable;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != box_)
            return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: {
            // What the user does next comes after a paste still being put in.
            putPending();
            auto* key = static_cast<QKeyEvent*>(e);
            if (isLocked() && (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))) {
                e->accept();
                return true;
            }
            // A paste by the keys into a box with a rule is put in at once, cleaned or not, before
            // the next key.
            if (takes && e->type() == QEvent::KeyPress && key->matches(QKeySequence::Paste) && !box_->isReadOnly()) {
                static_cast<QObject*>(box_)->event(e);
                putPending();
                return true;
            }
            return false;
        }
        case QEvent::ContextMenu:
            putPending();
            if (isLocked() && !box_->isReadOnly()) {
                // The menu of a locked box offers only what changes nothing.
                box_->setReadOnly(true);
                static_cast<QObject*>(box_)->event(e);
                box_->setReadOnly(false);
                return true;
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::FocusOut:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::InputMethod:
            putPending();
            return false;
        default:
            return false;
        }
    }

private:
    // A cleaned paste waiting to be put in: the text the box held, what the paste replaced in it,
    // and the cleaned text.
    struct Pending {
        QString before;
        int start = 0;
        int replaced = 0;
        QString text;
    };

    bool isLocked() const { return locked && locked(); }

    void dropApostrophes(QString& input, int& pos) const
    {
        QString kept;
        kept.reserve(input.size());
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c == QLatin1Char('\'')) {
                if (i < pos)
                    --newPos;
                continue;
            }
            kept.append(c);
        }
        input = kept;
        pos = newPos;
    }

    State validateInsertion(QString& input, int& pos) const
    {
        qsizetype start = 0;
        const QString put = watch_.inserted(input, pos, &start);
        // The apostrophe the box refuses is taken out of a paste as ever, the rest then judged.
        QString inserted = put;
        if (noApostrophe)
            inserted.remove(QLatin1Char('\''));
        if (put.isEmpty()) {
            watch_.held(input);
            return Acceptable;
        }
        const QString taken = PastedAsTyped(inserted, takes, figure);
        if (taken.isNull() || taken.isEmpty())
            return Invalid;
        if (taken != put) {
            // Taken as the validator's rewrite, the cleaned text would be set, and the box would
            // forget its undo history: Qt's insertion is refused, and the cleaned text put in its
            // place as an edit of its own.
            pend(start, replacedBy(input, put), taken);
            return Invalid;
        }
        watch_.held(input);
        return Acceptable;
    }

    // Qt put in only what the box's length left room for: the start of a paste. The paste is judged
    // whole, from the clipboard it came from, and taken when what the box takes of it has room.
    State validateCut(const QString& input, int pos) const
    {
        qsizetype start = 0;
        const QString put = watch_.inserted(input, pos, &start);
        const qsizetype replaced = replacedBy(input, put);
        const qsizetype room = box_->maxLength() - (watch_.heldText().size() - replaced);
        for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
            QString whole = QGuiApplication::clipboard()->text(mode);
            if (put.isEmpty() || whole.size() <= put.size() || !whole.startsWith(put))
                continue;
            if (noApostrophe)
                whole.remove(QLatin1Char('\''));
            const QString taken = PastedAsTyped(whole, takes, figure);
            if (!taken.isEmpty() && taken.size() <= room)
                pend(start, replaced, taken);
            break;
        }
        return Invalid;
    }

    // How many characters of the text held the change to `input`, putting in `put`, replaced.
    qsizetype replacedBy(const QString& input, const QString& put) const
    {
        return watch_.heldText().size() - (input.size() - put.size());
    }

    void pend(qsizetype start, qsizetype replaced, const QString& text) const
    {
        pending_ = Pending{watch_.heldText(), static_cast<int>(start), static_cast<int>(replaced), text};
        auto* self = const_cast<CharFilter*>(this);
        QMetaObject::invokeMethod(self, [self] { self->putPending(); }, Qt::QueuedConnection);
    }

    void putPending()
    {
        if (!pending_)
            return;
        const Pending p = *std::exchange(pending_, std::nullopt);
        if (box_->text() != p.before || box_->isReadOnly())
            return;
        if (p.replaced > 0) {
            box_->setSelection(p.start, p.replaced);
        } else {
            box_->deselect();
            box_->setCursorPosition(p.start);
        }
        putting_ = true;
        box_->insert(p.text);
        putting_ = false;
        // What is typed next is an edit of its own, as after any paste: a move of the caret parts
        // the two in the box's undo history.
        const int caret = box_->cursorPosition();
        box_->setCursorPosition(caret > 0 ? caret - 1 : caret);
        box_->setCursorPosition(caret);
    }

    QLineEdit* box_;
    mutable InsertionWatch watch_;
    mutable QString cut_;
    mutable bool refused_ = false;
    mutable std::optional<Pending> pending_;
    bool putting_ = false;
};

CharFilter* FilterOf(QLineEdit* box)
{
    if (auto* f = dynamic_cast<CharFilter*>(const_cast<QValidator*>(box->validator())))
        return f;
    return new CharFilter(box);
}

bool AsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

void SetTag(QWidget* w, const QString& tag)
{
    w->setProperty(kTagProperty, tag);
}

QString Tag(const QWidget* w)
{
    return w ? w->property(kTagProperty).toString() : QString();
}

long TagId(const QWidget* w)
{
    return static_cast<long>(ValNumber(Tag(w)));
}

void SetTagId(QWidget* w, long id)
{
    SetTag(w, id > 0 ? QString::number(id) : QString());
}

void AddItem(QComboBox* list, const QString& text, long id)
{
    list->addItem(text, QVariant::fromValue<qlonglong>(id));
}

void AddItem(QListWidget* list, const QString& text, long id)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(id));
}

long ItemId(const QComboBox* list, int index)
{
    if (index < 0 || index >= list->count())
        return 0;
    return static_cast<long>(list->itemData(index, Qt::UserRole).toLongLong());
}

long ItemId(const QListWidget* list, int row)
{
    const QListWidgetItem* item = list->item(row);
    return item ? static_cast<long>(item->data(Qt::UserRole).toLongLong()) : 0;
}

long CurrentId(const QComboBox* list)
{
    return list->currentIndex() < 0 ? -1 : ItemId(list, list->currentIndex());
}

long CurrentId(const QListWidget* list)
{
    return list->currentRow() < 0 ? -1 : ItemId(list, list->currentRow());
}

void RefuseApostrophe(QLineEdit* box)
{
    CharFilter* f = FilterOf(box);
    f->noApostrophe = true;
    box->setValidator(f);
    if (box->text().contains(QLatin1Char('\'')))
        box->setText(box->text());
}

void RefuseApostrophe(QComboBox* editableList)
{
    if (QLineEdit* edit = editableList->lineEdit())
        RefuseApostrophe(edit);
}

void DigitsOnly(QLineEdit* box)
{
    TakeOnlyTyped(box, AsciiDigit, true);
}

void TakeOnlyTyped(QLineEdit* box, CharRule takes, bool figure)
{
    CharFilter* f = FilterOf(box);
    f->takes = std::move(takes);
    f->figure = figure;
    box->setValidator(f);
}

void LockedWhile(QLineEdit* box, std::function<bool()> locked)
{
    CharFilter* f = FilterOf(box);
    f->locked = std::move(locked);
    box->setValidator(f);
}

bool ChangedByUser(const QLineEdit* box)
{
    // Setting the text clears the box's undo history; what the user puts in is undoable.
    return box->isUndoAvailable();
}

namespace {

// The whole part of a figure grouped by commas, by thousands (1,234,567) or the lakh way
// (12,34,567): the commas dropped; any other text, a mixed grouping included, as it is. A sign
// stands before the groups.
QString WithoutGrouping(const QString& figure)
{
    const qsizetype sign = figure.startsWith(QLatin1Char('-')) || figure.startsWith(QLatin1Char('+')) ? 1 : 0;
    const qsizetype point = figure.indexOf(QLatin1Char('.'));
    const QString whole = figure.mid(sign, point < 0 ? -1 : point - sign);
    if (!whole.contains(QLatin1Char(',')))
        return figure;
    const QStringList groups = whole.split(QLatin1Char(','));
    // The last group has three digits; those between it and the first all three (thousands) or all
    // two (lakhs); the first no more than the ones after it.
    const qsizetype between = groups.size() > 2 ? groups.at(1).size() : 3;
    if (between != 2 && between != 3)
        return figure;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString& g = groups.at(i);
        const qsizetype size = i == groups.size() - 1 ? 3 : between;
        const bool sized = i == 0 ? g.size() >= 1 && g.size() <= size : g.size() == size;
        if (!sized || !std::all_of(g.cbegin(), g.cend(), AsciiDigit))
            return figure;
    }
    return figure.left(sign) + groups.join(QString()) + (point < 0 ? QString() : figure.mid(point));
}

} // namespace

QString PastedAsTyped(const QString& pasted, const CharRule& takes, bool figure)
{
    QString text = pasted;
    if (pasted.size() > 1) {
        // A figure copied from a sheet or a document: the blanks and line break around it, and the
        // commas grouping its whole part, are no part of it.
        text = text.trimmed();
        if (figure)
            text = WithoutGrouping(text);
        if (text.isEmpty())
            return QString();
    }
    for (QChar c : text)
        if (!takes(c))
            return QString();
    return text.isNull() ? QString(QLatin1String("")) : text;
}

InsertionWatch::InsertionWatch(QLineEdit* box, QObject* context)
{
    held(box->text());
    auto note = [this, box] {
        text_ = box->text();
        cursor_ = box->cursorPosition();
        selStart_ = box->selectionStart();
        selLength_ = selStart_ < 0 ? 0 : static_cast<int>(box->selectedText().size());
    };
    QObject::connect(box, &QLineEdit::textChanged, context, note);
    QObject::connect(box, &QLineEdit::cursorPositionChanged, context, note);
    QObject::connect(box, &QLineEdit::selectionChanged, context, note);
}

QString InsertionWatch::inserted(const QString& after, int caret, qsizetype* start) const
{
    const QString& before = text_;
    // Put in over the selection, or at the caret.
    const qsizetype at = selLength_ > 0 ? selStart_ : cursor_;
    const qsizetype removed = selLength_ > 0 ? selLength_ : 0;
    const qsizetype length = after.size() - (before.size() - removed);
    if (at >= 0 && at + removed <= before.size() && length >= 0
        && QStringView(after).left(at) == QStringView(before).left(at)
        && QStringView(after).mid(at + length) == QStringView(before).mid(at + removed)) {
        if (start)
            *start = at;
        return after.mid(at, length);
    }
    // Otherwise what stands after the caret, and what came before the insertion point, were there
    // before.
    qsizetype suffix = after.size() - caret;
    if (suffix < 0 || suffix > before.size() || !before.endsWith(QStringView(after).right(suffix)))
        suffix = 0;
    const qsizetype end = after.size() - suffix;
    const qsizetype limit = std::min(end, before.size() - suffix);
    qsizetype prefix = 0;
    while (prefix < limit && after.at(prefix) == before.at(prefix))
        ++prefix;
    if (start)
        *start = prefix;
    return after.mid(prefix, end - prefix);
}

bool FigureChar(QChar c)
{
    return AsciiDigit(c) || c == QLatin1Char('.') || c == QLatin1Char('/');
}

QChar TypedChar(const QKeyEvent* e)
{
    if (e->key() == Qt::Key_Backspace)
        return QChar(8);
    if (ChangesOnlyModifiers(e) || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return QChar();
    const QString t = e->text();
    return t.isEmpty() || !t.at(0).isPrint() ? QChar() : t.at(0);
}

bool ChangesOnlyModifiers(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

QDate DefaultDate()
{
    const QDate today = QDate::currentDate();
    if (!gFrDt.isValid() || !gToDt.isValid())
        return today;
    if (gLastDocDate.isValid() && gLastDocDate >= gFrDt && gLastDocDate <= gToDt)
        return gLastDocDate;
    if (today >= gFrDt && today <= gToDt)
        return today;
    return today < gFrDt ? gFrDt : gToDt;
}

} // namespace ui

namespace {

enum class Kind { TextBox, DropDown, ListBox, DatePicker, CheckBox, Option, Grid, Label, Line, Container, Internal, Other };

bool IsExactly(const QWidget* w, const QMetaObject& mo)
{
    return w->metaObject() == &mo;
}

Kind KindOf(QWidget* w)
{
    // Qt names the parts it builds inside its widgets "qt_..." (viewports, tab bars, stacks).
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return Kind::Internal;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return Kind::TextBox;
    if (qobject_cast<QComboBox*>(w))
        return Kind::DropDown;
    if (qobject_cast<QListWidget*>(w))
        return Kind::ListBox;
    if (qobject_cast<QDateEdit*>(w))
        return Kind::DatePicker;
    if (qobject_cast<QCheckBox*>(w))
        return Kind::CheckBox;
    if (qobject_cast<QRadioButton*>(w))
        return Kind::Option;
    if (qobject_cast<QTableWidget*>(w))
        return Kind::Grid;
    if (qobject_cast<QLabel*>(w))
        return Kind::Label;
    if (qobject_cast<QScrollBar*>(w))
        return Kind::Internal;
    if (auto* frame = qobject_cast<QFrame*>(w); frame && IsExactly(w, QFrame::staticMetaObject)) {
        const auto shape = frame->frameShape();
        return shape == QFrame::HLine || shape == QFrame::VLine ? Kind::Line : Kind::Container;
    }
    if (IsExactly(w, QWidget::staticMetaObject) || qobject_cast<QGroupBox*>(w) || qobject_cast<QTabWidget*>(w)
        || qobject_cast<QStackedWidget*>(w) || qobject_cast<QScrollArea*>(w) || qobject_cast<QSplitter*>(w)
        || qobject_cast<QToolBox*>(w) || qobject_cast<QDialogButtonBox*>(w))
        return Kind::Container;
    return Kind::Other;
}

// Whether the walk goes into a widget's children: containers and Qt's inner parts do; controls
// keep their inner widgets to themselves. A scroll area's content sits in its viewport.
bool WalkInto(QWidget* w, Kind kind)
{
    if (kind == Kind::Container || kind == Kind::Internal)
        return true;
    if (kind == Kind::Other)
        return !qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QAbstractSpinBox*>(w)
            && !qobject_cast<QAbstractButton*>(w);
    return false;
}

using Visit = std::function<void(QWidget*, Kind)>;

void Walk(QWidget* parent, const Visit& visit)
{
    const QObjectList children = parent->children();
    for (QObject* o : children) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        const Kind kind = KindOf(w);
        visit(w, kind);
        if (WalkInto(w, kind)) {
            Walk(w, visit);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            // A line grid's floating editors sit on its viewport; they are controls of the window.
            for (QObject* c : view->viewport()->children()) {
                auto* editor = qobject_cast<QWidget*>(c);
                if (editor && editor->property("gridEditor").toBool())
                    visit(editor, KindOf(editor));
            }
        }
    }
}

void UncheckOption(QRadioButton* option)
{
    QButtonGroup* group = option->group();
    const bool groupExclusive = group && group->exclusive();
    const bool autoExclusive = option->autoExclusive();
    if (groupExclusive)
        group->setExclusive(false);
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(autoExclusive);
    if (groupExclusive)
        group->setExclusive(true);
}

// Empties one control by its kind; false when the kind holds no input.
bool ClearInput(QWidget* w, Kind kind, bool clearGrids)
{
    switch (kind) {
    case Kind::TextBox:
        // Set, not QLineEdit::clear: that is an edit which the box's undo takes back, and so judged
        // as the user's by its rules (a locked box would keep its figure), and Ctrl+Z would bring
        // back the text of the document before.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(QString());
        else if (auto* t = qobject_cast<QTextEdit*>(w)) t->clear();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->clear();
        return true;
    case Kind::DropDown: {
        auto* c = static_cast<QComboBox*>(w);
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->clearEditText();
        return true;
    }
    case Kind::ListBox: {
        auto* l = static_cast<QListWidget*>(w);
        l->setCurrentRow(-1);
        l->clearSelection();
        return true;
    }
    case Kind::DatePicker:
        if (auto* d = qobject_cast<ui::DatePicker*>(w)) d->setDate(QDate::currentDate());
        else static_cast<QDateEdit*>(w)->setDate(QDate::currentDate());
        return true;
    case Kind::CheckBox:
        static_cast<QCheckBox*>(w)->setCheckState(Qt::Unchecked);
        return true;
    case Kind::Option:
        UncheckOption(static_cast<QRadioButton*>(w));
        return true;
    case Kind::Grid:
        if (clearGrids) {
            // A line grid keeps its own blank entry row; a plain table is left one empty data row.
            if (w->metaObject()->indexOfMethod("clearRows()") >= 0) {
                QMetaObject::invokeMethod(w, "clearRows");
            } else {
                auto* t = static_cast<QTableWidget*>(w);
                t->setRowCount(0);
                t->setRowCount(1);
            }
        }
        return true;
    default:
        return false;
    }
}

void FormHelperError(const QString& number, const char* what)
{
    prompt::message(QStringLiteral("Please note down the following error message, and contact Marovik.\n\n%1, %2")
                        .arg(number, QString::fromUtf8(what)),
                    prompt::Icon::Critical, QStringLiteral("Marovik Libraty Procedure 01/%1 Error").arg(number));
}

void ShortCodeReport(const QString& code, const char* what)
{
    prompt::message(code + QString::fromUtf8(what) + QStringLiteral(" 0 ui"), prompt::Icon::Information,
                    QStringLiteral("Informative message"));
}

// A walk that stops at the first failure and reports it in the form helpers' box.
void WalkReporting(QWidget* form, const QString& number, const Visit& visit)
{
    try {
        Walk(form, visit);
    } catch (const std::exception& e) {
        FormHelperError(number, e.what());
    }
}

} // namespace

void ClearControls(QWidget* form)
{
    WalkReporting(form, QStringLiteral("03"), [](QWidget* w, Kind kind) {
        if (kind == Kind::Label) {
            if (ui::Tag(w) == QLatin1String("val"))
                static_cast<QLabel*>(w)->clear();
            return;
        }
        ClearInput(w, kind, true);
    });
}

void ClearAndLockControls(QWidget* form)
{
    Walk(form, [](QWidget* w, Kind kind) {
        // A control that cannot take a value is passed over; the walk goes on.
        try {
            if (kind == Kind::Label || kind == Kind::Line || kind == Kind::Container || kind == Kind::Internal)
                return;
            ClearInput(w, kind, false);
            // A grid's floating editors follow their grid: locking the grid locks them, and a
            // window that enables the grid again gets working editors with it.
            if (!w->property("gridEditor").toBool())
                w->setEnabled(false);
        } catch (const std::exception&) {
        }
    });
}

void UnlockControls(QWidget* form)
{
    WalkReporting(form, QStringLiteral("02"), [](QWidget* w, Kind kind) {
        if (kind == Kind::Line || kind == Kind::Internal)
            return;
        w->setEnabled(true);
    });
}

void SelectAllText(QLineEdit* box)
{
    box->setSelection(0, static_cast<int>(box->text().size()));
}

void SelectComboItem(QComboBox* list, long id, const QString& text)
{
    try {
        if (!text.isEmpty()) {
            const QString wanted = text.trimmed().toUpper();
            for (int i = 0; i < list->count(); ++i) {
                if (list->itemText(i).trimmed().toUpper() == wanted) {
                    list->setCurrentIndex(i);
                    return;
                }
            }
            list->setCurrentIndex(-1);
            if (list->isEditable())
                list->setEditText(text);
            return;
        }
        if (id < 0) {
            list->setCurrentIndex(-1);
            return;
        }
        for (int i = 0; i < list->count(); ++i) {
            if (ui::ItemId(list, i) == id) {
                list->setCurrentIndex(i);
                return;
            }
        }
    } catch (const std::exception& e) {
        ShortCodeReport(QStringLiteral("(Util-01/04) "), e.what());
    }
}

void SetDefaultDates(QWidget* form)
{
    const QDate date = ui::DefaultDate();
    Walk(form, [&](QWidget* w, Kind kind) {
        if (kind != Kind::DatePicker)
            return;
        try {
            if (auto* d = qobject_cast<ui::DatePicker*>(w)) d->setDate(date);
            else static_cast<QDateEdit*>(w)->setDate(date);
        } catch (const std::exception& e) {
            ShortCodeReport(QStringLiteral("(Util-01/03) "), e.what());
        }
    });
}
