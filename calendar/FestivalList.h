#pragma once
// TFestivalList: the festivals and day marks of the lunar month calendar, in six lists keyed by
// "MMDD" (solar), lunar month and day "MMDD" (day 00: the last day of the month before), and
// week keys "MMnw" (n-th weekday w of the month; n 5 and up counted from the month's end).
// Colours are the framework's colour numbers (0x00BBGGRR); -1 stands for none.

#include "calendar/LunarDateArithmetic.h"

#include <QMap>
#include <QStringList>

enum class FestivalKind { Solar = 0, Lunar = 1, Week = 2 };

// A festival text with the colour of the entry found last; "" and -1 when none.
struct FestivalText
{
    QString text;
    int colour = -1;
};

class TFestivalList
{
public:
    inline static constexpr int Red = 0x0000FF;
    inline static constexpr int Purple = 0x800080;
    inline static constexpr int Navy = 0x800000;

    // The default festival lists; no marks.
    TFestivalList();

    // kind 0 solar, 1 lunar, 2 week. False for another kind, an empty key or an empty text;
    // an entry with the same key is replaced.
    bool addFestival(int kind, const QString &key, int colour, const QString &text);
    bool delFestival(int kind, const QString &key);
    bool addMark(int kind, const QString &key, int colour);
    bool delMark(int kind, const QString &key);
    void clearAll();

    FestivalText GetSolarFtv(const QDate &date) const;
    // None in a leap month: lunar keys name the regular month.
    FestivalText GetLunarFtv(const THzDate &lunar) const;
    // The key counted from the month's start, then the one from its end, which wins.
    FestivalText GetWeekFtv(const QDate &date) const;
    int GetSolarMark(const QDate &date) const;
    int GetLunarMark(const THzDate &lunar) const;
    int GetWeekMark(const QDate &date) const;

    // The weekday's occurrence counted from the month's end (1 = the last).
    static int NthRevDayOfWeek(const QDate &date);

    // The six lists as lines ("key=text" for festivals, the bare key for marks); lines set this
    // way carry the colour 0.
    QStringList SolarFestivals() const { return Lines(solarFestivals_); }
    QStringList LunarFestivals() const { return Lines(lunarFestivals_); }
    QStringList WeekFestivals() const { return Lines(weekFestivals_); }
    QStringList SolarMarks() const { return Lines(solarMarks_); }
    QStringList LunarMarks() const { return Lines(lunarMarks_); }
    QStringList WeekMarks() const { return Lines(weekMarks_); }
    void SetSolarFestivals(const QStringList &lines) { solarFestivals_ = FromLines(lines); }
    void SetLunarFestivals(const QStringList &lines) { lunarFestivals_ = FromLines(lines); }
    void SetWeekFestivals(const QStringList &lines) { weekFestivals_ = FromLines(lines); }
    void SetSolarMarks(const QStringList &lines) { solarMarks_ = FromLines(lines); }
    void SetLunarMarks(const QStringList &lines) { lunarMarks_ = FromLines(lines); }
    void SetWeekMarks(const QStringList &lines) { weekMarks_ = FromLines(lines); }

private:
    struct Entry
    {
        QString text;
        int colour = 0;
    };
    using Entries = QMap<QString, Entry>;

    Entries *ListOf(int kind, bool marks);
    static FestivalText Find(const Entries &entries, const QString &key);
    static int FindMark(const Entries &entries, const QString &key);
    static QString SolarKey(const QDate &date);
    static QString LunarKey(const THzDate &lunar);
    // The keys of the date counted from the month's start and from its end.
    static QStringList WeekKeys(const QDate &date);
    static QStringList Lines(const Entries &entries);
    static Entries FromLines(const QStringList &lines);

    Entries solarFestivals_;
    Entries lunarFestivals_;
    Entries weekFestivals_;
    Entries solarMarks_;
    Entries lunarMarks_;
    Entries weekMarks_;
};

// The festivals of a day: 除夕-style day-00 entries on the last day of a lunar month, the lunar,
// solar and week festivals, joined by a blank.
FestivalText FestivalsOfDay(const TFestivalList &festivals, const QDate &date);
// The colour that fills the day's cell: lunar mark, else solar, else week; -1 when none.
int MarkOfDay(const TFestivalList &festivals, const QDate &date);
