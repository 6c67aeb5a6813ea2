/*
 * Stores named sets of column titles in an INI section and applies column choices to plain lists,
 * without touching widgets. Template names go through KeyOf on the way into the file and NameOf on
 * the way out. The object holds no state but the file's path; a TIniFile is made for each access.
 */
#include "contacts/ExportTemplates.h"

#include "core/IniFile.h"
#include "core/Utils.h"

#include <QUrl>

namespace {
const QString TemplateSection = QStringLiteral("ExportTemplate");
}

ExportTemplates::ExportTemplates(const QString &iniFile) : iniFile_(iniFile) {}

// For example, "A=50%" becomes "A%3D50%25".
QString ExportTemplates::KeyOf(const QString &name)
{
    // What would end the key, start a section or a comment, or break the line is written as
    // %XX, "%" itself too.
    QString key;
    for (const QChar c : name) {
        if (c == QLatin1Char('%') || c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']')
            || c == QLatin1Char(';') || c.unicode() < 0x20)
            key += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            key += c;
    }
    // Blanks at either end would be trimmed away by the file.
    if (key.startsWith(QLatin1Char(' ')))
        key.replace(0, 1, QStringLiteral("%20"));
    // A name of one single blank was replaced above and no longer matches here.
    if (key.endsWith(QLatin1Char(' ')))
        key.replace(key.size() - 1, 1, QStringLiteral("%20"));
    return key;
}

QString ExportTemplates::NameOf(const QString &key)
{
    // Exact because KeyOf escapes "%" too: the name "%41" is stored as "%2541" and comes back as
    // "%41", not as "A".
    return QUrl::fromPercentEncoding(key.toUtf8());
}

QStringList ExportTemplates::Names() const
{
    QStringList names;
    for (const QString &key : TIniFile(iniFile_).ReadSection(TemplateSection))
        names << NameOf(key);
    return names;
}

QStringList ExportTemplates::Titles(const QString &name) const
{
    const QString value = TIniFile(iniFile_).ReadString(TemplateSection, KeyOf(name), QString());
    return value.isEmpty() ? QStringList() : FromCommaText(value);
}

void ExportTemplates::Save(const QString &name, const QStringList &ticked)
{
    QStringList reversed;
    for (auto title = ticked.crbegin(); title != ticked.crend(); ++title)
        reversed << *title;
    TIniFile(iniFile_).WriteString(TemplateSection, KeyOf(name), ToCommaText(reversed));
}

void ExportTemplates::Remove(const QString &name)
{
    TIniFile(iniFile_).DeleteKey(TemplateSection, KeyOf(name));
}

// Item k ends at position k + 1, behind the mark column. With columns mark, A, B, C and items C, A
// (unticked), B: B goes to 3, A to 2, C to 1, giving mark, C, A, B with A hidden.
QList<TitledColumn> ApplyColumnList(QList<TitledColumn> columns, const QList<CheckedTitle> &items)
{
    for (int k = int(items.size()) - 1; k >= 0; --k) {
        for (int at = 0; at < columns.size(); ++at) {
            if (columns[at].title != items[k].title)
                continue;
            TitledColumn column = columns.takeAt(at);
            column.visible = items[k].checked;
            // takeAt has shortened the list by one, and the items may outnumber the columns, so
            // the position is capped at the end.
            columns.insert(qMin(k + 1, int(columns.size())), column);
            break;
        }
    }
    return columns;
}

// Titles without a matching item are ignored, and their order makes no difference to the result.
QList<CheckedTitle> TickTemplate(QList<CheckedTitle> items, const QStringList &titles)
{
    for (const QString &title : titles) {
        for (int i = int(items.size()) - 1; i >= 0; --i) {
            if (items[i].title == title) {
                items[i].checked = true;
                break;
            }
        }
    }
    return items;
}
