#include "messaging/ReceptionList.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

QStringList ReceptionListItems(const QString &list)
{
    // Texts inside an item are escaped, so "</loop>" only ever closes an item.
    static const QRegularExpression item(QStringLiteral("<loop>.*?</loop>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QStringList items;
    for (const QRegularExpressionMatch &match : item.globalMatch(list))
        items << match.captured(0);
    return items;
}

std::optional<ReceptionItem> ParseReceptionItem(const QString &itemText)
{
    QXmlStreamReader reader(itemText);
    ReceptionItem item;
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("loop"))
        return std::nullopt;
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        item.insert(name, reader.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    if (reader.hasError())
        return std::nullopt;
    return item;
}

QString ItemField(const ReceptionItem &item, const QString &name)
{
    return item.value(name);
}

QDateTime ReceptionTime(const QString &digits)
{
    static const QRegularExpression fourteenDigits(QStringLiteral("^\\d{14}$"));
    const QString trimmed = digits.trimmed();
    if (!fourteenDigits.match(trimmed).hasMatch())
        return {};
    return QDateTime::fromString(trimmed, QStringLiteral("yyyyMMddHHmmss"));
}
