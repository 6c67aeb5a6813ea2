/*
 * An event filter on the handle turns mouse events into one drag: the press stores the mouse's
 * offset from the window, moves keep that offset, and the release ends it.
 */
#include "core/WindowDragger.h"

#include <QMouseEvent>
#include <QWidget>

WindowDragger::WindowDragger(QWidget *handle, QWidget *moved, std::function<bool()> allowed)
    : QObject(handle), moved_(moved), allowed_(std::move(allowed))
{
}

void WindowDragger::Attach(QWidget *handle, QWidget *moved, std::function<bool()> allowed)
{
    // The handle is the filter's QObject parent and deletes it, so callers keep no pointer.
    handle->installEventFilter(new WindowDragger(handle, moved, std::move(allowed)));
}

// Positions of a child window are in its parent's coordinates.
QPoint WindowDragger::PositionOf(const QPoint &globalPosition) const
{
    if (moved_->isWindow() || !moved_->parentWidget())
        return globalPosition;
    return moved_->parentWidget()->mapFromGlobal(globalPosition);
}

bool WindowDragger::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || (allowed_ && !allowed_()))
            return false;
        dragging_ = true;
        // With the window at (100, 50) and the mouse at (130, 60) the offset is (30, 10); a move
        // to (200, 90) then puts the window at (170, 80).
        grabOffset_ = PositionOf(mouse->globalPosition().toPoint()) - moved_->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (!dragging_)
            return false;
        moved_->move(PositionOf(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()) - grabOffset_);
        return true;
    case QEvent::MouseButtonRelease:
        if (!dragging_)
            return false;
        dragging_ = false;
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
