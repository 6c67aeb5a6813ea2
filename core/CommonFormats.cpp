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

namespace {

// The sign, whole digits and decimal digits of a plain decimal text; false for anything else.
bool SplitDecimal(const QString &text, bool &negative, QString &whole, QString &fraction)
{
    static const QRegularExpression decimal(QStringLiteral("^\\s*([+-]?)([0-9]*)(?:\\.([0-9]*))?\\s*$"));
    const QRegularExpressionMatch match = decimal.match(text);
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0))
        return false;
    negative = match.captured(1) == QLatin1String("-");
    whole = match.captured(2);
    fraction = match.captured(3);
    return true;
}

// The stored value as a plain decimal text: a binary number by its shortest exact text.
QString DecimalTextOf(const QVariant &value)
{
    const int type = value.typeId();
    if (type != QMetaType::Double && type != QMetaType::Float)
        return value.toString();
    const QString shortest = value.toString();
    return shortest.contains(u'e', Qt::CaseInsensitive) ? QString::number(value.toDouble(), 'f', 4) : shortest;
}

// The decimal rounded half away from zero to two decimals, with every whole digit.
QString RoundedToFen(bool negative, const QString &whole, const QString &fraction)
{
    const QString padded = fraction + QStringLiteral("000");
    QString digits = (whole.isEmpty() ? QStringLiteral("0") : whole) + padded.left(2);
    if (padded.at(2) >= u'5') {
        qsizetype at = digits.size() - 1;
        while (at >= 0 && digits.at(at) == u'9')
            digits[at--] = u'0';
        if (at < 0)
            digits.prepend(u'1');
        else
            digits[at] = QChar(digits.at(at).unicode() + 1);
    }
    // No leading zeros but the one before the point.
    qsizetype first = 0;
    while (first < digits.size() - 3 && digits.at(first) == u'0')
        ++first;
    digits = digits.mid(first);
    const bool zero = digits.count(u'0') == digits.size();
    return (negative && !zero ? QStringLiteral("-") : QString()) + digits.left(digits.size() - 2) + u'.' + digits.right(2);
}

} // namespace

qint64 MoneyUnits(const QVariant &value)
{
    bool negative = false;
    QString whole;
    QString fraction;
    if (!SplitDecimal(DecimalTextOf(value), negative, whole, fraction))
        return 0;
    const qint64 units = whole.toLongLong() * 10000 + (fraction + QStringLiteral("0000")).left(4).toLongLong();
    return negative ? -units : units;
}

QString MoneyText(qint64 units)
{
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    return RoundedToFen(units < 0, QString::number(magnitude / 10000),
                        QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0')));
}

QString MoneyText(const QVariant &stored)
{
    if (stored.isNull())
        return QString();
    bool negative = false;
    QString whole;
    QString fraction;
    if (!SplitDecimal(DecimalTextOf(stored), negative, whole, fraction))
        return stored.toString();
    return RoundedToFen(negative, whole, fraction);
}

} // namespace CommonFormats
