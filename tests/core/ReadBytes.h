#pragma once
// The bytes this process has read through read calls so far (the kernel's count, /proc/self/io),
// so a test counts what a step read rather than timing it.

#include <QFile>
#include <QRegularExpression>

inline qint64 BytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression read(QStringLiteral("rchar:\\s*(\\d+)"));
    return read.match(QString::fromLatin1(io.readAll())).captured(1).toLongLong();
}
