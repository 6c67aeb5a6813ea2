#pragma once
// The process-wide date, time and money formats: every date or time text the program writes or
// reads, on screen and inside SQL, has these shapes (year-month-day joined by hyphens, 24-hour
// time); money shows with two decimals and every digit.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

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

// Money as whole ten-thousandths (the money columns keep four decimals), so sums stay exact; 0 for
// a value that is no number.
qint64 MoneyUnits(const QVariant &value);
// Money as shown and printed: every digit of the whole part and two decimals, rounded half away
// from zero at the fen ("1234567.80", "-3.00").
QString MoneyText(qint64 units);
// A stored money value as a cell shows it, by MoneyText's rule without a limit to its digits;
// empty for null, a text that is no number as it stands.
QString MoneyText(const QVariant &stored);

} // namespace CommonFormats
