/*
 * Keeps one process-wide map from key to window factory. Registering a key again replaces its
 * factory, and an unknown key yields nullptr without calling anything.
 */
#include "WindowRegistry.h"

#include <QHash>

namespace shell {

namespace {
QHash<QString, WindowFactory>& factories()
{
    static QHash<QString, WindowFactory> map;
    return map;
}
} // namespace

void RegisterWindow(const QString& key, WindowFactory factory)
{
    factories().insert(key, std::move(factory));
}

bool HasWindow(const QString& key)
{
    return factories().contains(key);
}

QWidget* CreateRegisteredWindow(const QString& key, QWidget* mainWindow)
{
    const auto it = factories().constFind(key);
    return it == factories().constEnd() ? nullptr : (*it)(mainWindow);
}

} // namespace shell
