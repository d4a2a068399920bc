#include "ui/Controls.h"

#include "Format.h"
#include "Globals.h"
#include "Prompt.h"
#include "ui/DatePicker.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QGroupBox>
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
#include <stdexcept>

namespace ui {

namespace {

const char* const kTagProperty = "tag";

// Takes the characters a box refuses out of whatever reaches it. Returning Acceptable with the
// text changed makes QLineEdit take the cleaned text, so a paste keeps its other characters. A box
// with a rule of typed characters (TakeOnlyTyped) is stricter: what the user puts in (a key, a
// paste, a drop) is taken only when the rule takes each of its characters, else refused whole.
class CharFilter : public QValidator {
public:
    explicit CharFilter(QLineEdit* box) : QValidator(box), box_(box), watch_(box, this) {}
    bool noApostrophe = false;
    CharRule takes;
    bool figure = false;

    State validate(QString& input, int& pos) const override
    {
        // Setting the text clears the box's undo history; what the user puts in is undoable.
        const bool byUser = box_->isUndoAvailable();
        if (takes && byUser)
            return validateInsertion(input, pos);
        if (noApostrophe)
            dropApostrophes(input, pos);
        watch_.held(input);
        return Acceptable;
    }

private:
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
        QString inserted = watch_.inserted(input, pos, &start);
        const qsizetype end = start + inserted.size();
        // The apostrophe the box refuses is taken out of a paste as ever, the rest then judged.
        if (noApostrophe)
            inserted.remove(QLatin1Char('\''));
        if (inserted.isEmpty() && end == start) {
            watch_.held(input);
            return Acceptable;
        }
        const QString taken = PastedAsTyped(inserted, takes, figure);
        if (taken.isNull())
            return Invalid;
        if (taken != input.mid(start, end - start)) {
            input = input.left(start) + taken + input.mid(end);
            pos = static_cast<int>(start + taken.size());
        }
        watch_.held(input);
        return Acceptable;
    }

    QLineEdit* box_;
    mutable InsertionWatch watch_;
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

namespace {

// The whole part of a figure grouped by commas, by thousands (1,234,567) or as lakhs and crores
// (12,34,567): the commas dropped; any other text as it is.
QString WithoutGrouping(const QString& figure)
{
    const qsizetype point = figure.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? figure : figure.left(point);
    if (!whole.contains(QLatin1Char(',')))
        return figure;
    const QStringList groups = whole.split(QLatin1Char(','));
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString& g = groups.at(i);
        const bool first = i == 0;
        const bool last = i == groups.size() - 1;
        const bool digits = std::all_of(g.cbegin(), g.cend(), AsciiDigit);
        const bool sized = first ? g.size() >= 1 && g.size() <= 3 : last ? g.size() == 3 : g.size() == 2 || g.size() == 3;
        if (!digits || !sized)
            return figure;
    }
    return groups.join(QString()) + (point < 0 ? QString() : figure.mid(point));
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
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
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
