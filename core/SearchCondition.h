#pragma once
// Turns the query form's condition rows (relation, field caption, operator, keyword) into one
// SQL condition without "where". Field names and operators come only from the window's own
// field list and the operator list; every keyword is checked against its field's type and
// enters the text as a checked number or a quoted literal.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

enum class SearchFieldKind { Text, Memo, Integer, Float, Money, DateTime, Boolean };

// Date tags of DateTime fields, as the list windows set them.
namespace SearchDateTag {
constexpr int TimeOfDay = 1;
constexpr int DateAndTime = 2;
constexpr int ByDay = 3;
}

// A field shown from another table: the window's column keyField holds a key of table, whose
// column resultField is what the user sees and searches.
struct SearchLookup
{
    QString keyField;
    QString table;
    QString lookupKeyField;
    QString resultField;
    QStringList values; // the looked-up texts offered as keywords
};

struct SearchField
{
    QString caption;
    QString name;
    SearchFieldKind kind = SearchFieldKind::Text;
    int tag = 0;
    std::optional<SearchLookup> lookup;
    // A grid column that shows texts for stored keys: shown text at i stands for key at i.
    QStringList pickList;
    QStringList keyList;
};

SearchField MakeSearchField(const QString &caption, const QString &name, SearchFieldKind kind, int tag = 0);

enum class SearchOperator { Equal, NotEqual, Greater, GreaterOrEqual, Less, LessOrEqual, Contains };

// The operator captions in list order ("等于(=)" ... "含有").
const QStringList &SearchOperatorTexts();
std::optional<SearchOperator> SearchOperatorFromText(const QString &text);
QString SearchOperatorText(SearchOperator op);

// One row of the condition list, as shown to the user.
struct SearchRow
{
    QString relation; // empty, "并且" or "或者"
    QString fieldCaption;
    QString operatorText;
    QString keyword;
    bool operator==(const SearchRow &) const = default;
};

namespace SearchMessage {
inline const QString EmptyInput = QStringLiteral("查找字段、查找条件或关键字不能为空");
inline const QString NotNumber = QStringLiteral("查找值不匹配，请输入数字。");
inline const QString NotYesNo = QStringLiteral("查找值不匹配，请输入“是”或者“否”。");
inline const QString NotDate = QStringLiteral("查找值不匹配，请输入日期。");
inline const QString NotTime = QStringLiteral("查找值不匹配，请输入时间。");
inline const QString UnknownField = QStringLiteral("查找字段不存在：");
inline const QString UnknownOperator = QStringLiteral("查找条件不正确：");
}

inline const QString RelationAnd = QStringLiteral("并且");
inline const QString RelationOr = QStringLiteral("或者");

// The backend's expression for the day of a date-and-time column (the column comes bracketed).
using DayCutFunction = std::function<QString(const QString &column)>;
// SQL Server's day cut, the text the list windows were written with.
QString SqlServerDayCut(const QString &column);
// A field's name quoted for the backend.
using IdentifierFunction = std::function<QString(const QString &name)>;

// The value a keyword stands for in SQL, or the message refusing it.
struct KeywordValue
{
    QString value;
    QString error;
};

// Keyword check by the field's type: whole numbers for integers, decimal numbers for floats and
// money, "是"/"否" for yes/no, the tag's date or time format for dates (except with "含有").
// Shown texts of a pick list become their keys first; a text not in the list matches nothing.
KeywordValue CheckKeyword(const SearchField &field, SearchOperator op, const QString &keyword);

struct SearchBuildResult
{
    QString condition;
    QString error;  // empty when built
    int row = -1;   // the refused row
};

class SearchConditionBuilder
{
public:
    // identifier: quotes the fields' names (SQL Server's brackets when none is given).
    SearchConditionBuilder(QList<SearchField> fields, DayCutFunction dayCut, IdentifierFunction identifier = {});

    const QList<SearchField> &Fields() const { return fields_; }
    void AddField(const SearchField &field) { fields_ << field; }
    // Marks the field of that name with a date tag (see SearchDateTag).
    void SetDateTag(const QString &name, int tag);
    const SearchField *FieldByCaption(const QString &caption) const;
    // Memo fields are searched with "含有" whatever the row says.
    SearchOperator EffectiveOperator(const SearchField &field, SearchOperator chosen) const;
    SearchBuildResult Build(const QList<SearchRow> &rows) const;

private:
    QString RowPart(const SearchField &field, SearchOperator op, const QString &value) const;

    QList<SearchField> fields_;
    DayCutFunction dayCut_;
    IdentifierFunction identifier_;
};
