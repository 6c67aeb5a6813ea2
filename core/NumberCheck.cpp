#include "core/NumberCheck.h"

#include "core/Gbk.h"
#include "core/Utils.h"

#include <algorithm>

namespace {

bool IsDigitByte(char byte)
{
    return byte >= '0' && byte <= '9';
}

bool AllDigits(const QByteArray &bytes)
{
    for (char byte : bytes)
        if (!IsDigitByte(byte))
            return false;
    return true;
}

// Shared by the voice and fax checks, which differ only in the leading "1" they allow.
bool IsDialableNumber(const QString &text, bool allowLeadingOne)
{
    const QByteArray bytes = Gbk::Encode(text);
    const char first = bytes.isEmpty() ? '\0' : bytes.front();
    if (first != '0' && !(allowLeadingOne && first == '1'))
        return false;
    const qsizetype length = bytes.size();
    if (length < 10 || length > 18)
        return false;
    if (first == '1' && length != 11)
        return false;
    bool hasDash = false;
    for (qsizetype i = 0; i < length; ++i) {
        if (IsDigitByte(bytes[i]))
            continue;
        const qsizetype position = i + 1;
        if (bytes[i] != '-' || hasDash || position < 11 || position > 13)
            return false;
        hasDash = true;
    }
    return hasDash || length <= 12;
}

bool IsWrittenApart(QChar c)
{
    // Full-width brackets are what a Chinese input method types.
    return c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QChar(0xFF08)
        || c == QChar(0xFF09);
}

bool IsWholeMobile(const QString &number)
{
    return number.size() == 11 && number.front() == QLatin1Char('1') && AllDigits(number.toLatin1());
}

// A fixed line with its area code: "0" and 9 to 11 digits.
bool IsWholeFixedLine(const QString &number)
{
    return number.size() >= 10 && number.size() <= 12 && number.front() == QLatin1Char('0')
        && AllDigits(number.toLatin1());
}

} // namespace

bool IsMobileNumber(const QString &text)
{
    const QByteArray bytes = Gbk::Encode(text);
    const qsizetype length = bytes.size();
    if (length >= 13)
        return false;
    if (length >= 7) {
        const char first = bytes.front();
        if (first != '1' && first != '0')
            return false;
        if (first == '1' && length != 11)
            return false;
    }
    return AllDigits(bytes);
}

QString MobileNumberForm(const QString &text)
{
    QString number;
    number.reserve(text.size());
    for (const QChar c : text) {
        if (!IsWrittenApart(c))
            number += c;
    }
    // After a bare "86" a shorter number may be a local number of its own: only a mobile loses it.
    if (number.startsWith(QLatin1String("86")) && IsWholeMobile(number.mid(2)))
        return number.mid(2);
    for (const QLatin1String prefix : {QLatin1String("+86"), QLatin1String("0086")}) {
        if (!number.startsWith(prefix))
            continue;
        const QString national = number.mid(prefix.size());
        if (national.isEmpty() || !AllDigits(national.toLatin1()))
            break;
        // Mobiles are eleven digits from "1"; a fixed line's area code starts with "2" to "9" or is
        // Beijing's "10". Anything else keeps its prefix, for the checks to refuse.
        const QChar first = national.front();
        if ((first == QLatin1Char('1') && national.size() == 11) || first == QLatin1Char('0'))
            return national;
        if (national.startsWith(QLatin1String("10")) || (first >= QLatin1Char('2') && first <= QLatin1Char('9')))
            return QLatin1Char('0') + national;
        break;
    }
    return number;
}

QString TypedNumberForm(const QString &text, bool (*check)(const QString &))
{
    return check(text) ? text : MobileNumberForm(text);
}

QString TypedNumberListForm(const QString &commaText, bool (*check)(const QString &))
{
    if (commaText.isEmpty())
        return commaText;
    QStringList numbers = FromCommaText(commaText);
    for (QString &number : numbers)
        number = TypedNumberForm(number, check);
    return ToCommaText(numbers);
}

