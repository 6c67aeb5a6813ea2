#pragma once
// ThsEightWord: the four pillars of a birth moment (year, month, day and hour as stem and
// branch), the ten deities of their stems against the day stem, the hidden stems of the branches
// and eight luck pillars with the age at which they start.

#include "calendar/hsDivineCalendar.h"

#include <QString>

#include <array>

struct EightWordInputData
{
    qint32 year = 0;
    qint32 month = 0; // lunar input: negative for a leap month
    qint32 day = 0;
    qint32 hour = 0;  // Gregorian: 0 ... 23; lunar: double hour 0 ... 12
    quint8 sex = 0;   // only the lowest bit counts
    quint8 gregorian = 1;
};

struct EightWordInfo
{
    std::array<qint32, 8> pillars{};     // stem and branch of year, month, day, hour
    std::array<QString, 4> pillarTexts;
    double startAge = 0;                 // years until the first luck pillar
    std::array<qint32, 16> luck{};       // stem and branch of the eight luck pillars
    std::array<QString, 8> luckTexts;
    std::array<QString, 4> deities;      // year, month, day ("日主"), hour
    std::array<qint32, 12> hiddenStems{}; // three per pillar, -1 where the branch has fewer
    std::array<QString, 12> hiddenTexts;
    std::array<QString, 12> hiddenDeities;
};

class ThsEightWord
{
public:
    void GetEightWordInfo(const EightWordInputData &input, EightWordInfo &result);
    void GetEightWordInfo(const EightWordInputData &input) { GetEightWordInfo(input, Info); }

    static QString GetG(int stem);
    static QString Getz(int branch);
    static int GetGWuXing(int stem);
    static QString GetTenDeity(int dayStem, int stem);

    ThsDivineCalendar Calendar;
    EightWordInfo Info;
};
