#pragma once
// Which widgets of a window take typed keys: the boxes the keyboard starts in and comes back to.
// WindowRules decides when; these say where.

class QWidget;

// A widget the user types into or moves through with the keys: an editable text, number or date
// box, an editable drop-down list, a grid, list or tree. Buttons, tab bars and read-only boxes are none.
bool IsInputBox(const QWidget &widget);
// An input box to type text, a number or a date in (no grid or list).
bool IsTypingBox(const QWidget &widget);
// Shown, enabled and reachable by the keyboard now.
bool CanTakeKeyboard(const QWidget &widget);
// The first input box of the window (or of a part of one) that can take the keyboard now: a box
// to type in before any grid or list; null when it has neither.
QWidget *FirstInputBox(const QWidget &window);