QStringList NumberSpellings(const QString &number)
{
    QStringList spellings{number};
    const auto add = [&spellings](const QString &spelling) {
        if (!spellings.contains(spelling))
            spellings << spelling;
    };
    const QString form = MobileNumberForm(number);
    add(form);
    QString national = IsWholeMobile(form) ? form : IsWholeFixedLine(form) ? form.mid(1) : QString();
    // A bare "86" before an area code, which the mobile form leaves for the checks to refuse.
    if (national.isEmpty() && form.startsWith(QLatin1String("86")) && !form.startsWith(QLatin1String("860"))
        && IsWholeFixedLine(QLatin1Char('0') + form.mid(2))) {
        national = form.mid(2);
        add(QLatin1Char('0') + national);
    }
    if (!national.isEmpty()) {
        for (const QLatin1String prefix : {QLatin1String("+86"), QLatin1String("0086"), QLatin1String("86")})
            add(prefix + national);
    }
    Q_ASSERT(spellings.size() <= NumberSpellingCount);
    while (spellings.size() < NumberSpellingCount)
        spellings << number;
    return spellings;
}

QString NumberSpellingsCondition(const QStringList &columns)
{
    const QString marks = QStringList(NumberSpellingCount, QStringLiteral("?")).join(QLatin1Char(','));
    QStringList tests;
    for (const QString &column : columns)
        tests << column + QStringLiteral(" in (") + marks + QLatin1Char(')');
    return QLatin1Char('(') + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QVariantList NumberSpellingValues(const QString &number, int columns)
{
    const QStringList spellings = NumberSpellings(number);
    QVariantList values;
    for (int column = 0; column < columns; ++column) {
        for (const QString &spelling : spellings)
            values << spelling;
    }
    return values;
}

bool IsPhoneNumber(const QString &text)
{
    return IsDialableNumber(text, true);
}

bool IsFaxNumber(const QString &text)
{
    return IsDialableNumber(text, false);
}

bool IsEmailAddress(const QString &text)
{
    const QByteArray bytes = Gbk::Encode(text);
    const qsizetype at = bytes.indexOf('@');
    if (at <= 0 || at == bytes.size() - 1)
        return false;
    return !bytes.contains(' ') && !HasControlCharacter(text);
}

bool HasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar ch) {
        const QChar::Category category = ch.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line
               || category == QChar::Separator_Paragraph;
    });
}

void DigitKeyFilter(QObject *, QChar &key)
{
    constexpr char16_t backspace = 8, ctrlC = 3, ctrlV = 22, ctrlX = 24, lineFeed = 10;
    const char16_t code = key.unicode();
    const bool passes = (code >= u'0' && code <= u'9') || code == backspace || code == ctrlC
                        || code == ctrlV || code == ctrlX || code == lineFeed;
    if (!passes)
        key = QChar(0);
}

int NumberTypeOf(const QString &number, const PrefixClassLookup &lookUp)
{
    if (number.isEmpty())
        return NumberClass::Unknown;
    const QByteArray bytes = Gbk::Encode(number);
    if (bytes.size() <= 6)
        return NumberClass::Short;
    if (bytes.front() == '0')
        return NumberClass::FixedLine;
    return lookUp(number.left(3)).value_or(NumberClass::Unknown);
}

int NumberTypeOf(const QString &number, const QList<NumTypeDefRow> &rows)
{
    return NumberTypeOf(number, [&rows](const QString &prefix) -> std::optional<int> {
        for (const NumTypeDefRow &row : rows)
            if (row.prefix == prefix)
                return row.classId;
        return std::nullopt;
    });
}

QString NumberTypeLookupSql()
{
    return QStringLiteral("select 分类编号 from NumTypeDef where 号码前缀=:prefix");
}

QString ReclassifyNumbersSql()
{
    // Portable forms: a correlated sub-select in place of an update-from join, and like
    // patterns in place of the backends' different length functions. max() keeps a prefix
    // entered twice in NumTypeDef from failing the whole statement. The cases are tried in the
    // reverse order of the rules that overrule each other: all to 0, the prefix's class, 4 for
    // 1 to 6 characters, 3 for more beginning with "0".
    const QString prefixMatch = QStringLiteral("NumTypeDef.号码前缀=substring(addrbook.移动电话1,1,3)");
    const QString numberClass =
        QStringLiteral("case when 移动电话1 like '0______%' then 3"
                       " when 移动电话1 like '_%' and 移动电话1 not like '_______%' then 4"
                       " when exists(select 1 from NumTypeDef where %1)"
                       " then (select max(分类编号) from NumTypeDef where %1) else 0 end")
            .arg(prefixMatch);
    // Only a row whose class changes is written (a prefix row's class may be null): after an
    // import most rows keep theirs, and a write costs far more than the comparison.
    return QStringLiteral("update addrbook set 号码类型编号=%1 where userId=:userId and ((号码类型编号 is null"
                          " and %1 is not null) or 号码类型编号<>coalesce(%1, case when 号码类型编号=0 then 1 else 0 end))")
        .arg(numberClass);
}
