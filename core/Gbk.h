#pragma once
// The one place where the program's texts become GBK bytes and back.

#include <QByteArray>
#include <QString>

namespace Gbk {

// Text to GBK bytes. Characters GBK cannot hold become '?'.
QByteArray Encode(const QString &text);
// Whether every character is ASCII (the same bytes in GBK, GB18030 and UTF-8).
bool IsAscii(const QString &text);
// GBK bytes to text. Invalid sequences become U+FFFD.
QString Decode(const QByteArray &bytes);
// Text to GBK bytes when every character fits, else to GB18030, whose bytes for GBK text are
// the same: no character becomes '?'. charset, when given, receives "gbk" or "gb18030".
// Every text the program writes to a file goes through here (and is read with DecodeWhole).
QByteArray EncodeWhole(const QString &text, QByteArray *charset = nullptr);
// As EncodeWhole, for text whose bytes travel with a charset label (mail parts and words): "gbk"
// only when every character fits GBK proper, without the euro sign (0x80) and user-defined area
// the code page adds, which readers that go by the label fail on; else GB18030.
QByteArray EncodeLabelled(const QString &text, QByteArray *charset);
// Bytes of EncodeWhole (GBK or GB18030, also both in one text) to text; GBK's one-byte euro
// sign is read too. valid, when given, is false when a sequence was neither (it became U+FFFD).
QString DecodeWhole(const QByteArray &bytes, bool *valid = nullptr);
// A text file's bytes: UTF-8 when they are valid UTF-8 (a byte-order mark dropped), which
// most programs write today, else as DecodeWhole (GBK, and GB18030 for what GBK lacks).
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
