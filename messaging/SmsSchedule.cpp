/*
 * Turns a chosen date, hour and minute into a moment and a text; the hour and minute texts are
 * appended as given, unpadded.
 */
#include "messaging/SmsSchedule.h"

namespace SmsSchedule {

QDateTime Moment(const QDate &date, int hour, int minute)
{
    return QDateTime(date, QTime(hour, minute, 0));
}

bool IsAccepted(const QDateTime &moment, const QDateTime &now)
{
    return moment >= now;
}

QString SchTimeText(const QDate &date, const QString &hourText, const QString &minuteText)
{
    return date.toString(QStringLiteral("yyyyMMdd")) + hourText + minuteText + QStringLiteral("00");
}

} // namespace SmsSchedule
