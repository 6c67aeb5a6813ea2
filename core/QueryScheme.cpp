/*
 * Turns the rows of a search into one text and back. Encoding escapes each text before joining,
 * and decoding splits and unescapes in a single pass, then checks the shape of every row. An empty
 * list gives the empty text, which decodes to no rows.
 */
#include "core/QueryScheme.h"

namespace {

const QString RowSeparator = QStringLiteral("[|]");
const QString TextSeparator = QStringLiteral("-|-");
constexpr QChar Escape = QLatin1Char('\\');
constexpr QChar Bar = QLatin1Char('|');

QString Escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Both separators contain a bar, so escaping bars is enough to break up any separator
        // inside a text: "-|-" is written as "-\|-".
        if (c == Escape || c == Bar)
            out += Escape;
        out += c;
    }
    return out;
}

} // namespace

QString EncodeSchemeText(const QList<SearchRow> &rows)
{
    QStringList parts;
    for (const SearchRow &row : rows) {
        parts << QStringList{Escaped(row.relation), Escaped(row.fieldCaption), Escaped(row.operatorText),
                             Escaped(row.keyword)}
                     .join(TextSeparator);
    }
    return parts.join(RowSeparator);
}

bool DecodeSchemeText(const QString &text, QList<SearchRow> &rows)
{
    rows.clear();
    if (text.isEmpty())
        return true;
    QList<QStringList> parsed{QStringList{QString()}};
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        // A backslash before any other character, or at the end, is kept as an ordinary character.
        if (c == Escape && i + 1 < text.size() && (text.at(i + 1) == Escape || text.at(i + 1) == Bar)) {
            parsed.last().last() += text.at(i + 1);
            i += 2;
        } else if (QStringView(text).mid(i, 3) == RowSeparator) {
            parsed << QStringList{QString()};
            i += 3;
        } else if (QStringView(text).mid(i, 3) == TextSeparator) {
            parsed.last() << QString();
            i += 3;
        } else {
            parsed.last().last() += c;
            ++i;
        }
    }
    for (const QStringList &texts : parsed) {
        // One misshapen row discards the rows already taken over too.
        if (texts.size() != 4) {
            rows.clear();
            return false;
        }
        rows << SearchRow{texts.at(0), texts.at(1), texts.at(2), texts.at(3)};
    }
    return true;
}
