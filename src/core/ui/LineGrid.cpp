#include "ui/LineGrid.h"

#include "Format.h"
#include "Prompt.h"
#include "ui/Controls.h"
#include "ui/FieldState.h"
#include "ui/FormKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

namespace ui {

namespace {

// A cell item made by the grid, of the grid's kind when it has an item prototype.
QTableWidgetItem* NewItem(const QTableWidget* grid)
{
    const QTableWidgetItem* prototype = grid->itemPrototype();
    return prototype ? prototype->clone() : new QTableWidgetItem;
}

bool IsEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// The editor's seed for a key on a cell: Space the cell's text, Backspace the text less its last
// character, any other key that character alone.
QString Seed(QChar key, const QString& cell)
{
    if (key == QLatin1Char(' '))
        return cell;
    if (key == QChar(8))
        return cell.left(cell.size() - 1);
    if (key.isNull() || key == QLatin1Char('\''))
        return QString();
    return QString(key);
}

} // namespace

LineGrid::LineGrid(QWidget* parent)
    : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);  // Tab leaves the grid like any other control
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    SetTag(this, kNoEnter);

    // The current cell shows light cyan while the grid has the focus, white otherwise.
    QPalette pal = palette();
    pal.setColor(QPalette::Active, QPalette::Highlight, QColor(0xC0, 0xFF, 0xFF));
    pal.setColor(QPalette::Active, QPalette::HighlightedText, Qt::black);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    setPalette(pal);

    txtGrid_ = new QLineEdit(viewport());
    txtGrid_->setObjectName(QStringLiteral("txtGrid"));
    txtGrid_->setFrame(false);
    txtGrid_->hide();
    txtGrid_->setProperty("gridEditor", true);
    SetTag(txtGrid_, kNoEnter);
    SetSelectOnFocus(txtGrid_, false);
    RefuseApostrophe(txtGrid_);
    txtGrid_->installEventFilter(this);
    SetFocusHome(txtGrid_, this);
    // Left by Tab, a click or a save, what was typed is stored as Enter stores it, through the
    // cell's check; the cursor stays on the cell.
    SetFieldCheck(txtGrid_, [this] { return commitTextEditor(false); });

    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { renumber(); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { renumber(); });

    // Leaving the grid for a control that causes validation checks the row the cursor is on.
    SetFieldCheck(this, [this] {
        prevRow_ = row();
        if (!rowCheck_ || prevRow_ < 1)
            return true;
        return rowCheck_(prevRow_);
    });
}

void LineGrid::setColumns(const QStringList& captions)
{
    setColumnCount(static_cast<int>(captions.size()));
    setHorizontalHeaderLabels(captions);
    if (rowCount() == 0)
        setRowCount(1);
    renumber();
    if (cols() > 1 && !currentIndex().isValid()) {
        quietMoves_ = true;
        setCurrentCell(0, 1);
        quietMoves_ = false;
    }
}

void LineGrid::setColumnKind(int col, EditKind kind)
{
    kinds_.insert(col, kind);
}

LineGrid::EditKind LineGrid::columnKind(int col) const
{
    return kinds_.value(col, EditKind::Text);
}

void LineGrid::setColumnDecimals(int col, int decimals)
{
    decimals_.insert(col, decimals);
}

void LineGrid::setKeyColumn(int col)
{
    keyColumn_ = col;
}

void LineGrid::setListEditor(int col, QComboBox* list, int idColumn)
{
    list->setParent(viewport());
    list->hide();
    list->setProperty("gridEditor", true);
    SetTag(list, kNoEnter);
    SetDropOnFocus(list, false);  // the grid drops it itself once seeded
    if (list->isEditable()) {
        list->setInsertPolicy(QComboBox::NoInsert);
        RefuseApostrophe(list);
        if (!list->completer())
            list->setCompleter(new QCompleter(list->model(), list));
        list->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        list->completer()->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        list->lineEdit()->installEventFilter(this);
        // Installed after the completer's own filter, so this one sees Enter in the popup first.
        list->completer()->popup()->installEventFilter(this);
    }
    list->installEventFilter(this);
    list->view()->installEventFilter(this);
    SetFocusHome(list, this);
    // Left by Tab, a click or a save, the choice the list shows is stored as Enter stores it; the
    // cursor stays on the cell.
    SetFieldCheck(list, [this, guard = QPointer<QComboBox>(list)] { return !guard || commitListEditor(guard, false); });
    lists_.insert(col, ListEditor{list, idColumn});
    setColumnKind(col, EditKind::List);
    // Rows as high as a list, so that a list editor covers its cell exactly.
    const int h = list->sizeHint().height();
    verticalHeader()->setMinimumSectionSize(h);
    verticalHeader()->setDefaultSectionSize(h);
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, h);
}

