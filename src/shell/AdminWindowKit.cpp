/*
 * Small helpers the administration windows build themselves with: naming, sizing and placing a
 * child window, making named buttons, and wiring a Close button that both a click and Esc press.
 * CloseWindow looks at the widget's parent to decide what closing means, so the same form closes
 * properly whether it sits in an MDI frame, in a dialog or stands alone.
 */
#include "AdminWindowKit.h"

#include "Prompt.h"
#include "ui/FormKeys.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QAbstractButton>
#include <QWidget>

namespace shell {

void CloseWindow(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->close();
    else if (auto* host = qobject_cast<QDialog*>(w->parentWidget()))
        host->reject();
    else
        w->close();
}

void OnEscape(QWidget* window, QAbstractButton* button)
{
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    // WidgetWithChildrenShortcut makes Esc fire only while the focus is inside this window, so
    // each open child window answers Esc with its own cancel button.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(esc, &QShortcut::activated, button, [button] {
        if (button->isEnabled())
            button->click();
    });
}

void SetupChildWindow(QWidget* window, const QString& name, const QString& title)
{
    window->setObjectName(name);
    window->setWindowTitle(title);
    window->setAttribute(Qt::WA_DeleteOnClose);
}

void PlaceWindow(QWidget* window, int width, int height, int left, int top)
{
    window->resize(Twips(width), Twips(height));
    window->move(Twips(left), Twips(top));
}

QPushButton* NamedButton(QWidget* window, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, window);
    b->setObjectName(name);
    return b;
}

void MakeCloseButton(QWidget* window, QAbstractButton* button)
{
    // Validation of the box being left is turned off, so Close still works while that box holds an
    // entry it would refuse.
    ui::SetCausesValidation(button, false);
    QObject::connect(button, &QAbstractButton::clicked, window, [window] { CloseWindow(window); });
    OnEscape(window, button);
}

QHBoxLayout* RightButtonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (auto* b : buttons)
        row->addWidget(b);
    return row;
}

void ShowStoreError(const QString& error)
{
    prompt::message(QStringLiteral("The change could not be saved; nothing was written.\n\n%1").arg(error),
                    prompt::Icon::Critical, QStringLiteral("Save Error"));
}

} // namespace shell
