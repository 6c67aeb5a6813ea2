#pragma once
// A tooltip that shows stored or received data (a group's name, a file's path). Qt takes a tooltip
// whose first line holds a tag for rich text, and its label then loads every picture the text
// names, from any path. No widgets.

#include <QString>

// The text as a tooltip shows it plainly: unchanged when Qt would take it as plain text, else
// escaped in a paragraph that keeps its line breaks.
QString PlainToolTip(const QString &text);
