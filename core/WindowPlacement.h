#pragma once
// Every top-level window stands inside the available area of its screen (without the panels):
// one larger than the area is made to fit, one reaching past an edge is moved back. WindowRules
// applies it to each window it shows.

#include <QRect>
#include <QSize>

class QWidget;

// The window's rectangle moved (and, when larger, shrunk) to lie inside the area: the one rule
// by which shown windows, sized dialogs and hint windows keep to their screen.
QRect FitRectInside(const QRect &window, const QRect &area);
// Places a top-level window inside the available area of its screen.
void KeepOnScreen(QWidget *window);

// The size a dialog takes on a screen's available area: what it wants, less room for the window
// frame, never beyond the area (its scroll areas then scroll).
QSize FittedDialogSize(const QSize &wanted, const QRect &available);
// Sizes the window with FittedDialogSize on its screen; the wanted size stays in the window's
// property WantedSizeProperty, so it can be fitted to another screen.
void FitToScreen(QWidget &window, const QSize &wanted);
inline constexpr const char *WantedSizeProperty = "wantedSize";
