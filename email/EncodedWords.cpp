/*
 * Reads and writes the encoded words of mail headers. MergeAdjacent collects words into runs and
 * rewrites a run of two or more as one word, so that a character split between words is whole
 * again before it is decoded. In the other direction Encode, Mailboxes and QuotedWords share
 * WordsFrom, which is told the column its first word starts at and folds the text against the line
 * limit. Columns therefore have to be counted exactly by whoever calls it.
 */
#include "email/EncodedWords.h"

#include "core/Gbk.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace EncodedWords {

namespace {

struct Word
{
    // Offset of the opening "=?"; start and end delimit a half-open range of the raw text.
    qsizetype start = 0;
    // Just past the closing "?=".
    qsizetype end = 0;
    QByteArray charset;
    // Already decoded from base64 or Q, so the bytes of neighbouring words can simply be joined.
    QByteArray bytes;
};

// Undoes the Q encoding: "_" is a space and "=C4" the byte 0xC4. An "=" whose next two characters
// are no hexadecimal number, or that has fewer than two after it, stays as it is.
QByteArray QDecoded(const QByteArray &text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_') {
            bytes += ' ';
        } else if (c == '=' && i + 2 < text.size()) {
            bool ok = false;
            const int value = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                bytes += char(value);
                // Skips the two digits; the loop's own step passes the "=".
                i += 2;
            } else {
                bytes += c;
            }
        } else {
            bytes += c;
        }
    }
    return bytes;
}

// The encoded word starting at `from` ("=?"), or nothing when it is not one.
std::optional<Word> WordAt(const QByteArray &raw, qsizetype from)
{
    const qsizetype charsetEnd = raw.indexOf('?', from + 2);
    // Exactly one character, the encoding, must stand between the two question marks; the size
    // test comes first because the last test reads that position.
    if (charsetEnd < 0 || charsetEnd + 2 >= raw.size() || raw[charsetEnd + 2] != '?')
        return std::nullopt;
    // Clearing the bit 0x20 turns a small letter into its capital: 'b' (0x62) becomes 'B' (0x42).
    const char encoding = char(raw[charsetEnd + 1] & ~0x20);
    if (encoding != 'B' && encoding != 'Q')
        return std::nullopt;
    const qsizetype textStart = charsetEnd + 3;
    // The search must begin behind the second question mark. In "=?gbk?Q?=C4?=" the "?=" in front
    // of "C4" would otherwise be taken for the end of the word.
    const qsizetype close = raw.indexOf("?=", textStart);
    if (close < 0)
        return std::nullopt;
    const QByteArray charset = raw.mid(from + 2, charsetEnd - from - 2);
    // A space in the charset or in the text shows that the match ran across ordinary text.
    if (charset.isEmpty() || charset.contains(' '))
        return std::nullopt;
    const QByteArray text = raw.mid(textStart, close - textStart);
    if (text.contains(' '))
        return std::nullopt;
    Word word;
    word.start = from;
    word.end = close + 2;
    word.charset = charset;
    // Each word is decoded on its own because its base64 may end in padding, which must not land
    // in the middle of a joined text.
    word.bytes = encoding == 'B' ? QByteArray::fromBase64(text) : QDecoded(text);
    return word;
}

