#pragma once
// The number checks every sender applies before passing numbers on, and the number class
// rules of the contact records. The checks work on the GBK bytes of the text: lengths and
// positions count bytes, and only the bytes "0" to "9" are digits (Chinese text never is).

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

class QObject;

// Numbers that may receive an SMS: up to six digits (service numbers, and the empty text),
// eleven digits starting with "1", or 7 to 12 digits starting with "0".
bool IsMobileNumber(const QString &text);
// A mobile number as written by phones, address books and people brought to the form the checks
// take: blanks, dashes and brackets dropped, and China's international prefix ("+86", "0086")
// taken off a number of digits, a fixed line's area code getting back its leading "0"; a bare "86"
// (as exchanges pass callers on) only before a mobile. Every digit is kept; other text comes back
// without its blanks, dashes and brackets, for the checks to refuse.
QString MobileNumberForm(const QString &text);
// A number typed into a composer as its check takes it: as typed when the check holds, else in its
// mobile form (a fixed line keeps its extension's dash when it is written as the check wants it).
QString TypedNumberForm(const QString &text, bool (*check)(const QString &));
// The same for each number of a comma list, as the composers' input boxes take them.
QString TypedNumberListForm(const QString &commaText, bool (*check)(const QString &));

// How many ways NumberSpellings gives.
inline constexpr int NumberSpellingCount = 5;
// The ways one received number may stand in a number column: as received, in its mobile form,
// and, for a whole Chinese number (a mobile, or a fixed line with its area code, also one received
// behind a bare "86"), behind "+86", "0086" and "86" (a fixed line without its leading "0") and
// without them. Always NumberSpellingCount texts, the
// number as received repeated where there are fewer ways, so one prepared statement takes any
// number. Received numbers are matched on these with plain equality: the number indexes answer.
QStringList NumberSpellings(const QString &number);
// "(column in (?,?,?,?,?) or ...)": a mark for each of NumberSpellings in each column.
QString NumberSpellingsCondition(const QStringList &columns);
// The values of those marks: NumberSpellings once for each of that many columns.
QVariantList NumberSpellingValues(const QString &number, int columns);
// Numbers that may receive a voice message: starting with "1" (11 characters) or "0"
// (10 to 12 digits), optionally one "-" at byte 11 to 13 before an extension, at most 18.
bool IsPhoneNumber(const QString &text);
// As IsPhoneNumber, but only numbers starting with "0".
bool IsFaxNumber(const QString &text);
// An "@" neither first nor last, no blank and no control character (a line break in an address
// would end the SMTP command it stands in and start another).
bool IsEmailAddress(const QString &text);
// A C0 or C1 control character, DEL, or a line or paragraph separator.
bool HasControlCharacter(const QString &text);

// Key-press rule of the number and count boxes: digits, Backspace, Ctrl+C, Ctrl+V, Ctrl+X and
// the line feed pass; every other key is set to 0 (swallowed).
void DigitKeyFilter(QObject *sender, QChar &key);

// Values of addrbook.号码类型编号 produced here (the names live in table NumType).
namespace NumberClass {
constexpr int Unclassified = 0;  // what a recomputation leaves without a prefix match
constexpr int FixedLine = 3;     // longer than six characters, starting with "0"
constexpr int Short = 4;         // one to six characters
constexpr int Unknown = 5;       // what a single look-up gives without a prefix match
} // namespace NumberClass

// One row of NumTypeDef: a three-character prefix (号码前缀) and its class (分类编号).
struct NumTypeDefRow
{
    QString prefix;
    int classId = 0;
};

// Answers the class of a three-character prefix from NumTypeDef, or nothing.
using PrefixClassLookup = std::function<std::optional<int>(const QString &prefix)>;

// The class of one number; lookUp is asked at most once, and only for numbers that the
// length and leading "0" rules do not settle.
int NumberTypeOf(const QString &number, const PrefixClassLookup &lookUp);
// The same against NumTypeDef rows already read.
int NumberTypeOf(const QString &number, const QList<NumTypeDefRow> &rows);
// The look-up that NumberTypeOf's caller runs: one row for the bound :prefix.
QString NumberTypeLookupSql();

// The statement that recomputes the class of every contact of one user: 0, else the class of
// its first mobile number's prefix in NumTypeDef, else 4 for 1 to 6 characters, else 3 for more
// beginning with "0" (each later rule overruling the earlier). It binds the user id to :userId
// and runs unchanged on SQL Server and SQLite.
QString ReclassifyNumbersSql();
