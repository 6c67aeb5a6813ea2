#pragma once
// The content lines of a vCard file (2.1, 3.0 or 4.0) read from its bytes, and a line's value
// decoded to text. Version 2.1, which Outlook and phones write, names an ENCODING
// (quoted-printable, base64) and a CHARSET per value, so one file can hold values of several
// character sets: a value becomes text only once its line says how.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct VCardContentLine
{
    QByteArray name; // upper-cased, without a group prefix ("item1.")
    QStringList types; // TYPE values and 2.1's bare parameters, upper-cased
    QByteArray encoding; // upper-cased; empty when none is named
    QByteArray charset; // as written; empty when none is named
    QByteArray value; // as written (a quoted-printable soft line break already joined)
};

// The lines unfolded (a UTF-8 byte-order mark before them dropped): a line beginning with a blank or a TAB continues the one before (2.1 keeps
// that blank, later versions drop it), and a quoted-printable value ending in "=" goes on in the
// next line.
QList<VCardContentLine> ReadVCardContentLines(const QByteArray &bytes);

struct VCardText
{
    QString text;
    QString error; // why the value cannot be read; empty when it was
};

// How a card's values that name no charset are read. Versions 3.0 and 4.0 are UTF-8 throughout;
// a 2.1 card is in the charset of the program that wrote it: UTF-8 when the bytes of all its
// values that name no charset are, else GBK, the code page Chinese Windows and phones write.
enum class VCardCharset {
    Utf8,
    // A 2.1 card whose bytes are all UTF-8: an encoded value that is no UTF-8 is read as GBK.
    Utf8OrGbk,
    Gbk,
};

// The charset of a card's values that name none, from its VERSION value and its lines.
VCardCharset CardCharset(const QByteArray &version, const QList<VCardContentLine> &lines);

// The value as text: its encoding undone, its bytes read in its charset, or in the card's when
// it names none. GBK and GB2312 are read as GB18030, which holds them both.
VCardText DecodeVCardValue(const VCardContentLine &line, VCardCharset cardCharset);
