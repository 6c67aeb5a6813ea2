#pragma once
// Lets a left-button press on a handle (a panel, a label) move a window with the mouse, as the
// caption would. While a drag is allowed, the handle sees neither the press nor the release,
// so dragging never counts as a click.

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

class WindowDragger : public QObject
{
    Q_OBJECT
public:
    // moved is the window (or child window) that follows the mouse; allowed, when given, is
    // asked at each press.
    static void Attach(QWidget *handle, QWidget *moved, std::function<bool()> allowed = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowDragger(QWidget *handle, QWidget *moved, std::function<bool()> allowed);
    QPoint PositionOf(const QPoint &globalPosition) const;

    QWidget *moved_;
    std::function<bool()> allowed_;
    bool dragging_ = false;
    QPoint grabOffset_;
};
