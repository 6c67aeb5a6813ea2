#include "calendar/hsEightWord.h"

#include "calendar/DayCount.h"
#include "calendar/LunarDateArithmetic.h"
#include "calendar/hsDivine.h"

#include <cmath>

namespace {

// Hidden stems of each branch, -1 where it has fewer than three.
const int HiddenStemTable[12][3] = {
    {9, -1, -1}, {9, 7, 5}, {0, 2, 4}, {1, -1, -1}, {4, 1, 9}, {6, 2, 4},
    {3, 5, -1},  {1, 5, 3}, {6, 8, 4}, {7, -1, -1}, {7, 3, 4}, {8, 0, -1},
};

const char *const TenDeityNames[5][2] = {
    {"比肩", "劫财"}, {"食神", "伤官"}, {"偏财", "正财"}, {"七杀", "正官"}, {"枭神", "正印"},
};

// 1921-01-01 as a day count: the day pillars are counted from it.
constexpr int DayPillarBase = 7672;

} // namespace

QString ThsEightWord::GetG(int stem)
{
    return stem >= 0 && stem < 10 ? QString(HeavenlyStems.at(stem)) : QString();
}

QString ThsEightWord::Getz(int branch)
{
    return branch >= 0 && branch < 12 ? QString(EarthlyBranches.at(branch)) : QString();
}

int ThsEightWord::GetGWuXing(int stem)
{
    return stem / 2;
}

QString ThsEightWord::GetTenDeity(int dayStem, int stem)
{
    const int difference = PositiveModulo(GetGWuXing(stem) - GetGWuXing(dayStem), 5);
    const bool sameParity = dayStem % 2 == stem % 2;
    return QString::fromUtf8(TenDeityNames[difference][sameParity ? 0 : 1]);
}

void ThsEightWord::GetEightWordInfo(const EightWordInputData &input, EightWordInfo &result)
{
    if (input.gregorian)
        Calendar.SetBy(input.year, input.month, input.day, input.hour);
    else
        Calendar.SetByc(input.year, input.month, input.day, input.hour);
    const double moment = Calendar.DateTime;
    result = EightWordInfo();

    // The year turns at the moment of 立春.
    const int year = DayCount::ToDateTime(moment).date().year();
    const bool beforeSpring = moment < DayCount::Of(LunarDateArithmetic::sTerm(year, 2));
    const int yearCycle = PositiveModulo((beforeSpring ? year - 1 : year) - 4, 60);
    const int yearStem = yearCycle % 10;
    const int yearBranch = yearCycle % 12;

    const int monthBranch = DayCount::ToDateTime(Calendar.GetLastJie()).date().month() % 12;
    const int monthStem = monthBranch <= 1 ? ((yearStem + 1) % 5 * 2 + monthBranch) % 10
                                           : (yearStem % 5 * 2 + monthBranch) % 10;

    // From 23:00 the day pillar is the next day's.
    const int dayNumber = int(std::floor(moment)) - DayPillarBase + (Calendar.cHour == 12 ? 1 : 0);
    const int dayStem = PositiveModulo(dayNumber, 10);
    const int dayBranch = PositiveModulo(dayNumber, 12);

    const int hourBranch = Calendar.cHour % 12;
    const int hourStem = (dayStem % 5 * 2 + hourBranch) % 10;

    result.pillars = {yearStem, yearBranch, monthStem, monthBranch, dayStem, dayBranch, hourStem, hourBranch};
    for (int pillar = 0; pillar < 4; ++pillar) {
        const int stem = result.pillars[2 * pillar];
        const int branch = result.pillars[2 * pillar + 1];
        result.pillarTexts[pillar] = GetG(stem) + Getz(branch);
        result.deities[pillar] = pillar == 2 ? QStringLiteral("日主") : GetTenDeity(dayStem, stem);
        for (int k = 0; k < 3; ++k) {
            const int hidden = HiddenStemTable[branch][k];
            result.hiddenStems[3 * pillar + k] = hidden;
            if (hidden >= 0) {
                result.hiddenTexts[3 * pillar + k] = GetG(hidden);
                result.hiddenDeities[3 * pillar + k] = GetTenDeity(dayStem, hidden);
            }
        }
    }

    const bool backward = yearStem % 2 != (input.sex & 1);
    const double days = backward ? moment - Calendar.GetLastJie() : Calendar.GetNextJie() - moment;
    result.startAge = days / 3;
    for (int q = 0; q < 8; ++q) {
        const int step = backward ? -(q + 1) : q + 1;
        const int stem = PositiveModulo(monthStem + step, 10);
        const int branch = PositiveModulo(monthBranch + step, 12);
        result.luck[2 * q] = stem;
        result.luck[2 * q + 1] = branch;
        result.luckTexts[q] = GetG(stem) + Getz(branch);
    }
}
