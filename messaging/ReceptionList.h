#pragma once
// Reading the reception lists of received SMS and status reports: "<loops>", one "<loop>" per
// item with one element per field, "</loops>". Texts are character data with "&", "<" and ">"
// as entity references and any character (control characters included, which XML 1.0 cannot
// carry) as a numeric character reference, so the reader is our own. Items are read one by one:
// the service has already handed them over, so an item that cannot be read or stored is kept
// in the reception log with its raw text instead of being lost.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The fields of one item by element name.
using ReceptionItem = QHash<QString, QString>;

// The item texts of the list, in order: each from its "<loop>" up to the next one (or the end
// of the list). Text outside any item is an item of its own, which then does not read.
QStringList ReceptionListItems(const QString &list);
// The elements of one item with their texts decoded; nothing when the item is not of the form
// "<loop>" (element)* "</loop>", each element "<Name>" text "</Name>".
std::optional<ReceptionItem> ParseReceptionItem(const QString &itemText);
// A field of the item; a missing element reads as the empty text.
QString ItemField(const ReceptionItem &item, const QString &name);
// The 14 digits year, month, day, hour, minute, second; invalid for anything else.
QDateTime ReceptionTime(const QString &digits);

// "reception.log" in the data folder.
QString ReceptionLogPath();
// Appends an item that was not stored to the reception log: the time, what it is, why, and
// its raw text. The log is owner-only: it holds messages. False when it could not be written.
bool KeepUnstoredItem(const QString &what, const QString &reason, const QString &rawText);

struct UnstoredItems
{
    int count = 0;
    // Whether every one of them is in the reception log.
    bool logged = true;
    // The raw texts of the items that read but whose store threw: they can be stored later.
    QStringList storable;
    // Whether those are kept in a queue to be stored later.
    bool queued = false;
};
// Reads every item of the list and hands it to store; an item that does not read, or whose
// store throws, is kept in the reception log as what (unless logFailures is clear: items tried
// again are in the log already).
UnstoredItems StoreReceptionItems(const QString &list, const QString &what,
                                  const std::function<void(const ReceptionItem &)> &store, bool logFailures = true);
