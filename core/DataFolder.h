#pragma once
// The data folder takes the place of "the program folder": settings files, working files
// and the temporary folder live here. $PELMARK_HOME when set, else the user's application
// data location. Created owner-only.

#include <QString>

namespace DataFolder {

// The data folder's path, created (owner-only) on first use.
QString Path();
// A file or folder name inside the data folder.
QString FilePath(const QString &name);
// A read-only resource shipped with the program (e.g. "sound/MsgReceive.wav"); a file of the
// same name in the data folder wins. Empty when neither exists.
QString ResourcePath(const QString &name);
// Creates a folder (and parents) with owner-only permissions; true when it exists afterwards.
bool MakeOwnerOnlyFolder(const QString &path);

} // namespace DataFolder
