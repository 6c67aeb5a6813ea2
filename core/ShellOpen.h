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

// Decides for a local path (or a "file:" URL) or an http(s) link.
ShellOpenCheck CheckShellOpen(const QString &path);
