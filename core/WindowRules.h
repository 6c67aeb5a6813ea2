#pragma once
// Every rule of how the program's windows behave, in one place, so that a new rule meets the
// others here:
// - a window opens inside the available area of its screen;
// - Ctrl+W closes the window it is pressed in as its close box does (a dialog, a message box, a
//   window of its own; the main window's inner windows close by their own key, the main window
//   never); Escape closes a modal window that is no dialog, as it closes a dialog;
// - the keyboard starts in a window's first input box when it first opens, and goes back to the
//   box the user left in it when it comes back;
// - inside the main window: a window shown for the first time fills the work area or stands
//   inside it; a window that closes or is minimised hands the front to the window
//   used before it, maximised when the one that went was; a window brought to the front comes out
//   of its minimised state, maximised when the one in front is; when the main window gets the
//   activation back (a dialog closed, the window manager's choice), the window and the widget the
//   user last worked in come back; shown again by the window system, it keeps the window in front.
// Left alone, Qt gives a window's keyboard to the first widget of its tab order (a tool-bar button,
// a tab bar, a drop-down whose Up and Down change a filter), and the inner windows lose their
// maximised state and the box they had as others come and go.

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

class WindowRules : public QObject
{
    Q_OBJECT
public:
    // In force from its making (installed on the application) to its end.
    explicit WindowRules(QObject *parent = nullptr);
    ~WindowRules() override;
    // The rules in force: the latest made, else one made now for the rest of the run.
    static WindowRules &Installed();

    // The main window and its area of inner windows, which follow the rules from now on (one
    // main window at a time).
    void ManageArea(QWidget &frame, QMdiArea &area);
    // An inner window the user asked for (a command, the navigation bar) comes to the front with
    // the keyboard in the box the user left in it, else in its first input box.
    void BringToFront(QWidget &window);
    // An inner window shown for the first time fills the work area when it opens maximised, else
    // stands inside it.
    void PlaceNewWindow(QWidget &window, bool maximised);

    // A window that opens: the keyboard stays in a box to type in that the window chose itself,
    // else goes to its first input box. A window with no input box keeps the widget Qt chose.
    static void StartKeyboardIn(QWidget &window);
    // A window that comes to the front: the keyboard goes back to the input box (grids and lists
    // included) that has it last in the window, else to its first input box.
    static void ReturnKeyboardTo(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Windows of their own.
    static void PlaceOnScreen(QWidget &window, QEvent::Type kind);
    static bool CloseByKey(QWidget &widget, const QKeyEvent &key);
    void StartOnFirstActivation(QWidget &window);

    // The main window's area (WindowRulesArea.cpp).
    bool AreaEvent(QObject *watched, QEvent *event);
    void WindowHidden(QWidget &window);
    void FrontGoing(QMdiSubWindow &window, bool maximised);
    void HandFrontBack(bool maximise);
    bool Recording() const;
    void RecordWindow(QMdiSubWindow *window);
    void RecordFocus(QWidget *old, QWidget *now);
    void GiveKeyboardBack(QWidget &window);
    void RestoreUsed();
    void BringUsedBack();
    QWidget *InnerWindowOf(QWidget *widget) const;

    QPointer<QWidget> frame_;
    QPointer<QMdiArea> area_;
    QPointer<QMdiSubWindow> usedWindow_;
    QPointer<QWidget> usedWidget_;
    // The widget each inner window had the keyboard in last, by the user's doing or these rules'.
    QHash<const QObject *, QPointer<QWidget>> left_;
    // What a restoring waits for: a modal window to go, the used widget to be enabled again.
    QPointer<QWidget> awaitedModal_;
    QPointer<QWidget> awaitedWidget_;
    // Qt is choosing the keyboard of the frame just activated; the rules are moving it; an inner
    // window is going and the area picks the next: none of that is the user's choice.
    bool arriving_ = false;
    bool restoring_ = false;
    bool handingOver_ = false;
    bool frontWasMaximised_ = false;
};
