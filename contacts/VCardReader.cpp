#include "contacts/VCardReader.h"

#include "core/CommonFormats.h"

#include <QDate>
#include <QStringList>

namespace {

// A content line: its name, parameters (upper-cased) and value.
struct VCardLine
{
    QString name;
    QStringList types;
    QString value;
};

// Lines that begin with a blank or a TAB continue the line before them.
QStringList UnfoldedLines(const QString &text)
{
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if ((line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'))) && !lines.isEmpty())
            lines.last() += line.mid(1);
        else
            lines << line;
    }
    return lines;
}

// The components of a structured value, split at unescaped ";", escapes resolved.
QStringList Components(const QString &value)
{
    QStringList parts{QString()};
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            parts.last() += next == QLatin1Char('n') || next == QLatin1Char('N') ? QChar(QLatin1Char('\n')) : next;
        } else if (c == QLatin1Char(';')) {
            parts << QString();
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

VCardLine ParseLine(const QString &line)
{
    VCardLine parsed;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return parsed;
    QStringList head = line.left(colon).split(QLatin1Char(';'));
    // A group prefix ("item1.TEL") names no property.
    parsed.name = head.takeFirst().section(QLatin1Char('.'), -1).toUpper();
    for (const QString &parameter : head) {
        const QString upper = parameter.toUpper();
        const QString types = upper.startsWith(QStringLiteral("TYPE=")) ? upper.mid(5) : upper;
        for (const QString &type : types.split(QLatin1Char(',')))
            parsed.types << QString(type).remove(QLatin1Char('"'));
    }
    parsed.value = line.mid(colon + 1);
    return parsed;
}

QString First(const QStringList &parts, int index)
{
    return parts.value(index).trimmed();
}

void SetOnce(ContactRow &row, const QString &column, const QString &value)
{
    if (!value.isEmpty() && !row.contains(column))
        row.insert(column, value);
}

QVariant BirthdayOf(const QString &value)
{
    QString text = value.trimmed().left(10);
    if (text.size() == 8 && !text.contains(QLatin1Char('-')))
        text = text.left(4) + QLatin1Char('-') + text.mid(4, 2) + QLatin1Char('-') + text.mid(6, 2);
    const QDate date = QDate::fromString(text, CommonFormats::ShortDateFormat);
    return date.isValid() ? QVariant(CommonFormats::DateTimeText(date.startOfDay())) : QVariant();
}

void Apply(ContactRow &row, const VCardLine &line, QString &family, QString &given, QString &fullName)
{
    const QStringList parts = Components(line.value);
    const QString value = parts.join(QLatin1Char(' ')).trimmed();
    if (line.name == QStringLiteral("N")) {
        family = First(parts, 0);
        given = First(parts, 1);
    } else if (line.name == QStringLiteral("FN")) {
        fullName = value;
    } else if (line.name == QStringLiteral("TEL")) {
        if (line.types.contains(QStringLiteral("FAX")))
            SetOnce(row, QStringLiteral("传真"), value);
        else if (line.types.contains(QStringLiteral("CELL")))
            SetOnce(row, row.contains(QStringLiteral("移动电话1")) ? QStringLiteral("移动电话2") : QStringLiteral("移动电话1"),
                    value);
        else
            SetOnce(row, QStringLiteral("固定电话1"), value);
    } else if (line.name == QStringLiteral("ORG")) {
        SetOnce(row, QStringLiteral("单位"), First(parts, 0));
        SetOnce(row, QStringLiteral("部门"), First(parts, 1));
    } else if (line.name == QStringLiteral("TITLE")) {
        SetOnce(row, QStringLiteral("职务"), value);
    } else if (line.name == QStringLiteral("EMAIL")) {
        SetOnce(row, QStringLiteral("电子邮件地址"), value);
    } else if (line.name == QStringLiteral("ADR")) {
        // ;;street;city;region;postcode;country
        SetOnce(row, QStringLiteral("地址"), First(parts, 2));
        SetOnce(row, QStringLiteral("邮编"), First(parts, 5));
    } else if (line.name == QStringLiteral("URL")) {
        SetOnce(row, QStringLiteral("网址"), value);
    } else if (line.name == QStringLiteral("BDAY")) {
        const QVariant birthday = BirthdayOf(value);
        if (birthday.isValid())
            row.insert(QStringLiteral("生日"), birthday);
    } else if (line.name == QStringLiteral("NOTE")) {
        SetOnce(row, QStringLiteral("备注"), parts.join(QLatin1Char(';')).trimmed());
    } else if (line.name == QStringLiteral("GENDER") || line.name == QStringLiteral("X-GENDER")) {
        const QString gender = First(parts, 0).toUpper();
        if (gender.startsWith(QLatin1Char('F')))
            row.insert(QStringLiteral("性别"), QStringLiteral("女"));
        else if (gender.startsWith(QLatin1Char('M')))
            row.insert(QStringLiteral("性别"), QStringLiteral("男"));
    }
}

} // namespace

QList<ContactRow> ReadVCards(const QString &text)
{
    QList<ContactRow> rows;
    ContactRow row;
    QString family;
    QString given;
    QString fullName;
    bool inCard = false;
    for (const QString &raw : UnfoldedLines(text)) {
        const VCardLine line = ParseLine(raw);
        const QString upper = raw.trimmed().toUpper();
        if (upper == QStringLiteral("BEGIN:VCARD")) {
            row.clear();
            family.clear();
            given.clear();
            fullName.clear();
            inCard = true;
        } else if (upper == QStringLiteral("END:VCARD") && inCard) {
            inCard = false;
            const QString name = family + given;
            SetOnce(row, QStringLiteral("姓名"), name.isEmpty() ? fullName : name);
            if (row.contains(QStringLiteral("姓名")) || row.contains(QStringLiteral("移动电话1")))
                rows << row;
        } else if (inCard) {
            Apply(row, line, family, given, fullName);
        }
    }
    return rows;
}
