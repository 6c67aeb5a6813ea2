/*
 * Turns texts into CSV cells and back. To write, FormulaSafe guards each text and QuotedLine joins
 * the results; to read, ReadRecords splits the text and Plain undoes the guard on each cell.
 * Neither pair does the other's work: QuotedLine adds no "'" and ReadRecords removes none, so a
 * round trip needs all four.
 */
#include "core/CsvCells.h"

#include <QRegularExpression>

namespace CsvCells {

namespace {

bool StartsFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
}

bool IsPlainNumber(const QString &text)
{
    // An exponent or a space makes a text no plain number: "-1e5" and "+1 2" are escaped, "+12" is
    // not.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

// Declared ahead because IsEscaped and NeedsEscape call each other; the recursion ends because
// each round drops one leading "'".
bool NeedsEscape(const QString &text);

// "'" in front of a text that needs escaping: what FormulaSafe wrote.
bool IsEscaped(const QString &text)
{
    return text.startsWith(u'\'') && NeedsEscape(text.mid(1));
}

bool NeedsEscape(const QString &text)
{
    return (StartsFormula(text) && !IsPlainNumber(text)) || IsEscaped(text);
}

} // namespace

QString FormulaSafe(const QString &text)
{
    // "=1" becomes "'=1", and "'=1" becomes "''=1", so the two stay distinct; "'tis" is left alone
    // because "tis" needs no escape.
    if (NeedsEscape(text))
        return u'\'' + text;
    return text;
}

QString Plain(const QString &cell)
{
    return IsEscaped(cell) ? cell.mid(1) : cell;
}

QString QuotedLine(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields)
        quoted << u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return quoted.join(u',');
}

QList<QStringList> ReadRecords(const QString &text)
{
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool inQuotes = false;
    bool lineHasContent = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            // The doubled quote has to be tested before the closing one, or "a""b" would end at
            // its second quote.
            if (c == u'"' && i + 1 < n && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted part in the middle of a field too: ab"c,d" reads as the one field
        // abc,d.
        if (c == u'"') {
            inQuotes = true;
            lineHasContent = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
            lineHasContent = true;
        } else if (c == u'\n' || (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')) {
            // A carriage return with no line feed after it is ordinary text. A blank line between
            // others gives a record with one empty field.
            if (c == u'\r')
                ++i;
            fields << field;
            records << fields;
            fields.clear();
            field.clear();
            lineHasContent = false;
        } else {
            field += c;
            lineHasContent = true;
        }
    }
    // Text that ends inside an open quote still gives its record, since the quote itself counted
    // as content.
    if (lineHasContent) {
        fields << field;
        records << fields;
    }
    return records;
}

} // namespace CsvCells
