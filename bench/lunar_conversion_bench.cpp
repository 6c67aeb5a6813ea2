// Times the lunar conversions of the month calendar, Gregorian to lunar and back, over a year at
// the start and a year at the end of the range: a conversion should cost the same in any year.
//
// Usage: lunar_conversion_bench

#include "calendar/LunarDateArithmetic.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

// Nanoseconds per ToLunar and ToGreg pair over every day of the year, repeated.
double LunarNanosecondsPerCall(int year)
{
    constexpr int Rounds = 200;
    const QDate first(year, 3, 1);
    qint64 checksum = 0;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < Rounds; ++round) {
        for (int day = 0; day < 365; ++day) {
            const THzDate lunar = LunarDateArithmetic::ToLunar(first.addDays(day));
            checksum += LunarDateArithmetic::ToGreg(lunar).day();
        }
    }
    const double nanoseconds = double(clock.nsecsElapsed()) / (Rounds * 365);
    if (checksum == 0)
        std::fprintf(stderr, "no conversion\n");
    return nanoseconds;
}

} // namespace

int main()
{
    for (int year : {1901, 2000, 2099})
        std::printf("lunar conversion %d: %.0f ns per ToLunar + ToGreg\n", year, LunarNanosecondsPerCall(year));
    return 0;
}