QComboBox* LineGrid::listEditor(int col) const
{
    return lists_.value(col).list;
}

void LineGrid::setDeleteColumns(const QList<int>& cols, const QString& question)
{
    deleteColumns_ = cols;
    deleteQuestion_ = question;
}

void LineGrid::setRows(int rows)
{
    quietMoves_ = true;
    setRowCount(std::max(1, rows - 1));
    quietMoves_ = false;
}

int LineGrid::row() const
{
    return currentIndex().isValid() ? currentIndex().row() + 1 : 0;
}

int LineGrid::col() const
{
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

void LineGrid::moveTo(int row, int col)
{
    setCurrentCell(row - 1, col);
}

int LineGrid::lastVisibleColumn() const
{
    for (int c = cols() - 1; c > 0; --c)
        if (!isColumnHidden(c))
            return c;
    return 1;
}

void LineGrid::moveRight()
{
    const int r = row();
    const int c = col();
    if (r < 1)
        return;
    if (c >= lastVisibleColumn()) {
        moveTo(r, 1);
        return;
    }
    for (int next = c + 1; next < cols(); ++next) {
        if (!isColumnHidden(next)) {
            moveTo(r, next);
            return;
        }
    }
}

QString LineGrid::text(int row, int col) const
{
    const QTableWidgetItem* it = item(row - 1, col);
    return it ? it->text() : QString();
}

void LineGrid::setText(int row, int col, const QString& text)
{
    if (row < 1 || row > rowCount() || col < 0 || col >= cols())
        return;
    QTableWidgetItem* it = item(row - 1, col);
    if (!it) {
        it = NewItem(this);
        // Numbers stand to the right, as the editor of a number column shows them.
        if (columnKind(col) == EditKind::Number)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(row - 1, col, it);
    }
    it->setText(text);
    widenFor(row, col);
}

void LineGrid::setColumnFitsText(int col)
{
    const int least = std::max(columnWidth(col), horizontalHeader()->sectionSizeHint(col));
    fitWidths_.insert(col, least);
    setColumnWidth(col, least);
}

void LineGrid::widenFor(int row, int col)
{
    if (!fitWidths_.contains(col))
        return;
    // The cell as its delegate draws it, and the grid line.
    const int needed = sizeHintForIndex(model()->index(row - 1, col)).width() + (showGrid() ? 1 : 0);
    if (needed > columnWidth(col))
        setColumnWidth(col, needed);
}

double LineGrid::number(int row, int col) const
{
    return LeadingNumber(text(row, col));
}

bool LineGrid::rowHasLine(int row) const
{
    if (row < 1 || row >= rows())
        return false;
    if (keyColumn_ >= 0)
        return number(row, keyColumn_) > 0;
    for (int c = 1; c < cols(); ++c)
        if (!text(row, c).isEmpty())
            return true;
    return false;
}

double LineGrid::LeadingNumber(const QString& text)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    QString num;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        num.append(text.at(i++));
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            num.append(c);
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            num.append(c);
        } else {
            break;
        }
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

void LineGrid::placeOver(QWidget* editor, int row, int col, int height) const
{
    const QRect cell = visualRect(model()->index(row - 1, col));
    editor->setGeometry(cell.left(), cell.top(), cell.width(), height > 0 ? height : cell.height());
}

void LineGrid::updateEditorGeometries()
{
    QTableWidget::updateEditorGeometries();
    QWidget* editor = openEditor();
    if (!editor || editRow_ < 1 || editCol_ < 1 || editRow_ > rowCount() || editCol_ >= columnCount())
        return;
    placeOver(editor, editRow_, editCol_, editor == txtGrid_ ? 0 : editor->height());
}

