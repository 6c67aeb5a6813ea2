#include "calendar/MonthGrid.h"

#include "core/Gbk.h"

namespace MonthGrid {

QDate FirstShownDay(const QDate &date, bool iso8601)
{
    const QDate first(date.year(), date.month(), 1);
    // Weekday number of the first day, 1 for the first column.
    int k = iso8601 ? first.dayOfWeek() : first.dayOfWeek() % 7 + 1;
    if (k == 1)
        k = 8;
    return first.addDays(-(k - 1));
}

QDate MoveMonths(const QDate &date, int months)
{
    return date.addMonths(months);
}

bool Accepts(const QDate &date)
{
    return date.isValid() && date.year() >= 1900 && date.year() <= 2100;
}

QString CutFestivalText(const QString &text, int limitBytes)
{
    if (Gbk::ByteLength(text) <= limitBytes)
        return text;
    return Gbk::LeftBytes(text, qMax(0, limitBytes - 2)) + QStringLiteral("…");
}

QString LunarCellText(const QDate &date, bool chineseEar, bool *isSolarTerm)
{
    const QString term = LunarDateArithmetic::GetJQ(date);
    if (isSolarTerm)
        *isSolarTerm = !term.isEmpty();
    if (!term.isEmpty())
        return term;
    if (chineseEar) {
        const GanZhiNumbers numbers = LunarDateArithmetic::GetGZ(date);
        return numbers.valid ? LunarDateArithmetic::cyclical(numbers.day) : QString();
    }
    const THzDate lunar = LunarDateArithmetic::ToLunar(date);
    if (lunar.day == 0)
        return {};
    return lunar.day == 1 ? LunarDateArithmetic::FormatLunarMonth(lunar.month, lunar.leap)
                          : LunarDateArithmetic::FormatLunarDay(lunar.day);
}

QString HintText(const QDate &date, const TFestivalList &festivals, bool iso8601)
{
    QStringList lines;
    lines << QStringLiteral("公元= %1年%2月%3日  第%4周 %5/%6")
                 .arg(date.year())
                 .arg(date.month())
                 .arg(date.day())
                 .arg(LunarDateArithmetic::WeekOfYear(date, iso8601))
                 .arg(date.weekNumber())
                 .arg(QDate(date.year(), 12, 28).weekNumber());
    const QString lunar = LunarDateArithmetic::FormatLunarDate(LunarDateArithmetic::ToLunar(date));
    if (!lunar.isEmpty())
        lines << QStringLiteral("农历= ") + lunar;
    const GanZhiNumbers numbers = LunarDateArithmetic::GetGZ(date);
    if (numbers.valid)
        lines << QStringLiteral("干支= ") + LunarDateArithmetic::cyclical(numbers.year) + QLatin1Char('(')
                + LunarDateArithmetic::GetAnimal(numbers.year) + QStringLiteral(")年")
                + LunarDateArithmetic::cyclical(numbers.month) + QStringLiteral("月")
                + LunarDateArithmetic::cyclical(numbers.day) + QStringLiteral("日");
    const FestivalText festival = FestivalsOfDay(festivals, date);
    if (!festival.text.isEmpty())
        lines << QStringLiteral("节日= ") + festival.text;
    return lines.join(QLatin1Char('\n'));
}

} // namespace MonthGrid
