/*
 * Helpers that handle a form alike whether it sits inside a QMdiSubWindow or stands as a top-level
 * window, plus the program's picture, drawn in code and cached per size in QPixmapCache.
 */
#include "ShellForms.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmapCache>
#include <QWidget>

namespace shell {

void CloseForm(QWidget* form)
{
    if (!form)
        return;
    // A form in the MDI area has its QMdiSubWindow as parent, so the frame is closed and takes the
    // form with it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        sub->close();
    else
        form->close();
}

QPixmap ProgramPicture(int size)
{
    // Drawn once per size: the main window's ground shows it at every repaint.
    const QString key = QStringLiteral("brevant-program-picture-%1").arg(size);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    pm = QPixmap(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Margin, pen width and corner radius scale with the size: at 64 pixels the margin and pen are
    // 2 and the radius is 12.8.
    const qreal margin = size / 32.0;
    const QRectF box(margin, margin, size - 2 * margin, size - 2 * margin);
    QLinearGradient shade(box.topLeft(), box.bottomRight());
    shade.setColorAt(0, QColor(160, 32, 160));
    shade.setColorAt(1, QColor(96, 0, 96));
    p.setBrush(shade);
    p.setPen(QPen(QColor(255, 255, 255, 200), size / 32.0));
    p.drawRoundedRect(box, size / 5.0, size / 5.0);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    // Integer arithmetic: a size of 64 gives a 40-pixel letter.
    f.setPixelSize(size * 5 / 8);
    p.setFont(f);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("B"));
    p.end();
    QPixmapCache::insert(key, pm);
    return pm;
}

void BringForward(QWidget* form)
{
    if (!form)
        return;
    // An MDI frame is restored, shown and made the area's active subwindow. raise() and
    // activateWindow() are used only for top-level windows.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        sub->show();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        return;
    }
    if (form->isMinimized())
        form->showNormal();
    form->show();
    form->raise();
    form->activateWindow();
}

} // namespace shell
