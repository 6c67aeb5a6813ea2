#include "core/CommonFormats.h"

#include <QRegularExpression>

namespace CommonFormats {

QString DateText(const QDate &date)
{
    return date.toString(ShortDateFormat);
}

QString TimeText(const QTime &time)
{
    return time.toString(LongTimeFormat);
}

QString DateTimeText(const QDateTime &dateTime)
{
    return dateTime.toString(DateTimeFormat);
}

QDateTime ParseDateTime(const QString &text)
{
    QDate date;
    QTime time;
    return ParseDateAndTime(text, date, time) ? QDateTime(date, time) : QDateTime();
}

bool ParseDateAndTime(const QString &text, QDate &date, QTime &time)
{
    // Blanks around the parts are allowed: the database's str() pads numbers to ten places, and
    // dates built from its pieces ("  2026-   5-  12") must read as SQL Server reads them.
    static const QRegularExpression shape(QStringLiteral(
        R"(^\s*(\d{1,4})\s*[-/.]\s*(\d{1,2})\s*[-/.]\s*(\d{1,2})(?:(?:\s+|T)(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3})\d*)?)?)?\s*$)"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return false;
    date = QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return false;
    time = QTime(0, 0);
    if (match.capturedLength(4) > 0) {
        const QString millis = match.captured(7).leftJustified(3, QLatin1Char('0'));
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                     match.capturedLength(7) > 0 ? millis.toInt() : 0);
        if (!time.isValid())
            return false;
    }
    return true;
}

} // namespace CommonFormats
