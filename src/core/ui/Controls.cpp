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

#include <functional>
#include <stdexcept>

namespace ui {

namespace {

const char* const kTagProperty = "tag";

// Takes the characters a box refuses out of whatever reaches it. Returning Acceptable with the
// text changed makes QLineEdit take the cleaned text, so a paste keeps its other characters.
class CharFilter : public QValidator {
public:
    explicit CharFilter(QObject* parent) : QValidator(parent) {}
    bool noApostrophe = false;
    bool digitsOnly = false;

    State validate(QString& input, int& pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            const bool refused = (noApostrophe && c == QLatin1Char('\''))
                || (digitsOnly && (c < QLatin1Char('0') || c > QLatin1Char('9')));
            if (refused) {
                if (i < pos)
                    --newPos;
                continue;
            }
            kept.append(c);
        }
        input = kept;
        pos = newPos;
        return Acceptable;
    }
};

CharFilter* FilterOf(QObject* owner, const QValidator* current)
{
    if (auto* f = dynamic_cast<CharFilter*>(const_cast<QValidator*>(current)))
        return f;
    return new CharFilter(owner);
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
    CharFilter* f = FilterOf(box, box->validator());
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
    CharFilter* f = FilterOf(box, box->validator());
    f->digitsOnly = true;
    box->setValidator(f);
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
