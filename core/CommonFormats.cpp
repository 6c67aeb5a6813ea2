#include "core/CommonFormats.h"

#include <QRegularExpression>

namespace CommonFormats {

namespace {

// The number written by count ASCII digits at from; -1 for anything else.
int DigitsAt(const QString &text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss", the shapes the program stores, read without the
// pattern: an export reads two dates of every contact. False for any other shape.
bool ParseStoredShape(const QString &text, QDate &date, QTime &time, bool &valid)
{
    if ((text.size() != 10 && text.size() != 19) || text.at(4) != QLatin1Char(DateSeparator)
        || text.at(7) != QLatin1Char(DateSeparator))
        return false;
    const int year = DigitsAt(text, 0, 4), month = DigitsAt(text, 5, 2), day = DigitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return false;
    int hour = 0, minute = 0, second = 0;
    if (text.size() == 19) {
        if (text.at(10) != QLatin1Char(' ') || text.at(13) != QLatin1Char(TimeSeparator)
            || text.at(16) != QLatin1Char(TimeSeparator))
            return false;
        hour = DigitsAt(text, 11, 2), minute = DigitsAt(text, 14, 2), second = DigitsAt(text, 17, 2);
        if (hour < 0 || minute < 0 || second < 0)
            return false;
    }
    date = QDate(year, month, day);
    time = QTime(hour, minute, second);
    valid = date.isValid() && time.isValid();
    return true;
}

void PutDigits(char16_t *out, int value, int count)
{
    for (int i = count - 1; i >= 0; --i, value /= 10)
        out[i] = char16_t(u'0' + value % 10);
}

} // namespace

QString DateText(const QDate &date)
{
    // Written by hand for the years of four digits: QDate::toString costs a calendar and a locale
    // look-up per call, and an export writes two dates per contact.
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid() || year < 1 || year > 9999)
        return date.toString(ShortDateFormat);
    char16_t text[10];
    PutDigits(text, year, 4);
    text[4] = text[7] = char16_t(DateSeparator);
    PutDigits(text + 5, month, 2);
    PutDigits(text + 8, day, 2);
    return QString(reinterpret_cast<const QChar *>(text), 10);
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
    if (bool valid = false; ParseStoredShape(text, date, time, valid))
        return valid;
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
