/*
 * Cuts texts by way of Gbk, and replaces, splits and checks them with Qt's string functions.
 */
#include "core/Stringex.h"

#include "core/Gbk.h"

QString LeftText(const QString &text, qsizetype n)
{
    return Gbk::LeftBytes(text, n);
}

QString RightText(const QString &text, qsizetype n)
{
    return Gbk::RightBytes(text, n);
}

QString ReplaceAllText(const QString &text, const QString &pattern, const QString &replacement)
{
    // Qt would match an empty pattern between the characters; here the text stays as it is.
    if (pattern.isEmpty())
        return text;
    QString result = text;
    return result.replace(pattern, replacement, Qt::CaseSensitive);
}

void SplitText(const QString &text, const QString &delimiter, QStringList &pieces)
{
    // Splitting by an empty delimiter would cut between characters, so the text stays one piece.
    if (delimiter.isEmpty()) {
        pieces << text;
        return;
    }
    pieces << text.split(delimiter, Qt::KeepEmptyParts);
}

bool IsValidFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("<>:*\"?/|");
    for (QChar c : name) {
        if (forbidden.contains(c))
            return false;
    }
    return true;
}
