#pragma once
// The one place where the program's texts become GBK bytes and back.

#include <QByteArray>
#include <QString>

namespace Gbk {

// Text to GBK bytes. Characters GBK cannot hold become '?'.
QByteArray Encode(const QString &text);
// GBK bytes to text. Invalid sequences become U+FFFD.
QString Decode(const QByteArray &bytes);
// Text to GBK bytes when every character fits GBK proper (not the euro sign or the user-defined
// area the code page adds), else to GB18030, whose bytes for GBK text are the same: no
// character becomes '?'. charset, when given, receives "gbk" or "gb18030".
QByteArray EncodeWhole(const QString &text, QByteArray *charset = nullptr);
// Bytes of EncodeWhole (GBK or GB18030) to text.
QString DecodeWhole(const QByteArray &bytes);
// A text file's bytes: UTF-8 when they are valid UTF-8 (a byte-order mark dropped), which
// most programs write today, else GBK.
QString DecodeUtf8OrGbk(const QByteArray &bytes);
// Length of the text in GBK bytes (a Chinese character counts two).
qsizetype ByteLength(const QString &text);
// The longest leading part of the text that fits in maxBytes GBK bytes; a character
// is never cut in half.
QString LeftBytes(const QString &text, qsizetype maxBytes);
// The shortest trailing part that holds the last n GBK bytes without cutting a character
// in half (a half character at the cut is left out).
QString RightBytes(const QString &text, qsizetype maxBytes);

} // namespace Gbk
