#pragma once
// What "open with its program" may open: documents and http(s) links, never a program, a
// script or a desktop launcher (the desktop would run them).

#include <QString>
#include <QUrl>

struct ShellOpenCheck
{
    QUrl url;        // what to hand to the desktop; empty when refused
    QString refusal; // why not, for the user; empty when allowed
};

// Decides for a local path (or a "file:" URL) or an http(s) link. Folders are refused too.
ShellOpenCheck CheckShellOpen(const QString &path);
// The same for what a user typed or stored: a text without a scheme that is no existing file
// reads as a web address ("www.x.cn"). An invalid QUrl when it may not be opened.
QUrl OpenableTarget(const QString &pathOrAddress);
// Opens OpenableTarget with the desktop's program; false when refused or the desktop could not.
bool OpenWithDesktop(const QString &pathOrAddress);
