#include "MKFrmChk.h"

#include "Globals.h"
#include "Prompt.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace shell {

namespace {

const char* const kShownOrder = "shellShownOrder";
const char* const kClosing = "shellClosing";

// Qt keeps no load order of windows; this filter stamps each window the first time it is shown
// and marks one that got a close request, so that a closed window waiting for its deletion does
// not count as loaded while a window hidden on purpose does.
class WindowTracker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (type != QEvent::Show && type != QEvent::Close)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !(w->isWindow() || qobject_cast<QMdiSubWindow*>(w)))
            return false;
        if (type == QEvent::Show) {
            if (!w->property(kShownOrder).isValid())
                w->setProperty(kShownOrder, ++serial_);
            w->setProperty(kClosing, false);
        } else {
            w->setProperty(kClosing, true);
        }
        return false;
    }

private:
    qulonglong serial_ = 0;
};

struct Loaded {
    QString caption;
    qulonglong order;
    int found;   // discovery order, for windows shown before the tracker was installed
};

bool closing(const QWidget* w)
{
    return !w->isVisible() && w->property(kClosing).toBool();
}

qulonglong shownOrder(const QWidget* w)
{
    const QVariant v = w->property(kShownOrder);
    return v.isValid() ? v.toULongLong() : ~0ULL;
}

} // namespace

void TrackWindows()
{
    static QPointer<WindowTracker> tracker;
    if (!tracker && qApp) {
        tracker = new WindowTracker(qApp);
        qApp->installEventFilter(tracker);
    }
}

QStringList OpenWindowCaptions(const QString& exceptName, const QStringList& alsoExcept)
{
    std::vector<Loaded> loaded;
    auto skipName = [&](const QString& name) { return name == exceptName || alsoExcept.contains(name); };

    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Child windows of the MDI areas, hidden ones included.
        for (QMdiArea* area : top->findChildren<QMdiArea*>()) {
            for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
                QWidget* inner = sub->widget();
                if (!inner || closing(sub) || skipName(inner->objectName()))
                    continue;
                loaded.push_back({sub->windowTitle(), shownOrder(sub), int(loaded.size())});
            }
        }
        // Dialogs and other top-level windows of the program (they carry an object name; menus,
        // tool tips and message boxes are not windows of the program).
        const Qt::WindowType kind = top->windowType();
        if (kind != Qt::Window && kind != Qt::Dialog && kind != Qt::Tool)
            continue;
        if (qobject_cast<QMessageBox*>(top) || qobject_cast<QMenu*>(top) || top->objectName().isEmpty())
            continue;
        if (skipName(top->objectName()) || closing(top))
            continue;
        loaded.push_back({top->windowTitle(), shownOrder(top), int(loaded.size())});
    }
    std::stable_sort(loaded.begin(), loaded.end(), [](const Loaded& a, const Loaded& b) {
        return a.order != b.order ? a.order < b.order : a.found < b.found;
    });
    QStringList captions;
    for (const auto& l : loaded)
        captions << l.caption;
    return captions;
}

bool CheckOpenForms(const QString& exceptName, const QStringList& alsoExcept)
{
    const QStringList captions = OpenWindowCaptions(exceptName, alsoExcept);
    gFormsOpen = !captions.isEmpty();
    if (gFormsOpen) {
        QString text;
        for (const QString& c : captions)
            text += c + QLatin1Char('\r');
        text += QStringLiteral("\rMarovik Detector has detected that the Entry Window(s) or Report(s) listed \r"
                               "above is/are opened. Please close all these opened Window(s)/Report(s) then select \r"
                               "the year you want to work.");
        prompt::message(text, prompt::Icon::Information, QStringLiteral("Some forms are opened."));
    }
    return gFormsOpen;
}

} // namespace shell
