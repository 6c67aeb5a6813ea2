#pragma once
// The stems and branches every lunar component names, and the modulo that keeps cycle indexes
// inside them for dates before an engine's base day.

#include <QString>

inline const QString HeavenlyStems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
inline const QString EarthlyBranches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");

inline int PositiveModulo(int value, int modulus)
{
    const int rest = value % modulus;
    return rest < 0 ? rest + modulus : rest;
}
