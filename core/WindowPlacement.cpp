#include "core/WindowPlacement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
// The title bar and border a window manager adds around a window, as far as it is not yet known.
const QMargins AssumedWindowFrame(0, 0, 16, 48);
} // namespace

QRect FitRectInside(const QRect &window, const QRect &area)
{
    if (!area.isValid())
        return window;
    const QSize size = window.size().boundedTo(area.size());
    const int left = qBound(area.left(), window.left(), area.left() + area.width() - size.width());
    const int top = qBound(area.top(), window.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(left, top), size);
}

void KeepOnScreen(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame (title bar, borders) belongs to the window: the client area gets what is left. A
    // window made now knows its frame where the platform tells it before the window is shown.
    // Its owner's widgets stay without windows of their own: Qt gives the siblings of a widget
    // made native windows too, and from there the main window's MDI windows, which the window
    // system may then stack otherwise than Qt does (a click on one list reaching the contact
    // list under it).
    const bool nativeSiblings = !QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    window->winId();
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, !nativeSiblings);
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                     frame.bottom() - client.bottom());
    // Under an X window manager the frame is known only once the window shows: room is kept for
    // one, or its title bar would push the window's bottom past the screen.
    if (margins.isNull() && !window->isVisible() && !window->windowFlags().testFlag(Qt::FramelessWindowHint)
        && QGuiApplication::platformName() == QLatin1String("xcb"))
        margins = AssumedWindowFrame;
    const QRect area = screen->availableGeometry().marginsRemoved(margins);
    const QRect placed = FitRectInside(client, area);
    if (placed.size() != client.size())
        window->resize(placed.size().expandedTo(window->minimumSize()));
    if (placed.topLeft() != client.topLeft())
        window->move(placed.topLeft() - QPoint(margins.left(), margins.top()));
}

QSize FittedDialogSize(const QSize &wanted, const QRect &available)
{
    return FitRectInside(QRect(available.topLeft(), wanted), available.marginsRemoved(AssumedWindowFrame)).size();
}

void FitToScreen(QWidget &window, const QSize &wanted)
{
    window.setProperty(WantedSizeProperty, wanted);
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    window.resize(screen ? FittedDialogSize(wanted, screen->availableGeometry()) : wanted);
}
