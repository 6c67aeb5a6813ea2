#pragma once
// The one copy of a user's file that the pending items keep in the data folder (mail, MMS,
// fax): the bytes are read back from the copy, so that a short write on a full disk is never
// taken for a copy.

#include <QString>

// Copies source to target, replacing a file there; target's folder must exist. The failure in
// the program's words, empty when the copy is whole; a failed copy leaves no file at target.
QString CopyFileChecked(const QString &source, const QString &target);
