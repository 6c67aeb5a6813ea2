#pragma once
// A save dialog asks before it replaces the file it was given, but the program may write under
// another name: a suffix the format needs is added, or put in place of a typed one ("x.xls" is
// written as "x.xlsx"). That file is then replaced only on the user's word. No widgets.

#include <QString>

namespace SaveFileName {

// The question before the written file is replaced; empty when the dialog asked about it
// already (the same name) or no such file exists.
QString ReplaceQuestion(const QString &chosen, const QString &written);
// The chosen name with the suffix added when it does not already end in it (any letter case).
QString WithSuffix(const QString &chosen, const QString &suffix);

} // namespace SaveFileName
