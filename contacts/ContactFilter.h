#pragma once
// The contact list's filter texts: the where clause of the current view (owner, group and
// search parts), the quick queries, and the statements that change the check marks of a view.

#include <QDate>
#include <QString>
#include <QStringList>

class SqlDialect;

// " where 1=1 ", the owner part for a user who is not the administrator, then the group and the
// search condition. Never empty, so callers can go on with " and ".
QString BuildContactFilter(bool isAdmin, const QStringList &addrBookUsers, const QString &groupCondition,
                           const QString &extraCondition);

// What a user who is not the administrator may change or delete: his own and shared contacts,
// not those of other users he may only see. One value to bind: the user's id.
inline const QString OwnOrSharedContacts = QStringLiteral(" and (addrbook.userid=? or addrbook.userid='')");

// "[分组编号] in(" + ids + ")"; empty for the empty id list (all groups).
QString ContactGroupCondition(const QString &groupIds);
// The filter for "select count(*) from addrbook": empty when it holds no condition, for SQLite
// counts a table without one from the cells of its smallest index, and steps through every row
// under a "where 1=1".
QString ContactCountFilter(const QString &filter);

enum class ContactPeriod { Today, ThisWeek, ThisMonth };
// Contacts recorded in the current day, week (from Sunday) or month of the database's clock.
QString ContactPeriodCondition(const SqlDialect &dialect, ContactPeriod period);
// Contacts recorded from the first day's start to the last day's end.
QString ContactRangeCondition(QDate from, QDate to);
// Names, or their pinyin initials, containing the text; empty for a blank text.
QString ContactNameCondition(const SqlDialect &dialect, const QString &text);

enum class MarkChange { All, None, Invert };
// One statement over the view: marks set, cleared or inverted (a null mark stays null).
QString MarkContactsSql(const SqlDialect &dialect, MarkChange change, const QString &filter);
// Clears the marks of the view; rows already unmarked are not rewritten.
QString ClearSelectionSql(const QString &filter);
// The number of marked contacts of the view: what the counter shows after a load.
QString MarkedCountSql(const QString &filter);
// 1 when any contact is marked, else 0: a read of the marked rows' index alone.
QString AnyContactMarkedSql();
// The window's counter after a mass change of a view of `rows` rows that had `before` counted.
int MarkedCountAfter(MarkChange change, int rows, int before);

// Ticked contacts of a filter handed out by the list (" where 选择=1" for none).
QString MarkedContactsCondition(const QString &filter);
