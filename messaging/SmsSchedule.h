#pragma once
// The schedule of a timed send: the moment chosen in the schedule dialog and the fourteen-digit
// SchTime text the service takes ("yyyymmdd", hour, minute, "00").

#include <QDate>
#include <QDateTime>
#include <QString>

namespace SmsSchedule {
constexpr int DefaultHour = 8;
constexpr int DaysAhead = 365;
QDateTime Moment(const QDate &date, int hour, int minute);
// A moment earlier than now is refused; now itself is accepted.
bool IsAccepted(const QDateTime &moment, const QDateTime &now);
QString SchTimeText(const QDate &date, const QString &hourText, const QString &minuteText);
} // namespace SmsSchedule
