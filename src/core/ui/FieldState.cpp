#include "ui/FieldState.h"

#include "ui/DatePicker.h"
#include "ui/HolderIn.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

#include <cstdint>

namespace ui {

namespace {

// Each key press, click, wheel turn or shortcut is one turn of the user's.
std::uint64_t gTurn = 1;
// ProgramChange's nesting: above zero, a change is the program's.
int gProgramDepth = 0;

// What a field shows, as far as its check goes: two are alike when the check would judge them
// alike.
struct Shown {
    QString text;              // a box's or an editable list's text, a fixed list's entry, a date
    int entry = -1;            // the entry a fixed list stands on (two may read alike)
    bool typing = false;       // a date being typed and not yet taken: the text as typed
    std::uint64_t changes = 0; // an item view's changes, counted

    bool operator==(const Shown&) const = default;
};

// The state of one field, kept in a child object so that it goes with the field.
class FieldStateHolder : public QObject {
public:
    explicit FieldStateHolder(QWidget* field) : QObject(field), field_(field) {}

    bool eventFilter(QObject* watched, QEvent* e) override;
    void changed();
    void userChange();
    Shown shown() const;
    void followLineEdit(QLineEdit* box);

    QWidget* field_;
    Shown passed;              // what the field showed when it last passed or was set by the program
    bool refused = false;      // unchecked whatever it shows
    std::uint64_t version = 0; // an item view's changes, counted
    int userDepth = 0;
    std::uint64_t userTurn = 0;
    // The state before the program's changes of one turn, for a user's hand told after them.
    std::uint64_t undoTurn = 0;
    Shown undoPassed;
    bool undoRefused = false;
    QPointer<QLineEdit> followedEdit;
};

FieldStateHolder* StateHolderOf(const QWidget* w)
{
    return HolderIn<FieldStateHolder>(w);
}

// Whether the drop-down or calendar open now is the field's own.
bool OwnPopupOpen(const QWidget* field)
{
    const QWidget* popup = QApplication::activePopupWidget();
    if (!popup)
        return false;
    for (const QWidget* w = popup; w; w = w->parentWidget())
        if (w == field)
            return true;
    // A completer's popup has no parent; it hands its focus to the line edit it completes.
    const QWidget* proxy = popup->focusProxy();
    return proxy && (proxy == field || field->isAncestorOf(proxy));
}

Shown FieldStateHolder::shown() const
{
    if (auto* picker = qobject_cast<const DatePicker*>(field_)) {
        if (picker->isTyping())
            return {.text = picker->text(), .typing = true};
        return {.text = picker->isNull() ? QString() : picker->date().toString(Qt::ISODate)};
    }
    if (auto* box = qobject_cast<const QLineEdit*>(field_))
        return {.text = box->text()};
    // An editable list shows its text (Qt brings the entry in line with the text when the text is
    // left); a fixed list shows the entry it stands on.
    if (auto* list = qobject_cast<const QComboBox*>(field_)) {
        if (list->isEditable())
            return {.text = list->currentText()};
        return {.text = list->currentText(), .entry = list->currentIndex()};
    }
    // An item view: whether its rows changed.
    Shown rows;
    if (qobject_cast<const QAbstractItemView*>(field_))
        rows.changes = version;
    return rows;
}

void FieldStateHolder::changed()
{
    if (userDepth > 0)
        return;
    if (gProgramDepth > 0) {
        passed = shown();
        refused = false;
        undoTurn = 0;
        return;
    }
    if (userTurn == gTurn)
        return;
    if (OwnPopupOpen(field_)) {
        userTurn = gTurn;
        return;
    }
    if (undoTurn != gTurn) {
        undoTurn = gTurn;
        undoPassed = passed;
        undoRefused = refused;
    }
    passed = shown();
    refused = false;
}

void FieldStateHolder::userChange()
{
    // A check's own edits of a box (a code box it empties) are the program's.
    if (gProgramDepth > 0 && userDepth == 0)
        return;
    userTurn = gTurn;
    if (undoTurn == gTurn) {
        passed = undoPassed;
        refused = undoRefused;
        undoTurn = 0;
    }
}

void FieldStateHolder::followLineEdit(QLineEdit* box)
{
    if (!box || box == followedEdit)
        return;
    followedEdit = box;
    // Qt tells of an edit (textEdited) before the change itself (textChanged).
    QObject::connect(box, &QLineEdit::textEdited, this, [this] { userChange(); });
}

bool FieldStateHolder::eventFilter(QObject* watched, QEvent* e)
{
    // A list made editable later gets its line edit then.
    if (watched == field_ && e->type() == QEvent::ChildAdded) {
        if (auto* list = qobject_cast<QComboBox*>(field_))
            followLineEdit(list->lineEdit());
    }
    return false;
}

} // namespace

void FollowFieldState(QWidget* field)
{
    if (!field || StateHolderOf(field))
        return;
    auto* h = new FieldStateHolder(field);
    if (auto* picker = qobject_cast<DatePicker*>(field)) {
        QObject::connect(picker, &DatePicker::dateChanged, h, [h] { h->changed(); });
    } else if (auto* box = qobject_cast<QLineEdit*>(field)) {
        h->followLineEdit(box);
        QObject::connect(box, &QLineEdit::textChanged, h, [h] { h->changed(); });
    } else if (auto* list = qobject_cast<QComboBox*>(field)) {
        QObject::connect(list, &QComboBox::currentIndexChanged, h, [h] { h->changed(); });
        QObject::connect(list, &QComboBox::editTextChanged, h, [h] { h->changed(); });
        // Qt tells of a pick, a wheel turn or a key on the closed list once the entry has changed.
        QObject::connect(list, &QComboBox::activated, h, [h] { h->userChange(); });
        h->followLineEdit(list->lineEdit());
        list->installEventFilter(h);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(field)) {
        auto follow = [h, view](QAbstractItemModel* model) {
            if (!model)
                return;
            auto count = [h] {
                ++h->version;
                h->changed();
            };
            QObject::connect(model, &QAbstractItemModel::dataChanged, h, count);
            QObject::connect(model, &QAbstractItemModel::rowsInserted, h, count);
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, h, count);
            QObject::connect(model, &QAbstractItemModel::modelReset, h, count);
            QObject::connect(model, &QAbstractItemModel::layoutChanged, h, count);
        };
        follow(view->model());
    }
    h->passed = h->shown();
}

