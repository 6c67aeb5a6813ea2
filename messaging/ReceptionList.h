#pragma once
// Reading the reception lists of received SMS and status reports: "<loops>", one "<loop>" per
// item with one element per field, "</loops>". Items are read one by one, so that one item the
// parser cannot read does not take the others with it: the service has already handed them over.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The fields of one item by element name.
using ReceptionItem = QHash<QString, QString>;

// The "<loop>...</loop>" texts of the list, in order.
QStringList ReceptionListItems(const QString &list);
// The child elements of one item as texts; nothing when the item is not well-formed XML.
std::optional<ReceptionItem> ParseReceptionItem(const QString &itemText);
// A field of the item; a missing element reads as the empty text.
QString ItemField(const ReceptionItem &item, const QString &name);
// The 14 digits year, month, day, hour, minute, second; invalid for anything else.
QDateTime ReceptionTime(const QString &digits);
