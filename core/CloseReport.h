#pragma once
// What a window's close could not do (write its settings, empty its send list) is told in one box
// after the window went: the close never waits on a box, and the user reads one box for the close,
// not one per failed step. Failures told before the box shows join it, a line each.

#include <QString>

namespace CloseReport {

// Adds a line, in the program's words, to the box of this close.
void Tell(const QString &text) noexcept;

} // namespace CloseReport
