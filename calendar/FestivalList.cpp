/*
 * Keeps festivals and day marks in maps from text keys to a text and a colour, and finds those
 * that fall on a given day. The key builders turn a date into the form in which entries are
 * stored, so they and the stored keys must change together. FestivalsOfDay and MarkOfDay combine
 * the solar, lunar and week lookups into what a calendar cell shows: festivals add up, whereas for
 * marks the first kind found wins.
 */
#include "calendar/FestivalList.h"

#include "calendar/DefaultFestivals.h"

TFestivalList::TFestivalList()
{
    for (const DefaultFestival &festival : DefaultFestivals::Solar())
        addFestival(int(FestivalKind::Solar), QString::fromUtf8(festival.key), Red, QString::fromUtf8(festival.text));
    for (const DefaultFestival &festival : DefaultFestivals::Lunar())
        addFestival(int(FestivalKind::Lunar), QString::fromUtf8(festival.key), Purple, QString::fromUtf8(festival.text));
    for (const DefaultFestival &festival : DefaultFestivals::Week())
        addFestival(int(FestivalKind::Week), QString::fromUtf8(festival.key), Navy, QString::fromUtf8(festival.text));
}

// Gives null for a kind out of range, which the callers turn into false. The arrays are indexed by
// kind, so their order must follow FestivalKind.
TFestivalList::Entries *TFestivalList::ListOf(int kind, bool marks)
{
    Entries *const festivals[] = {&solarFestivals_, &lunarFestivals_, &weekFestivals_};
    Entries *const dayMarks[] = {&solarMarks_, &lunarMarks_, &weekMarks_};
    if (kind < int(FestivalKind::Solar) || kind > int(FestivalKind::Week))
        return nullptr;
    return marks ? dayMarks[kind] : festivals[kind];
}

bool TFestivalList::addFestival(int kind, const QString &key, int colour, const QString &text)
{
    Entries *entries = ListOf(kind, false);
    const QString trimmed = text.trimmed();
    if (!entries || key.isEmpty() || trimmed.isEmpty())
        return false;
    // QMap::insert overwrites the entry of the same key, so a day holds one festival per key.
    entries->insert(key, {trimmed, colour});
    return true;
}

bool TFestivalList::delFestival(int kind, const QString &key)
{
    Entries *entries = ListOf(kind, false);
    return entries && entries->remove(key) > 0;
}

bool TFestivalList::addMark(int kind, const QString &key, int colour)
{
    Entries *entries = ListOf(kind, true);
    if (!entries || key.isEmpty())
        return false;
    // Marks share the Entry type with festivals and leave the text empty, which makes Lines write
    // the bare key.
    entries->insert(key, {QString(), colour});
    return true;
}

bool TFestivalList::delMark(int kind, const QString &key)
{
    Entries *entries = ListOf(kind, true);
    return entries && entries->remove(key) > 0;
}

void TFestivalList::clearAll()
{
    for (Entries *entries : {&solarFestivals_, &lunarFestivals_, &weekFestivals_, &solarMarks_, &lunarMarks_,
                              &weekMarks_})
        entries->clear();
}

// A missing key gives colour -1, which keeps it apart from an entry whose colour is 0, black.
FestivalText TFestivalList::Find(const Entries &entries, const QString &key)
{
    const auto found = entries.constFind(key);
    if (found == entries.constEnd())
        return {};
    return {found->text, found->colour};
}

int TFestivalList::FindMark(const Entries &entries, const QString &key)
{
    const auto found = entries.constFind(key);
    return found == entries.constEnd() ? -1 : found->colour;
}

QString TFestivalList::SolarKey(const QDate &date)
{
    return date.toString(QStringLiteral("MMdd"));
}

// Both numbers are padded to two digits: month 1, day 0 gives "0100", the key for the day before
// month 1 begins.
QString TFestivalList::LunarKey(const THzDate &lunar)
{
    return QStringLiteral("%1%2").arg(lunar.month, 2, 10, QLatin1Char('0')).arg(lunar.day, 2, 10, QLatin1Char('0'));
}

int TFestivalList::NthRevDayOfWeek(const QDate &date)
{
    // In a month of 31 days, day 25 gives 6 / 7 + 1 = 1, the last of its weekday, and day 24 gives
    // 7 / 7 + 1 = 2.
    return (date.daysInMonth() - date.day()) / 7 + 1;
}