void LineGrid::showGridEditor(QChar key, bool numeric)
{
    editorCommitting_ = false;
    const int r = row();
    const int c = col();
    if (r < 1 || c < 1)
        return;
    const QString cell = text(r, c);
    if (key == QChar(8) && cell.isEmpty())
        return;
    QString seed = Seed(key, cell);
    if (numeric && key != QLatin1Char(' ') && key != QChar(8)
        && !(key.unicode() >= 43 && key.unicode() <= 57))
        seed.clear();
    hideEditors();
    editRow_ = r;
    editCol_ = c;
    placeOver(txtGrid_, r, c, 0);
    txtGrid_->setAlignment(numeric ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // A number cell takes ".", "/" and the digits once open, typed or pasted.
    TakeOnlyTyped(txtGrid_, columnKind(c) == EditKind::Number ? CharRule(FigureChar) : CharRule());
    txtGrid_->setText(seed);
    // The key that opened the editor is the first the clerk typed into it.
    MarkFieldUnchecked(txtGrid_);
    txtGrid_->show();
    txtGrid_->raise();
    txtGrid_->setFocus(Qt::OtherFocusReason);
    if (key == QLatin1Char(' '))
        txtGrid_->selectAll();
    else
        txtGrid_->end(false);
}

void LineGrid::showGridCombo(QChar key)
{
    editorCommitting_ = false;
    const int r = row();
    const int c = col();
    const ListEditor editor = lists_.value(c);
    QComboBox* list = editor.list;
    if (r < 1 || !list)
        return;
    const QString cell = text(r, c);
    if (key == QChar(8) && cell.isEmpty())
        return;
    hideEditors();
    editRow_ = r;
    editCol_ = c;
    // The list opens on what the cell holds, never on an entry an earlier row left standing.
    if (editor.idColumn >= 0) {
        const long id = static_cast<long>(number(r, editor.idColumn));
        SelectComboItem(list, id > 0 ? id : -1, QString());
    } else {
        list->setCurrentIndex(list->findText(cell, Qt::MatchExactly));
    }
    placeOver(list, r, c, list->sizeHint().height());
    list->show();
    list->raise();
    list->setFocus(Qt::OtherFocusReason);
    if (list->isEditable()) {
        list->setEditText(Seed(key, cell));
        list->lineEdit()->end(false);
    }
    MarkFieldUnchecked(list);
    DropList(list);
}

QWidget* LineGrid::openEditor() const
{
    if (txtGrid_->isVisible())
        return txtGrid_;
    for (const ListEditor& e : lists_)
        if (e.list && e.list->isVisible())
            return e.list;
    return nullptr;
}

void LineGrid::hideEditors()
{
    txtGrid_->hide();
    for (const ListEditor& e : lists_) {
        if (!e.list)
            continue;
        if (e.list->view()->isVisible())
            e.list->hidePopup();
        if (QCompleter* comp = e.list->completer(); comp && comp->popup() && comp->popup()->isVisible())
            comp->popup()->hide();
        e.list->hide();
    }
}

void LineGrid::keyPressEvent(QKeyEvent* e)
{
    const bool enter = IsEnter(e);
    const bool del = e->key() == Qt::Key_Delete && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const QChar typed = TypedChar(e);
    if (!enter && !del && typed.isNull()) {
        QTableWidget::keyPressEvent(e);  // the cursor keys move as usual
        return;
    }
    e->accept();
    if (keysAllowed_ && !keysAllowed_())
        return;
    const int r = row();
    const int c = col();
    if (r < 1 || c < 1)
        return;
    if (del) {
        deleteKey(r, c);
        return;
    }
    if (enter) {
        moveRight();
        return;
    }
    const EditKind kind = columnKind(c);
    if (kind == EditKind::ReadOnly)
        return;
    // A key the editor of a number cell refuses typed (a sign, a letter) opens nothing: Space and
    // Backspace open it on the cell's own text.
    if (kind == EditKind::Number && typed != QLatin1Char(' ') && typed != QChar(8) && !FigureChar(typed))
        return;
    if (editorGate_ && !editorGate_(r, c)) {
        setFocus();
        return;
    }
    const QChar key = typed == QLatin1Char('\'') ? QChar() : typed;
    if (kind == EditKind::List)
        showGridCombo(key);
    else
        showGridEditor(key, kind == EditKind::Number);
}

void LineGrid::deleteKey(int row, int col)
{
    if (!deleteColumns_.contains(col) || !rowHasLine(row))
        return;
    if (prompt::question(deleteQuestion_, prompt::Buttons::YesNo, QString(), prompt::Icon::Question, prompt::Answer::No)
        == prompt::Answer::Yes) {
        const UserChange byUser(this);
        emit deletingLine(row);
        removeLine(row);
    }
    setFocus();
}

bool LineGrid::commitTextEditor(bool moveOn)
{
    const UserChange byUser(this);
    editorCommitting_ = true;
    const int r = editRow_;
    const int c = editCol_;
    const QString typed = txtGrid_->text();
    if (typed.isEmpty()) {
        // The column's routine runs for its side effects (an emptied code removes its line).
        if (cellCheck_)
            cellCheck_(c);
        txtGrid_->hide();
        if (moveOn)
            setFocus();
        editorCommitting_ = false;
        return true;
    }
    // No number cell of any window takes a figure the documents cannot hold to the paisa.
    const bool fits = columnKind(c) != EditKind::Number || TypedFigureFits(typed);
    if (!fits)
        prompt::message(kFigureTooLarge, prompt::Icon::Information, kFigureTitle);
    const bool ok = fits && (cellCheck_ ? cellCheck_(c) : true);
    if (!ok) {
        // Refused: the editor stays open with the text typed.
        txtGrid_->show();
        txtGrid_->setFocus(Qt::OtherFocusReason);
        editorCommitting_ = false;
        return false;
    }
    QString stored = typed;
    if (columnKind(c) == EditKind::Number) {
        const int decimals = decimals_.value(c, -1);
        const double v = LeadingNumber(typed);
        stored = decimals < 0 ? PlainNumber(v) : FormatNum(v, decimals);
    }
    // The check may have removed rows (an emptied code); store only where the row still is.
    if (r < rows())
        setText(r, c, stored);
    txtGrid_->clear();
    // Hidden with the focus (a Tab or a save), the editor hands it to the grid; a click has already
    // taken it elsewhere.
    txtGrid_->hide();
    if (moveOn) {
        setFocus();
        if (r < rows() && row() == r)
            moveRight();
    }
    editorCommitting_ = false;
    return true;
}

int LineGrid::listColumn(const QComboBox* list) const
{
    for (auto it = lists_.cbegin(); it != lists_.cend(); ++it)
        if (it.value().list == list)
            return it.key();
    return -1;
}

bool LineGrid::commitListEditor(QComboBox* list, bool moveOn)
{
    const int c = listColumn(list);
    const int r = editRow_;
    if (c < 0)
        return true;
    if (!moveOn) {
        // Enter is storing it already (its own moves of the focus leave the list), or there is
        // nothing open to store.
        if (editorCommitting_ || !list->isVisible() || r < 1 || r >= rows())
            return true;
        const QString shown = list->currentText();
        const int idColumn = lists_.value(c).idColumn;
        const bool held = shown == text(r, c) && (idColumn < 0 || shown.isEmpty() || number(r, idColumn) > 0);
        if (held) {
            list->hide();
            return true;
        }
    }
    const UserChange byUser(this);
    editorCommitting_ = true;
    bool ok = true;
    if (listCommit_) {
        ok = listCommit_(r, c, list, moveOn);
    } else {
        setText(r, c, list->currentText());
        if (moveOn) {
            moveTo(r, c);
            moveRight();
        }
    }
    if (ok) {
        // Hidden with the focus (Enter or a save), the list hands it to the grid; a click has
        // already taken it elsewhere.
        list->hide();
        if (moveOn)
            setFocus();
    } else if (moveOn) {
        // A refused leave is given back its focus by the keys that ran the check.
        list->setFocus(Qt::OtherFocusReason);
    }
    editorCommitting_ = false;
    return ok;
}

void LineGrid::hideLater(QWidget* editor)
{
    // Decided once the focus change is complete: a refused leave brings the focus back.
    QPointer<QWidget> guard(editor);
    QTimer::singleShot(0, this, [this, guard] {
        if (guard && guard->isVisible() && !guard->hasFocus() && !guard->isAncestorOf(QApplication::focusWidget()))
            leaveEditor(guard);
    });
}

void LineGrid::leaveEditor(QWidget* editor)
{
    if (editor == txtGrid_ && editorCommitting_)
        return;
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        if (list->view()->isVisible() || (list->completer() && list->completer()->popup()->isVisible()))
            return;
    }
    editor->hide();
    // The focus went nowhere in particular: back to the grid.
    if (!QApplication::focusWidget() && isEnabled())
        setFocus();
}

