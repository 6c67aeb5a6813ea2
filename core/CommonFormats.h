#pragma once
// The process-wide date and time formats: every date or time text the program writes or reads,
// on screen and inside SQL, has these shapes (year-month-day joined by hyphens, 24-hour time).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace CommonFormats {

inline constexpr char DateSeparator = '-';
inline constexpr char TimeSeparator = ':';
inline const QString ShortDateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString LongTimeFormat = QStringLiteral("HH:mm:ss");
inline const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString DateText(const QDate &date);
QString TimeText(const QTime &time);
QString DateTimeText(const QDateTime &dateTime);
// Reads "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" (also with single-digit month, day or hour);
// an invalid value for anything else.
QDateTime ParseDateTime(const QString &text);
// The same read into its parts, without the time zone look-up a QDateTime costs; false for none.
bool ParseDateAndTime(const QString &text, QDate &date, QTime &time);

} // namespace CommonFormats
