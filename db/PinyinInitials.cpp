#include "db/PinyinInitials.h"

#include "core/Gbk.h"


#include <algorithm>
#include <array>
#include <vector>

namespace {

struct InitialBoundary
{
    int firstCode; // first GB2312 code (lead byte * 256 + trail byte) read with this initial
    char initial;
};

// GB2312 level 1 is sorted by pinyin: each initial starts at the code of its first character.
constexpr std::array<InitialBoundary, 23> kBoundaries{{
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
}};
constexpr int kLastLevel1Code = 0xD7F9;

char InitialOfCode(int code)
{
    const auto after = std::upper_bound(kBoundaries.begin(), kBoundaries.end(), code,
                                        [](int c, const InitialBoundary &b) { return c < b.firstCode; });
    return std::prev(after)->initial;
}

// The CJK unified ideographs, where every level-1 character lies.
constexpr char16_t kFirstIdeograph = 0x4E00;
constexpr char16_t kLastIdeograph = 0x9FFF;

// Initials of the ideographs by code point (0 for those outside level 1), decoded from GB2312
// once: a name's initials are then an array look-up per character.
std::vector<char> BuildInitialTable()
{
    std::vector<char> table(kLastIdeograph - kFirstIdeograph + 1, 0);
    for (int lead = 0xB0; lead <= 0xD7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const int code = lead * 256 + trail;
            if (code > kLastLevel1Code)
                break;
            const char pair[2] = {char(lead), char(trail)};
            const QString decoded = Gbk::Decode(QByteArray(pair, 2));
            if (decoded.size() == 1 && decoded[0].unicode() >= kFirstIdeograph && decoded[0].unicode() <= kLastIdeograph)
                table[decoded[0].unicode() - kFirstIdeograph] = InitialOfCode(code);
        }
    }
    return table;
}

const std::vector<char> &InitialTable()
{
    static const std::vector<char> table = BuildInitialTable();
    return table;
}

} // namespace

QString PinyinInitials(const QString &text)
{
    const std::vector<char> &table = InitialTable();
    QString result(text);
    for (QChar &c : result) {
        const char16_t code = c.unicode();
        if (code >= kFirstIdeograph && code <= kLastIdeograph) {
            if (const char initial = table[code - kFirstIdeograph])
                c = QLatin1Char(initial);
        }
    }
    return result;
}

QVariant NamePinyin(const QVariant &name)
{
    return name.isNull() ? QVariant() : QVariant(PinyinInitials(name.toString()));
}
