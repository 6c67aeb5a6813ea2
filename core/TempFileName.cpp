/*
 * Reduces a name to its last component and tries numbered variants in the folder until one is
 * unused.
 */
#include "core/TempFileName.h"

#include <QFileInfo>

QString FreeFileName(const QString &folder, const QString &name)
{
    QString plain = name;
    // Backslashes count as separators too: a\b.txt gives b.txt.
    plain.replace(QLatin1Char('\\'), QLatin1Char('/'));
    plain = plain.mid(plain.lastIndexOf(QLatin1Char('/')) + 1);
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        plain = QStringLiteral("file");
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QString candidate = base + plain;
    // exists follows links, so a link whose target is missing is found only by the second test.
    for (int n = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + plain;
    return candidate;
}
