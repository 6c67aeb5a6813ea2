/*
 * Packs file paths into one text and unpacks them again. Both writers share QuotedPath and differ
 * only in whether NeedsQuotes is asked first. ReadPathList walks the text once with a single
 * index, taking one item, then blanks, then at most one delimiter, so each round moves forward.
 */
#include "core/PathList.h"

namespace {

constexpr QChar Quote = QLatin1Char('|');
constexpr QChar Delimiter = QLatin1Char('*');

bool IsBlankOrControl(QChar c)
{
    // Space and every code below it, tab and line breaks included.
    return c.unicode() <= 0x20;
}

bool NeedsQuotes(const QString &path)
{
    // An empty path unquoted would vanish from the text.
    if (path.isEmpty())
        return true;
    for (QChar c : path) {
        if (IsBlankOrControl(c) || c == Quote || c == Delimiter)
            return true;
    }
    return false;
}

QString QuotedPath(const QString &path)
{
    QString quoted = path;
    // Inner bars are doubled before the outer pair goes on, so the outer ones stay single: a|b
    // becomes |a||b|.
    quoted.replace(Quote, QStringLiteral("||"));
    return Quote + quoted + Quote;
}

qsizetype SkipBlanks(const QString &text, qsizetype at)
{
    while (at < text.size() && IsBlankOrControl(text.at(at)))
        ++at;
    return at;
}

} // namespace

QString WritePathList(const QStringList &paths)
{
    QStringList items;
    items.reserve(paths.size());
    for (const QString &path : paths)
        items.append(NeedsQuotes(path) ? QuotedPath(path) : path);
    return items.join(Delimiter);
}

QString FileListText(const QStringList &paths)
{
    QStringList items;
    items.reserve(paths.size());
    for (const QString &path : paths)
        items.append(QuotedPath(path));
    return items.join(Delimiter);
}

QStringList ReadPathList(const QString &text)
{
    // A blank after an unquoted item ends it as "*" does, so "a b" reads as two paths.
    QStringList paths;
    qsizetype at = SkipBlanks(text, 0);
    while (at < text.size()) {
        QString item;
        if (text.at(at) == Quote) {
            ++at;
            while (at < text.size()) {
                if (text.at(at) == Quote) {
                    // Two bars in a row stand for one inside the path; a single one closes the
                    // item. Without a closing bar the item runs to the end of the text.
                    if (at + 1 < text.size() && text.at(at + 1) == Quote) {
                        item += Quote;
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                item += text.at(at++);
            }
        } else {
            while (at < text.size() && !IsBlankOrControl(text.at(at)) && text.at(at) != Delimiter)
                item += text.at(at++);
        }
        paths.append(item);
        at = SkipBlanks(text, at);
        if (at < text.size() && text.at(at) == Delimiter) {
            // A delimiter as the last character still announces one more path, an empty one: "a*"
            // reads as "a" and "".
            if (at + 1 == text.size())
                paths.append(QString());
            at = SkipBlanks(text, at + 1);
        }
    }
    return paths;
}
