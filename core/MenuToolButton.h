#pragma once
// A tool-bar button that opens its menu at a click. The style draws the menu's arrow inside the
// button without widening it, over the end of a centred text: the button is made wide enough
// for the text and the arrow on either side of it.

class QAction;
class QToolBar;

namespace MenuToolButton {

// The menu opens at a click, the text clear of the arrow. Nothing when the action has no button.
void OpenAtClick(QToolBar &bar, QAction *menuAction);

} // namespace MenuToolButton
