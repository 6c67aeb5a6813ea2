#pragma once
// Names for working files in a folder of the program's own.

#include <QString>

// folder/name when no such file exists, else folder/(n)name for the first n = 1, 2, ... that is
// free. Only the name's last component is used, so a name from outside (an attachment, a
// download) cannot climb out of the folder; an empty or dot name becomes "file". The file is
// not created.
QString FreeFileName(const QString &folder, const QString &name);
