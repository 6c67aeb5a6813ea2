#pragma once
// Which MDI window is in front and where the keyboard is, for the main window. A window that
// closes or is minimised hands the front to the window used before it. When the main window gets
// the activation back (a dialog closed, the window manager's choice), the window and the widget
// the user last worked in come back: on its own, the first widget of the tab order would take
// the keyboard and bring its window (the contact list, as a rule) to the front, and a widget that
// was disabled meanwhile (by a progress window) would leave the keyboard nowhere. A window that
// had the keyboard and goes hands it to the window under it.

#include <QObject>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

class MdiFront : public QObject
{
    Q_OBJECT
public:
    MdiFront(QWidget &frame, QMdiArea &area);

    // Watches a window of the area for its closing and minimising.
    void Watch(QMdiSubWindow &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The user's own choices while the frame is active; what moves while it gets the activation
    // back, or because the focused widget went away, is not one.
    void WindowHidden(QWidget &window);
    bool Recording() const;
    void RecordWindow(QMdiSubWindow *window);
    void RecordFocus(QWidget *old, QWidget *now);
    void HandFrontBack();
    void RestoreUsed();
    void BringUsedBack();

    QWidget &frame_;
    QMdiArea &area_;
    QPointer<QMdiSubWindow> usedWindow_;
    QPointer<QWidget> usedWidget_;
    // What a restoring waits for: a modal window to go, the used widget to be enabled again.
    QPointer<QWidget> awaitedModal_;
    QPointer<QWidget> awaitedWidget_;
    // Qt is choosing the keyboard of the frame just activated; the frame is moving its own.
    bool arriving_ = false;
    bool restoring_ = false;
};