bool LineGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (watched == txtGrid_) {
            if (IsEnter(ke)) {
                commitTextEditor(true);
                return true;
            }
            // What a number cell takes once open is its editor's rule (showGridEditor).
            return false;
        }
        if (IsEnter(ke)) {
            for (const ListEditor& ed : lists_) {
                QComboBox* list = ed.list;
                if (!list)
                    continue;
                const bool mine = watched == list || watched == list->lineEdit() || watched == list->view()
                    || (list->completer() && watched == list->completer()->popup());
                if (!mine)
                    continue;
                AcceptDroppedChoice(list);
                commitListEditor(list, true);
                return true;
            }
        }
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        // A window left for another keeps its line as it is: the editor stays, with its text.
        if (!LeavesOnFocusOut(qobject_cast<QWidget*>(watched), static_cast<QFocusEvent*>(e)->reason()))
            return false;
        if (watched == txtGrid_) {
            hideLater(txtGrid_);
        } else {
            for (const ListEditor& ed : lists_)
                if (ed.list && (watched == ed.list || watched == ed.list->lineEdit()))
                    hideLater(ed.list);
        }
    }
    return false;
}

void LineGrid::focusInEvent(QFocusEvent* e)
{
    QTableWidget::focusInEvent(e);
    // The grid with the focus has no editor floating over it: an editor left back into the grid
    // goes at once, so that the next key is the grid's. A click on a cell (or the activation it
    // brings) is not that yet: the editor's check runs on the press, with the editor still there.
    if (e->reason() == Qt::MouseFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (QWidget* editor = openEditor(); editor && !editor->hasFocus() && !editor->isAncestorOf(QApplication::focusWidget()))
        leaveEditor(editor);
}

bool LineGrid::focusNextPrevChild(bool next)
{
    // An editor that moves the focus on (hidden while it has the focus, or a Tab the window did
    // not take) hands it back to the grid: the next box of the window is never the editor's.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != this && isAncestorOf(focus) && isEnabled() && isVisible()) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QTableWidget::focusNextPrevChild(next);
}

void LineGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (bouncing_) {
        QTableWidget::currentChanged(current, previous);
        return;
    }
    QModelIndex now = current;
    if (now.isValid() && now.column() == 0 && cols() > 1) {
        // The serial column never holds the cursor; the row check below still sees the row left.
        bouncing_ = true;
        setCurrentIndex(model()->index(now.row(), 1));
        bouncing_ = false;
        now = currentIndex();
    } else {
        QTableWidget::currentChanged(current, previous);
    }
    if (txtGrid_->isVisible() && !editorCommitting_)
        txtGrid_->hide();
    if (quietMoves_ || !previous.isValid())
        return;
    prevRow_ = previous.row() + 1;
    if (!now.isValid() || now.row() == previous.row() || !rowCheck_ || prevRow_ >= rows())
        return;
    if (!rowCheck_(prevRow_)) {
        quietMoves_ = true;
        bouncing_ = true;
        setCurrentIndex(model()->index(prevRow_ - 1, now.column()));
        bouncing_ = false;
        quietMoves_ = false;
        setFocus();
    }
}

