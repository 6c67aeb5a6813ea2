#include "contacts/VCardReader.h"

#include "contacts/VCardContentLine.h"
#include "core/CommonFormats.h"

#include <QDate>
#include <QHash>

namespace {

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

// The properties read, with the field a message names for each.
const QHash<QByteArray, QString> &VCardProperties()
{
    static const QHash<QByteArray, QString> properties{
        {"N", QStringLiteral("姓名")},       {"FN", QStringLiteral("姓名")},         {"TEL", QStringLiteral("电话")},
        {"ORG", QStringLiteral("单位")},     {"TITLE", QStringLiteral("职务")},      {"EMAIL", QStringLiteral("电子邮件地址")},
        {"ADR", QStringLiteral("地址")},     {"URL", QStringLiteral("网址")},        {"BDAY", QStringLiteral("生日")},
        {"NOTE", QStringLiteral("备注")},    {"GENDER", QStringLiteral("性别")},     {"X-GENDER", QStringLiteral("性别")},
    };
    return properties;
}

// The number of a telephone value: a "tel:" URI (4.0) without its scheme and parameters.
QString TelephoneNumber(const QString &text, const QStringList &parts)
{
    if (text.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive))
        return text.mid(4).section(QLatin1Char(';'), 0, 0).trimmed();
    return parts.join(QLatin1Char(' ')).trimmed();
}

struct VCardCard
{
    ContactRow row;
    QString family;
    QString given;
    QString fullName;
    QStringList mobiles; // as written, in the card's order
    QStringList unreadable; // "field: why"
};

// The field the end message names a card's mobile numbers by.
const QString MobileField = QStringLiteral("手机");

// The card's mobile numbers into 移动电话1 and 移动电话2, checked as the CSV import checks its
// mobile column; one the check refuses, and one beyond the two columns, is named in refused. A
// number written twice (a phone's preferred mobile listed again) is one number.
void TakeMobiles(VCardCard &card, QStringList &refused)
{
    const QStringList columns{QStringLiteral("移动电话1"), QStringLiteral("移动电话2")};
    QStringList kept;
    for (const QString &written : std::as_const(card.mobiles)) {
        const QString number = ImportedMobileNumber(MobileField, written, refused);
        if (number.isEmpty() || kept.contains(number))
            continue;
        kept << number;
        if (kept.size() <= columns.size())
            card.row.insert(columns[kept.size() - 1], number);
        else
            refused << RefusedNumberText(MobileField, written,
                                         QStringLiteral("是第%1个手机号码，联系人只有移动电话1和移动电话2").arg(kept.size()));
    }
}

void Apply(VCardCard &card, const QByteArray &name, const QStringList &types, const QString &text)
{
    ContactRow &row = card.row;
    const QStringList parts = Components(text);
    const QString value = parts.join(QLatin1Char(' ')).trimmed();
    if (name == "N") {
        card.family = First(parts, 0);
        card.given = First(parts, 1);
    } else if (name == "FN") {
        card.fullName = value;
    } else if (name == "TEL") {
        const QString number = TelephoneNumber(text, parts);
        if (types.contains(QStringLiteral("FAX")))
            SetOnce(row, QStringLiteral("传真"), number);
        else if (types.contains(QStringLiteral("CELL")))
            card.mobiles << number;
        else
            SetOnce(row, QStringLiteral("固定电话1"), number);
    } else if (name == "ORG") {
        SetOnce(row, QStringLiteral("单位"), First(parts, 0));
        SetOnce(row, QStringLiteral("部门"), First(parts, 1));
    } else if (name == "TITLE") {
        SetOnce(row, QStringLiteral("职务"), value);
    } else if (name == "EMAIL") {
        SetOnce(row, QStringLiteral("电子邮件地址"), value);
    } else if (name == "ADR") {
        // ;;street;city;region;postcode;country
        SetOnce(row, QStringLiteral("地址"), First(parts, 2));
        SetOnce(row, QStringLiteral("邮编"), First(parts, 5));
    } else if (name == "URL") {
        SetOnce(row, QStringLiteral("网址"), value);
    } else if (name == "BDAY") {
        const QVariant birthday = BirthdayOf(value);
        if (birthday.isValid())
            row.insert(QStringLiteral("生日"), birthday);
    } else if (name == "NOTE") {
        SetOnce(row, QStringLiteral("备注"), parts.join(QLatin1Char(';')).trimmed());
    } else if (name == "GENDER" || name == "X-GENDER") {
        const QString gender = First(parts, 0).toUpper();
        if (gender.startsWith(QLatin1Char('F')))
            row.insert(QStringLiteral("性别"), QStringLiteral("女"));
        else if (gender.startsWith(QLatin1Char('M')))
            row.insert(QStringLiteral("性别"), QStringLiteral("男"));
    }
}

// One card's lines (of the properties read) into a row, a value that cannot be read left out
// and named.
void ReadCard(VCardReading &reading, int cardNumber, VCardCharset charset, const QList<VCardContentLine> &lines)
{
    VCardCard card;
    for (const VCardContentLine &line : lines) {
        const VCardText value = DecodeVCardValue(line, charset);
        if (!value.error.isEmpty())
            card.unreadable << VCardProperties().value(line.name) + QStringLiteral("：") + value.error;
        else
            Apply(card, line.name, line.types, value.text);
    }
    const QString name = card.family + card.given;
    SetOnce(card.row, QStringLiteral("姓名"), name.isEmpty() ? card.fullName : name);
    QStringList refused;
    TakeMobiles(card, refused);
    if (card.row.contains(QStringLiteral("姓名")) || card.row.contains(QStringLiteral("移动电话1")))
        reading.rows << card.row;
    const QString who = card.row.contains(QStringLiteral("姓名"))
        ? QStringLiteral("第%1个联系人（%2）").arg(cardNumber).arg(card.row.value(QStringLiteral("姓名")).toString())
        : QStringLiteral("第%1个联系人").arg(cardNumber);
    for (const QString &problem : std::as_const(card.unreadable))
        reading.unreadable << who + QStringLiteral("的") + problem;
    for (const QString &number : std::as_const(refused))
        reading.refusedNumbers << who + QStringLiteral("的") + number;
}

} // namespace

VCardReading ReadVCards(const QByteArray &bytes)
{
    VCardReading reading;
    // The lines of the card being read, its VERSION among them: a card's charset is known only
    // once all of it is.
    QList<VCardContentLine> cardLines;
    QByteArray version;
    int cardNumber = 0;
    bool inCard = false;
    for (VCardContentLine &line : ReadVCardContentLines(bytes)) {
        const bool marksCard = line.name == "BEGIN" || line.name == "END";
        if (marksCard && line.value.trimmed().toUpper() == "VCARD") {
            if (line.name == "BEGIN") {
                cardLines.clear();
                version.clear();
                ++cardNumber;
                inCard = true;
            } else if (inCard) {
                inCard = false;
                ReadCard(reading, cardNumber, CardCharset(version, cardLines), cardLines);
            }
            continue;
        }
        if (!inCard)
            continue;
        if (line.name == "VERSION")
            version = line.value;
        else if (VCardProperties().contains(line.name))
            cardLines << std::move(line);
    }
    // A file cut short ends inside a card: nothing of it is taken.
    if (inCard)
        reading.unreadable << QStringLiteral("第%1个联系人：文件在名片结束之前中断，未导入").arg(cardNumber);
    return reading;
}
