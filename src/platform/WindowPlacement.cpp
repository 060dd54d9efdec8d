#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QWidget *ownerWindow(const QWidget *window)
{
    QWidget *parent = window->parentWidget();
    return parent ? parent->window() : nullptr;
}

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry(), client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// A window not yet shown has no frame yet: it will get the one the window system gives it, which
// some know only once it is shown; then the one its owner has.
QMargins expectedFrame(QWidget *window)
{
    if (window->isVisible())
        return frameMargins(window);
    window->winId();
    const QMargins own = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    if (!own.isNull())
        return own;
    const QWidget *owner = ownerWindow(window);
    if (!owner || !owner->isVisible())
        owner = QApplication::activeWindow();
    return owner && owner != window ? frameMargins(owner) : QMargins();
}

} // namespace

QRect AvailableArea(const QWidget *window)
{
    const QWidget *owner = window ? ownerWindow(window) : nullptr;
    QScreen *screen = owner && owner->screen() ? owner->screen() : window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void FitOnScreen(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    const QRect area = AvailableArea(window);
    if (area.isEmpty())
        return;
    const QMargins frame = expectedFrame(window);
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize().boundedTo(room));
    if (size != window->size())
        window->resize(size);

    const QSize outer = size.grownBy(frame);
    const QWidget *owner = ownerWindow(window);
    const QRect around = owner && owner->isVisible() ? owner->frameGeometry() : area;
    QPoint topLeft(around.center().x() - outer.width() / 2, around.center().y() - outer.height() / 2);
    topLeft.setX(qBound(area.left(), topLeft.x(), area.right() + 1 - outer.width()));
    topLeft.setY(qBound(area.top(), topLeft.y(), area.bottom() + 1 - outer.height()));
    window->move(topLeft);
}
