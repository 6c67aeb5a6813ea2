#pragma once
// Path lists (the 附件 columns of mail, fax and history rows): several file paths in one text
// column, joined by "*". A path that holds a blank, a control character, "|" or "*" stands
// between two "|" (an inner "|" doubled). Readers accept that form and the one that quotes
// every path.

#include <QString>
#include <QStringList>

// The paths as one text; no paths give the empty text.
QString WritePathList(const QStringList &paths);
// The same with every path quoted ("|a|*|b|"), the form the fax and mail composers write.
QString FileListText(const QStringList &paths);
// The paths of a text written by WritePathList or with every path quoted.
QStringList ReadPathList(const QString &text);
