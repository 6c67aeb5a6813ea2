#pragma once

#include <QByteArray>
#include <QString>

// Lower-case hexadecimal MD5 of the bytes (RFC 1321, libmd).
QString Md5Hex(const QByteArray &bytes);
// Lower-case hexadecimal MD5 of the text's GBK bytes (stored user passwords).
QString Md5Hex(const QString &text);
