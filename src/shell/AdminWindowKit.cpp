#include "AdminWindowKit.h"

#include "Prompt.h"

#include <QDialog>
#include <QMdiSubWindow>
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
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(esc, &QShortcut::activated, button, [button] {
        if (button->isEnabled())
            button->click();
    });
}

void ShowStoreError(const QString& error)
{
    prompt::message(QStringLiteral("The change could not be saved; nothing was written.\n\n%1").arg(error),
                    prompt::Icon::Critical, QStringLiteral("Save Error"));
}

} // namespace shell
