/*
 * Copies through memory: the whole source is read, written to the target, and the target is then
 * opened afresh and compared byte for byte. An empty string means success; a failed write or
 * comparison removes the target before the reason is returned.
 */
#include "core/FileCopy.h"

#include <QDir>
#include <QFile>

namespace {

QString CopyFailureText(const QString &what, const QString &source, const QString &reason)
{
    return what + QStringLiteral(" %1\r\n原因：%2").arg(QDir::toNativeSeparators(source), reason);
}

} // namespace

QString CopyFileChecked(const QString &source, const QString &target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return CopyFailureText(QStringLiteral("无法读取文件"), source, input.errorString());
    const QByteArray bytes = input.readAll();
    QFile output(target);
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() || !output.flush()) {
        // Taken before close(), which can reset the file's error text.
        const QString reason = output.errorString();
        output.close();
        QFile::remove(target);
        return CopyFailureText(QStringLiteral("无法复制文件"), source, reason);
    }
    output.close();
    QFile copy(target);
    if (!copy.open(QIODevice::ReadOnly) || copy.readAll() != bytes) {
        copy.close();
        QFile::remove(target);
        return CopyFailureText(QStringLiteral("无法复制文件"), source, QStringLiteral("副本与原文件不一致"));
    }
    return QString();
}
