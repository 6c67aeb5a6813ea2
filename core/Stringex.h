#pragma once
// Small text functions. Lengths count GBK bytes (a Chinese character is two); a character
// is never cut in half.

#include <QString>
#include <QStringList>

// The first n bytes of the text; the whole text when n is at least its length.
QString LeftText(const QString &text, qsizetype n);
// The last n bytes of the text.
QString RightText(const QString &text, qsizetype n);
// Every occurrence of pattern replaced, left to right, no overlaps, letter case counts.
QString ReplaceAllText(const QString &text, const QString &pattern, const QString &replacement);
// Appends the pieces between delimiters; empty pieces are kept, the empty text is one piece.
void SplitText(const QString &text, const QString &delimiter, QStringList &pieces);
// False when the bare file name holds any of < > : * " ? / |.
bool IsValidFileName(const QString &name);
