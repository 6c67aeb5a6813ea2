#pragma once
// Opening a web address or a document with the desktop's program for it. Only http(s) links
// and files that are documents pass: never a program, a script, a launcher or a folder. (The
// same rule as core's ShellOpenFile, which takes this one's place once it is there.)

#include <QString>
#include <QUrl>

// The address to open for what the user typed or stored; an invalid QUrl when it may not be
// opened. A text without a scheme that is no existing file reads as a web address ("www.x.cn").
QUrl OpenableTarget(const QString &pathOrAddress);
// Opens the target; false when it may not be opened or the desktop could not open it.
bool ShellOpenFile(const QString &pathOrAddress);
// Opens a link of an installed messenger (its own scheme); false when it could not.
bool OpenMessengerLink(const QString &address);