// Sunday is weekday 0. Sunday, 12 May 2024 gives "0520", the second Sunday, and "0570", the third
// from the end (4 + 3). Days 29 to 31 give 5 from either side, as a fifth occurrence is also the
// last, so the two ways of counting do not clash.
QStringList TFestivalList::WeekKeys(const QDate &date)
{
    const QString month = date.toString(QStringLiteral("MM"));
    const int weekday = date.dayOfWeek() % 7;
    const int fromStart = (date.day() - 1) / 7 + 1;
    const int fromEnd = 4 + NthRevDayOfWeek(date);
    return {month + QString::number(fromStart) + QString::number(weekday),
            month + QString::number(fromEnd) + QString::number(weekday)};
}

FestivalText TFestivalList::GetSolarFtv(const QDate &date) const
{
    return Find(solarFestivals_, SolarKey(date));
}

FestivalText TFestivalList::GetLunarFtv(const THzDate &lunar) const
{
    // A key names the regular month: the leap month of the same number does not hold the day again.
    return (lunar.day == 0 && lunar.month == 0) || lunar.leap ? FestivalText() : Find(lunarFestivals_, LunarKey(lunar));
}

FestivalText TFestivalList::GetWeekFtv(const QDate &date) const
{
    FestivalText found;
    for (const QString &key : WeekKeys(date)) {
        const FestivalText festival = Find(weekFestivals_, key);
        // A missing key has neither colour nor text. A later hit overwrites an earlier one, so the
        // key from the month's end wins.
        if (festival.colour != -1 || !festival.text.isEmpty())
            found = festival;
    }
    return found;
}

int TFestivalList::GetSolarMark(const QDate &date) const
{
    return FindMark(solarMarks_, SolarKey(date));
}

int TFestivalList::GetLunarMark(const THzDate &lunar) const
{
    return lunar.month == 0 || lunar.leap ? -1 : FindMark(lunarMarks_, LunarKey(lunar));
}

int TFestivalList::GetWeekMark(const QDate &date) const
{
    int colour = -1;
    for (const QString &key : WeekKeys(date)) {
        const int found = FindMark(weekMarks_, key);
        if (found != -1)
            colour = found;
    }
    return colour;
}

// The lines come out sorted by key, as the map is. Colours are not written, so entries that go
// through Lines and FromLines come back with colour 0.
QStringList TFestivalList::Lines(const Entries &entries)
{
    QStringList lines;
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry)
        lines << (entry->text.isEmpty() ? entry.key() : entry.key() + QLatin1Char('=') + entry->text);
    return lines;
}

// Lines without a key are dropped, and of two lines with the same key the later one stays. A line
// without "=" becomes an entry with an empty text.
TFestivalList::Entries TFestivalList::FromLines(const QStringList &lines)
{
    Entries entries;
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = (equals < 0 ? line : line.left(equals)).trimmed();
        if (!key.isEmpty())
            entries.insert(key, {equals < 0 ? QString() : line.mid(equals + 1).trimmed(), 0});
    }
    return entries;
}

FestivalText FestivalsOfDay(const TFestivalList &festivals, const QDate &date)
{
    QStringList texts;
    int colour = -1;
    // Texts are joined in the order of the calls, while the colour is that of the last festival
    // with a text.
    const auto take = [&](const FestivalText &festival) {
        if (festival.text.isEmpty())
            return;
        texts << festival.text;
        colour = festival.colour;
    };
    const THzDate lunar = LunarDateArithmetic::ToLunar(date);
    const THzDate next = LunarDateArithmetic::ToLunar(date.addDays(1));
    // If tomorrow is lunar day 1, today ends a lunar month, and the festival is looked up under
    // tomorrow's month with day 0. A lunar day of 0 for the date itself skips both lunar lookups.
    if (lunar.day != 0 && next.day == 1)
        take(festivals.GetLunarFtv({next.year, next.month, 0, next.leap}));
    if (lunar.day != 0)
        take(festivals.GetLunarFtv(lunar));
    take(festivals.GetSolarFtv(date));
    take(festivals.GetWeekFtv(date));
    return {texts.join(QLatin1Char(' ')).trimmed(), colour};
}

int MarkOfDay(const TFestivalList &festivals, const QDate &date)
{
    const THzDate lunar = LunarDateArithmetic::ToLunar(date);
    // With lunar day 0 there is no lunar date to look up, and the solar and week marks decide.
    if (lunar.day != 0) {
        const int colour = festivals.GetLunarMark(lunar);
        if (colour != -1)
            return colour;
    }
    const int solar = festivals.GetSolarMark(date);
    return solar != -1 ? solar : festivals.GetWeekMark(date);
}
