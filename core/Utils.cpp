/*
 * Holds helpers that delete folder trees, read file sizes, make ids and handle comma-separated
 * text. Both deletions pass through RemovableFolder, which can refuse the path, and then
 * RemoveTree, where they differ only in how names that begin with a dot are treated. ParseCsvText
 * turns each record of a CsvTable into one line with ToCommaText, and FromCommaText takes such a
 * line apart again.
 */
#include "core/Utils.h"

#include "core/CsvTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class DotEntries { PassOver, Remove };

// Empties each folder before removing it, since rmdir takes only empty ones. After a failure the
// remaining entries of that level are left, but what is already deleted does not come back.
bool RemoveTree(const QString &folder, DotEntries dotEntries)
{
    // Owner rights on the folder first: removing entries needs write access to it.
    chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    bool failed = false;
    QDir dir(folder);
    // Hidden and System bring in dot files and broken links; left unlisted, they would make rmdir
    // fail for no visible reason.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        // A passed-over entry keeps the folder, which then cannot be removed.
        if (failed || (dotEntries == DotEntries::PassOver && entry.fileName().startsWith(QLatin1Char('.'))))
            continue;
        const QString full = entry.absoluteFilePath();
        // A link to a folder is removed as an entry and not entered, so the folder it points to
        // keeps its contents.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!RemoveTree(full, dotEntries))
                failed = true;
        } else if (!QFile::remove(full) && ::unlink(QFile::encodeName(full).constData()) != 0) {
            failed = true;
        }
    }
    if (failed)
        return false;
    return QDir().rmdir(folder);
}

// The checks both removals share; the folder's cleaned path, or empty when it is refused.
QString RemovableFolder(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QString();
    // Cleaned before the tests, so that "/a/.." is recognised as the root and refused.
    const QString folder = QDir::cleanPath(path);
    if (folder == QLatin1String("/") || !QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink())
        return QString();
    // Leave the folder first when it is the current directory, so it is not in use.
    if (QDir::cleanPath(QDir::currentPath()) == folder)
        QDir::setCurrent(folder + QStringLiteral("/.."));
    return folder;
}

} // namespace

// With a dot entry anywhere inside, the result is false: the entry's folder cannot be removed, and
// each level above takes that as a failure. Other entries may be gone by then.
bool DeleteFolderTree(const QString &path)
{
    const QString folder = RemovableFolder(path);
    return !folder.isEmpty() && RemoveTree(folder, DotEntries::PassOver);
}

bool DeleteOwnFolderTree(const QString &path)
{
    const QString folder = RemovableFolder(path);
    return !folder.isEmpty() && RemoveTree(folder, DotEntries::Remove);
}

qint64 FileSizeOf(const QString &path)
{
    QFile file(path);
    // So 0 means either an empty file or one that cannot be opened.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.size();
}

QString NewGuidText()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return QString();
    QString text = id.toString(QUuid::Id128).toUpper();
    // Characters 12 to 15, counted from 0, go back to lower case, as 4AB1 to 4ab1; the other
    // letters stay upper case.
    text.replace(12, 4, text.mid(12, 4).toLower());
    return text;
}

// Appends to records; lines already in the list stay.
void ParseCsvText(const QString &text, int fieldCount, QStringList &records)
{
    const CsvTable table(text, fieldCount);
    QStringList fields;
    for (qsizetype r = 0; r < table.RecordCount(); ++r) {
        fields.clear();
        for (int f = 0; f < table.FieldCount(); ++f)
            fields << table.Field(r, f).toString();
        records << ToCommaText(fields);
    }
}

// Counts the fields of the first line only. In a,"b,c",d the comma inside the quotes does not
// count, so the result is 3; an empty text gives 1.
int CsvFieldCount(const QString &text)
{
    int fields = 1;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            // A doubled quote inside quotes is one quote character: its second half is skipped and
            // the field stays open.
            if (inQuotes && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                ++i;
            else if (inQuotes)
                inQuotes = false;
            else if (i == 0 || text.at(i - 1) == QLatin1Char(','))
                inQuotes = true;
        } else if (!inQuotes && c == QLatin1Char(',')) {
            ++fields;
        } else if (!inQuotes && c == QLatin1Char('\n')) {
            // Reached only outside quotes; a line break inside them belongs to the field.
            break;
        }
    }
    return fields;
}

QString ToCommaText(const QStringList &fields)
{
    // Written as "" to differ from an empty list, which gives the empty text.
    if (fields.size() == 1 && fields.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields) {
        bool quote = false;
        for (QChar c : f) {
            // 32 is the space; tabs and line breaks lie below it and are kept unchanged inside the
            // quotes.
            if (c.unicode() <= 32 || c == QLatin1Char(',') || c == QLatin1Char('"')) {
                quote = true;
                break;
            }
        }
        if (quote) {
            QString q = f;
            // Doubled so that FromCommaText does not take it for the closing quote.
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            out << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            out << f;
        }
    }
    return out.join(QLatin1Char(','));
}

// Reads character by character, with inQuotes deciding whether a comma ends the field: a,"b,c"
// gives a and b,c. Spaces outside quotes are kept as part of the field.
QStringList FromCommaText(const QString &line)
{
    QStringList fields;
    QString field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // No comma follows the last field, so it is added here. An empty line therefore gives one
    // empty field, and "a," gives a and an empty one.
    fields << field;
    return fields;
}
