#pragma once
// Encoded words of a raw header text ("=?gbk?B?xOO6ww==?="). Senders split long texts into
// several words, often in the middle of a multi-byte character and with base64 padding inside;
// the words of one charset that follow each other belong together as one byte string.

#include <QByteArray>

namespace EncodedWords {

// The header text with every run of adjacent encoded words of one charset (only blanks and
// folding between them) written as one base64 word of their joined bytes. Anything else stays
// byte for byte.
QByteArray MergeAdjacent(const QByteArray &raw);

} // namespace EncodedWords