void LineGrid::renumber()
{
    // Rows given before the columns have no serial cell to hold yet; setColumns numbers them.
    if (columnCount() == 0)
        return;
    for (int r = 0; r < rowCount(); ++r) {
        QTableWidgetItem* it = item(r, 0);
        if (!it) {
            it = NewItem(this);
            it->setFlags(Qt::ItemIsEnabled);
            it->setTextAlignment(Qt::AlignCenter);
            it->setBackground(palette().button());
            setItem(r, 0, it);
        }
        it->setText(QString::number(r + 1));
    }
}

void LineGrid::clearRows()
{
    hideEditors();
    quietMoves_ = true;
    setRowCount(0);
    setRowCount(1);
    if (cols() > 1)
        setCurrentCell(0, 1);
    quietMoves_ = false;
    prevRow_ = 0;
    for (auto it = fitWidths_.cbegin(); it != fitWidths_.cend(); ++it)
        setColumnWidth(it.key(), it.value());
}

void LineGrid::ensureBlankRow()
{
    if (rowCount() == 0 || rowHasLine(rows() - 1)) {
        quietMoves_ = true;
        insertRow(rowCount());
        quietMoves_ = false;
    }
}

void LineGrid::removeGridRow(int first, int last, int colCount)
{
    quietMoves_ = true;
    for (int r = first; r <= last; ++r)
        for (int c = 1; c <= colCount && c < cols(); ++c)
            setText(r, c, text(r + 1, c));
    if (rowCount() > 1)
        removeRow(rowCount() - 1);
    else
        for (int c = 1; c < cols(); ++c)
            setText(1, c, QString());
    quietMoves_ = false;
    // The grid always ends with its blank entry row.
    ensureBlankRow();
    emit rowRemoved(first);
}

void LineGrid::removeLine(int row)
{
    removeGridRow(row, rows() - 2, cols() - 1);
}

} // namespace ui
