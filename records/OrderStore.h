#pragma once
// Order lines (table orders) in the database: a new line's presets, reading and storing one line
// with bound values (money as its decimal text). No widgets.

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

class TCommon;

// The values of the columns differ in what is stored (null and empty text alike, numbers by
// value, dates by their text).
bool ValuesDiffer(const QStringList &columns, const QVariantMap &stored, const QVariantMap &edited);
// The columns whose values differ in that way.
QStringList ChangedColumns(const QStringList &columns, const QVariantMap &stored, const QVariantMap &edited);

namespace OrderStore {

// The columns the editor stores.
const QStringList &Columns();
// ID (a new GUID text), UserId, rDate (now), SendDate (today) and OrderId ("yyMMddHHmmss" of now).
QVariantMap NewLine(const QString &userId, const QDateTime &now);
// The stored line; empty when it is gone. Throws SqlError.
QVariantMap Load(TCommon &common, const QString &id);
// Inserts a new line, or updates the columns of a stored one that differ from `stored` (what
// was read when the editor opened), so a change made meanwhile elsewhere, such as a hand-over,
// stays. Throws SqlError.
void Save(TCommon &common, const QVariantMap &line, bool isNew, const QVariantMap &stored = {});
// The values differ in what is stored (null and empty text alike, numbers by value).
bool Differs(const QVariantMap &stored, const QVariantMap &edited);

} // namespace OrderStore
