#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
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

// The frame the window system has given the window itself: none before it was shown the first
// time, and under many window managers none until a moment after it was shown. The handle is
// never made here: asking a dialog for its native handle makes its owner's parts native windows.
QMargins ownFrame(const QWidget *window)
{
    if (window->isVisible())
        return frameMargins(window);
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// A window not framed yet is expected to get the frame its owner has, else the active window's.
QMargins guessedFrame(const QWidget *window)
{
    const QWidget *owner = ownerWindow(window);
    if (!owner || !owner->isVisible())
        owner = QApplication::activeWindow();
    return owner && owner != window ? frameMargins(owner) : QMargins();
}

void fitWithFrame(QWidget *window, const QMargins &frame)
{
    const QRect area = AvailableArea(window);
    if (area.isEmpty())
        return;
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

// Fits a window fitted with a guessed frame once more when the window system has framed it,
// if the real frame differs from the guess, and then leaves the window alone.
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QWidget *window)
        : QObject(window)
    {
        setObjectName(name());
        window->installEventFilter(this);
    }

    static QString name() { return QStringLiteral("FrameWatch"); }

    static FrameWatch *of(const QWidget *window)
    {
        return dynamic_cast<FrameWatch *>(window->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly));
    }

    void end(QWidget *window)
    {
        window->removeEventFilter(this);
        setObjectName(QString());
        deleteLater();
    }

    QMargins guess;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
            return false;
        auto *window = static_cast<QWidget *>(watched);
        const QMargins real = window->isVisible() ? frameMargins(window) : QMargins();
        if (real.isNull())
            return false;
        end(window);
        if (real != guess)
            fitWithFrame(window, real);
        return false;
    }
};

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
    QMargins frame = ownFrame(window);
    FrameWatch *watch = FrameWatch::of(window);
    if (frame.isNull()) {
        frame = guessedFrame(window);
        if (!watch)
            watch = new FrameWatch(window);
        watch->guess = frame;
    } else if (watch) {
        watch->end(window);
    }
    fitWithFrame(window, frame);
}
