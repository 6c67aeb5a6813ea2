#pragma once
// The memo list's rules apart from its window: the state that colours a row, and delete and
// transfer limited to the memos the user may change.

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

enum class MemoRowState { Current, RunOut, NotBegun };

namespace MemoListRules {

// By the memo's own dates: a 指定日 memo by its day, any other by its validity period.
MemoRowState StateOf(int period, const QString &value, const QDate &start, const QDate &end, const QDate &today);
// The text colour of a state, plain or in a selected cell; invalid for Current (the default).
QColor TextColour(MemoRowState state, bool selected);
// The memo ids of keys that read as whole numbers.
QStringList NumericKeys(const QStringList &keys);
// Statements over the keys, narrowed to the user's own memos unless he is the administrator;
// values receive the bound values. Empty when no key is a number.
QString DeleteSql(const QStringList &keys, const QString &userId, bool isAdmin, QVariantList &values);
QString TransferSql(const QStringList &keys, const QString &toUser, const QString &userId, bool isAdmin,
                    QVariantList &values);

} // namespace MemoListRules