bool IsFollowedField(const QWidget* field)
{
    return StateHolderOf(field) != nullptr;
}

bool IsFieldChecked(const QWidget* field)
{
    const FieldStateHolder* h = StateHolderOf(field);
    return !h || (!h->refused && h->passed == h->shown());
}

void MarkFieldChecked(QWidget* field)
{
    if (FieldStateHolder* h = StateHolderOf(field)) {
        h->passed = h->shown();
        h->refused = false;
        h->undoTurn = 0;
    }
}

void MarkFieldUnchecked(QWidget* field)
{
    if (FieldStateHolder* h = StateHolderOf(field)) {
        h->refused = true;
        h->undoTurn = 0;
    }
}

UserChange::UserChange(QWidget* field)
{
    if (FieldStateHolder* h = StateHolderOf(field)) {
        ++h->userDepth;
        state_ = h;
    }
}

UserChange::~UserChange()
{
    if (auto* h = static_cast<FieldStateHolder*>(state_.data()))
        --h->userDepth;
}

ProgramChange::ProgramChange()
{
    ++gProgramDepth;
}

ProgramChange::~ProgramChange()
{
    --gProgramDepth;
}

void NoteUserChange(QWidget* field)
{
    if (FieldStateHolder* h = StateHolderOf(field))
        h->userChange();
}

void NoteInputEvent()
{
    ++gTurn;
}

} // namespace ui
