#pragma once
// Encoded words of a raw header text ("=?gbk?B?xOO6ww==?="). Senders split long texts into
// several words, often in the middle of a multi-byte character and with base64 padding inside;
// the words of one charset that follow each other belong together as one byte string. Ours are
// written whole: no word longer than 75 characters, no character split, one word a line.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace EncodedWords {

// The header text with every run of adjacent encoded words of one charset (only blanks and
// folding between them) written as one base64 word of their joined bytes. Anything else stays
// byte for byte.
QByteArray MergeAdjacent(const QByteArray &raw);

// The longest an encoded word may be, and a header line that holds one.
constexpr qsizetype MaxWordLength = 75;
constexpr qsizetype MaxLineLength = 76;

// The text as the value of a header field named nameLength characters: base64 words of GBK
// (GB18030 when GBK cannot hold a character), folded with CRLF and a blank before each word
// after the first, every line within MaxLineLength counting "Name: " on the first.
QByteArray Encode(const QString &text, qsizetype nameLength);

// A list of mailboxes (display name, address) as the value of an address field named
// nameLength characters: each display name in words of Encode (a plain ASCII one as a quoted
// string), its address in angle brackets, a mailbox a line.
QByteArray Mailboxes(const QList<std::pair<QString, QString>> &mailboxes, qsizetype nameLength);

// A parameter's value in words of Encode within its quotes, for readers that know no RFC 2231
// (name="=?gbk?B?...?="), the first word starting at the given column of its line.
QByteArray QuotedWords(const QString &text, qsizetype column);

} // namespace EncodedWords
