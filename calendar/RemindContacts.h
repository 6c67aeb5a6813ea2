#pragma once
// The contacts today's view reminds of: flagged birthdays and flagged work-order dates whose
// anniversary falls on the chosen day or within the days ahead. Anniversaries are reckoned from
// the chosen day in code, so 29 February, windows across the year's end and days of other years
// all come out right.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TCommon;

namespace RemindContacts {

// The eight tabs: 所有提醒, 生日提醒, then one per work-order date column.
const QStringList &TabCaptions();
// The work-order date columns in tab order (tab 2 … 7).
const QStringList &WorkOrderDateColumns();
// Days from the chosen day to the next anniversary of date (29 February falls on 28 February in
// other years); -1 for an invalid date.
int DaysToAnniversary(const QDate &date, const QDate &day);
// The ids of the user's own and shared contacts to remind for the tab. Throws SqlError.
QList<qint64> ContactIds(TCommon &common, const QDate &day, int advanceDays, int tab);

} // namespace RemindContacts
