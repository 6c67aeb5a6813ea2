#pragma once
// Where the keyboard starts in a window that opens or comes to the front: in its first input box
// in the tab order: a box to type text in before a number or date box, and either before a grid
// or list.
// Left alone, Qt gives it to the first widget of the tab order, often a tool-bar button or a tab
// bar: typed text went nowhere and a first Enter pressed that button.

#include <QObject>

class QWidget;

// A widget the user types into or moves through with the keys: an editable text, number or date
// box, an editable drop-down list, a grid, list or tree. Buttons, tab bars and read-only boxes are none.
bool IsInputBox(const QWidget &widget);
// The first input box of the window (or of a part of one) that can take the keyboard now: a box
// to type in before any grid or list; null when it has neither.
QWidget *FirstInputBox(const QWidget &window);
// A window that opens: the keyboard stays in a box to type in that the window chose itself, else
// goes to its first input box. A window with no input box keeps the widget Qt chose.
void StartKeyboardIn(QWidget &window);
// A window that comes to the front: the keyboard goes back to the input box (grids and lists
// included) the user left in it, else to its first input box.
void ReturnKeyboardTo(QWidget &window);

// Starts the keyboard in each top-level window once, when it is first activated (Qt has then
// chosen its widget). The main window is left to the window in front inside it. Installed on the
// application.
class KeyboardStart : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
