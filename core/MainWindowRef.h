#pragma once
// The program's main window, set by the shell once it exists and cleared when it goes.
// Shared windows centre on it and embed child windows in it.

class QWidget;

namespace MainWindowRef {

void Set(QWidget *mainWindow);
// Null before the main window exists and after it is destroyed.
QWidget *Get();
// Moves a top-level window to the centre of the main window, or of its screen when there is none.
void CentreOn(QWidget *window);

} // namespace MainWindowRef