// An empty range counts as blank, so words with nothing between them are adjacent too.
bool OnlyBlanks(const QByteArray &raw, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        const char c = raw[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

// "GBK*zh" and "gbk" name the same charset.
QByteArray CharsetKey(const QByteArray &charset)
{
    const qsizetype star = charset.indexOf('*');
    return (star < 0 ? charset : charset.left(star)).toLower();
}

// The bytes of the GBK or GB18030 character at `at`: one below 0x81, four when a digit follows
// the lead byte, else two.
qsizetype CharacterLength(const QByteArray &bytes, qsizetype at)
{
    if (quint8(bytes[at]) < 0x81)
        return 1;
    // The second byte of a two-byte character is never a digit, so one look ahead tells the
    // lengths apart. The result may reach past the end when the last character is cut off;
    // WordsFrom clamps it.
    if (at + 1 < bytes.size() && bytes[at + 1] >= '0' && bytes[at + 1] <= '9')
        return 4;
    return 2;
}

} // namespace

QByteArray MergeAdjacent(const QByteArray &raw)
{
    // No inner list is ever empty, so last().last() below is the word found most recently.
    QList<QList<Word>> runs;
    qsizetype search = 0;
    while (true) {
        const qsizetype at = raw.indexOf("=?", search);
        if (at < 0)
            break;
        const std::optional<Word> word = WordAt(raw, at);
        if (!word) {
            // Only these two characters are skipped, so a real word further on is still found.
            search = at + 2;
            continue;
        }
        if (!runs.isEmpty() && OnlyBlanks(raw, runs.last().last().end, word->start)
            && CharsetKey(runs.last().last().charset) == CharsetKey(word->charset))
            runs.last() << *word;
        else
            runs << QList<Word>{*word};
        search = word->end;
    }
    QByteArray merged;
    qsizetype copied = 0;
    for (const QList<Word> &run : runs) {
        // A single word leaves `copied` where it is and so goes out unchanged with the next piece
        // of raw text.
        if (run.size() < 2)
            continue;
        QByteArray bytes;
        for (const Word &word : run)
            bytes += word.bytes;
        merged += raw.mid(copied, run.first().start - copied);
        // The merged word is base64 even if its parts were Q, keeps the first word's spelling of
        // the charset and may be longer than MaxWordLength. The blanks between the parts are
        // dropped.
        merged += "=?" + run.first().charset + "?B?" + bytes.toBase64() + "?=";
        copied = run.last().end;
    }
    return merged + raw.mid(copied);
}

namespace {

// The words of the text, the first starting at the column of its line, a blank before each
// later one on a line of its own.
QByteArray WordsFrom(const QString &text, qsizetype column)
{
    QByteArray charset;
    const QByteArray bytes = Gbk::EncodeLabelled(text, &charset);
    const QByteArray open = "=?" + charset + "?B?";
    // Base64 writes four characters for every three bytes begun, and "?=" adds two. With an `open`
    // of 8 characters, 48 bytes give 8 + 64 + 2 = 74, which fits into 75; 49 bytes give 78, which
    // does not.
    const auto wordLength = [&open](qsizetype length) { return open.size() + (length + 2) / 3 * 4 + 2; };
    // The first word shares its line with what stands before it: at column 9 it has 76 - 9 = 67
    // characters.
    qsizetype room = qMin(MaxWordLength, MaxLineLength - column);
    QByteArray folded;
    qsizetype wordStart = 0;
    // Writes the bytes from wordStart up to `end` as one word and starts the next there. With
    // nothing pending it does nothing, so an empty text yields an empty value and not an empty
    // word.
    const auto flush = [&](qsizetype end) {
        if (end == wordStart)
            return;
        if (!folded.isEmpty())
            folded += "\r\n ";
        folded += open + bytes.mid(wordStart, end - wordStart).toBase64() + "?=";
        wordStart = end;
        // Later lines begin with one blank, so from here on the room is 75.
        room = qMin(MaxWordLength, MaxLineLength - 1);
    };
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype next = qMin(bytes.size(), at + CharacterLength(bytes, at));
        // The character that would overflow opens the next word instead. A word takes at least one
        // character, even when the room is too small for it.
        if (at > wordStart && wordLength(next - wordStart) > room)
            flush(at);
        at = next;
    }
    flush(bytes.size());
    return folded;
}

// Control characters fail as well as non-ASCII ones, so a name with either is written as encoded
// words.
bool IsPlainAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

// The length of the text's last line.
qsizetype LastLineLength(const QByteArray &text)
{
    const qsizetype fold = text.lastIndexOf("\r\n");
    // The 2 is the CRLF itself; the blank that opens the folded line is counted.
    return fold < 0 ? text.size() : text.size() - fold - 2;
}

} // namespace

QByteArray Encode(const QString &text, qsizetype nameLength)
{
    // "Name: " stands before the first word.
    return WordsFrom(text, nameLength + 2);
}

QByteArray Mailboxes(const QList<std::pair<QString, QString>> &mailboxes, qsizetype nameLength)
{
    QByteArray value;
    qsizetype column = nameLength + 2;
    for (qsizetype i = 0; i < mailboxes.size(); ++i) {
        const auto &[name, address] = mailboxes[i];
        if (i > 0) {
            value += ",\r\n ";
            column = 1;
        }
        const QByteArray angled = '<' + address.trimmed().toUtf8() + '>';
        const QString display = name.simplified();
        if (!display.isEmpty()) {
            QByteArray phrase;
            if (IsPlainAscii(display)) {
                QString quoted = display;
                // Backslashes go first, or the ones added before the quotes would be doubled in
                // turn.
                quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
                phrase = '"' + quoted.toLatin1() + '"';
            } else {
                phrase = WordsFrom(display, column);
            }
            value += phrase;
            column = phrase.contains("\r\n") ? LastLineLength(phrase) : column + phrase.size();
            // The address follows on the line when it fits, with the comma after it.
            if (column + 1 + angled.size() + 1 > MaxLineLength) {
                // The blank appended next becomes the first character of the new line, which makes
                // it a continuation of the same field.
                value += "\r\n";
                column = 0;
            }
            value += ' ';
            ++column;
        }
        value += angled;
        column += angled.size();
    }
    return value;
}

QByteArray QuotedWords(const QString &text, qsizetype column)
{
    // The opening quote stands before the first word, the closing one after the last.
    return '"' + WordsFrom(text, column + 1) + '"';
}

} // namespace EncodedWords
