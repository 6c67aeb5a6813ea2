/*
 * Checks typed keywords and joins condition rows into SQL text. Build takes each row through the
 * same steps: the caption finds a field, the operator caption finds an operator, CheckKeyword
 * turns the keyword into a value for the field's type, and RowPart writes the comparison. The
 * first refusal ends the build with its message and row index. One operator table serves the
 * captions, their lookup and the SQL signs. Quoting is left to SqlLiteral, and the backend's name
 * quoting and day cut come in as functions.
 */
#include "core/SearchCondition.h"

#include "core/CommonFormats.h"

#include "core/SqlLiteral.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace {

struct OperatorInfo
{
    SearchOperator op;
    QString text;
    QString sql;
};

const QList<OperatorInfo> &Operators()
{
    // The order must follow the SearchOperator enum, because InfoOf uses the enum value as the
    // index: Contains is 6 and has to be the seventh entry.
    static const QList<OperatorInfo> operators = {
        {SearchOperator::Equal, QStringLiteral("等于(=)"), QStringLiteral(" = ")},
        {SearchOperator::NotEqual, QStringLiteral("不等于(<>)"), QStringLiteral(" <> ")},
        {SearchOperator::Greater, QStringLiteral("大于(>)"), QStringLiteral(" > ")},
        {SearchOperator::GreaterOrEqual, QStringLiteral("大于等于(>=)"), QStringLiteral(" >= ")},
        {SearchOperator::Less, QStringLiteral("小于(<)"), QStringLiteral(" < ")},
        {SearchOperator::LessOrEqual, QStringLiteral("小于等于(<=)"), QStringLiteral(" <= ")},
        {SearchOperator::Contains, QStringLiteral("含有"), QStringLiteral(" like ")},
    };
    return operators;
}

const OperatorInfo &InfoOf(SearchOperator op)
{
    return Operators().at(static_cast<int>(op));
}

// A key that no row holds, for shown texts missing from a pick list.
const QString NoMatchingKey = QStringLiteral("07891");

KeywordValue Refused(const QString &message)
{
    return {QString(), message};
}

// The text is converted and written out again, so "+007" becomes "7". Digits that do not fit 64
// bits make toLongLong fail and are refused like letters.
KeywordValue WholeNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    if (!ok || !pattern.match(text.trimmed()).hasMatch())
        return Refused(SearchMessage::NotNumber);
    return {QString::number(number), QString()};
}

// The digits are kept as typed instead of going through a double, so no precision is lost; only a
// leading plus is dropped. "+12.50" gives "12.50", "-.5" stays "-.5", and "1e3" is refused.
KeywordValue DecimalNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return Refused(SearchMessage::NotNumber);
    const QString sign = match.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
    return {sign + match.captured(2), QString()};
}

// Reads loosely and writes in one form: one-digit hours, months and days are accepted, so the time
// "9:05" becomes "09:05:00". Tags other than TimeOfDay and DateAndTime, 0 included, take a date
// alone.
KeywordValue DateOrTime(int tag, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (tag == SearchDateTag::TimeOfDay) {
        QTime time = QTime::fromString(trimmed, QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(trimmed, QStringLiteral("H:mm"));
        if (!time.isValid())
            return Refused(SearchMessage::NotTime);
        return {time.toString(QStringLiteral("HH:mm:ss")), QString()};
    }
    if (tag == SearchDateTag::DateAndTime) {
        QDateTime moment = QDateTime::fromString(trimmed, QStringLiteral("yyyy-M-d H:mm:ss"));
        // A date without a time stands for the start of its day. An invalid date gives an invalid
        // moment, so the check below covers both attempts.
        if (!moment.isValid())
            moment = QDate::fromString(trimmed, QStringLiteral("yyyy-M-d")).startOfDay();
        if (!moment.isValid())
            return Refused(SearchMessage::NotDate);
        return {CommonFormats::DateTimeText(moment), QString()};
    }
    const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-M-d"));
    if (!date.isValid())
        return Refused(SearchMessage::NotDate);
    return {CommonFormats::DateText(date), QString()};
}

bool IsQuotedKind(SearchFieldKind kind)
{
    return kind == SearchFieldKind::Text || kind == SearchFieldKind::Memo || kind == SearchFieldKind::DateTime;
}

} // namespace

SearchField MakeSearchField(const QString &caption, const QString &name, SearchFieldKind kind, int tag)
{
    SearchField field;
    field.caption = caption;
    field.name = name;
    field.kind = kind;
    field.tag = tag;
    return field;
}

const QStringList &SearchOperatorTexts()
{
    static const QStringList texts = [] {
        QStringList list;
        for (const OperatorInfo &info : Operators())
            list << info.text;
        return list;
    }();
    return texts;
}

std::optional<SearchOperator> SearchOperatorFromText(const QString &text)
{
    for (const OperatorInfo &info : Operators()) {
        if (info.text == text)
            return info.op;
    }
    return std::nullopt;
}

QString SearchOperatorText(SearchOperator op)
{
    return InfoOf(op).text;
}

// Counts the days from SQL Server's day 0 and adds them back to it, which drops the time: 14:30 on
// a day becomes 00:00 of the same day.
QString SqlServerDayCut(const QString &column)
{
    return QStringLiteral("(DateAdd(day,DateDiff(day,0,") + column + QStringLiteral("),0))");
}

KeywordValue CheckKeyword(const SearchField &field, SearchOperator op, const QString &keyword)
{
    QString value = keyword;
    // Both lists must be filled for the exchange. The match is exact, and a text whose position
    // lies beyond the key list counts as not found. The key is then checked by the field's kind
    // like typed text.
    if (!field.pickList.isEmpty() && !field.keyList.isEmpty()) {
        const qsizetype index = field.pickList.indexOf(keyword);
        value = index >= 0 && index < field.keyList.size() ? field.keyList.at(index) : NoMatchingKey;
    }
    switch (field.kind) {
    case SearchFieldKind::Integer:
        return WholeNumber(value);
    case SearchFieldKind::Float:
    case SearchFieldKind::Money:
        return DecimalNumber(value);
    case SearchFieldKind::Boolean:
        if (value == QStringLiteral("是"))
            return {QStringLiteral("1"), QString()};
        if (value == QStringLiteral("否"))
            return {QStringLiteral("0"), QString()};
        return Refused(SearchMessage::NotYesNo);
    case SearchFieldKind::DateTime:
        // "含有" compares the date's text, so any text may stand there.
        if (op == SearchOperator::Contains)
            return {value, QString()};
        return DateOrTime(field.tag, value);
    case SearchFieldKind::Text:
    case SearchFieldKind::Memo:
        break;
    }
    return {value, QString()};
}

// An empty function is replaced by the SQL Server one, since calling an empty std::function in
// RowPart would throw.
SearchConditionBuilder::SearchConditionBuilder(QList<SearchField> fields, DayCutFunction dayCut,
                                               IdentifierFunction identifier)
    : fields_(std::move(fields))
    , dayCut_(dayCut ? std::move(dayCut) : DayCutFunction(SqlServerDayCut))
    , identifier_(identifier ? std::move(identifier) : IdentifierFunction(SqlLiteral::Identifier))
{
}

void SearchConditionBuilder::SetDateTag(const QString &name, int tag)
{
    for (SearchField &field : fields_) {
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            field.tag = tag;
    }
}

// The first field with exactly this caption, or null. The pointer leads into fields_, so it must
// not be kept across AddField.
const SearchField *SearchConditionBuilder::FieldByCaption(const QString &caption) const
{
    for (const SearchField &field : fields_) {
        if (field.caption == caption)
            return &field;
    }
    return nullptr;
}

SearchOperator SearchConditionBuilder::EffectiveOperator(const SearchField &field, SearchOperator chosen) const
{
    return field.kind == SearchFieldKind::Memo ? SearchOperator::Contains : chosen;
}

SearchBuildResult SearchConditionBuilder::Build(const QList<SearchRow> &rows) const
{
    SearchBuildResult result;
    for (int i = 0; i < rows.size(); ++i) {
        const SearchRow &row = rows.at(i);
        const SearchField *field = FieldByCaption(row.fieldCaption);
        if (!field)
            return {QString(), SearchMessage::UnknownField + row.fieldCaption, i};
        const std::optional<SearchOperator> chosen = SearchOperatorFromText(row.operatorText);
        if (!chosen)
            return {QString(), SearchMessage::UnknownOperator + row.operatorText, i};
        const SearchOperator op = EffectiveOperator(*field, *chosen);
        const KeywordValue keyword = CheckKeyword(*field, op, row.keyword);
        if (!keyword.error.isEmpty())
            return {QString(), keyword.error, i};
        // The first row's relation is ignored; in later rows anything but "并且", even an empty
        // relation, joins with OR. No brackets are added, so SQL's precedence holds: A OR B AND C
        // is read as A OR (B AND C).
        if (i > 0)
            result.condition += row.relation == RelationAnd ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        result.condition += RowPart(*field, op, keyword.value);
    }
    // No rows give an empty condition and no error, which a query by group alone relies on.
    return result;
}

// Relies on value having passed CheckKeyword, because numbers are put in without quotes. An
// integer field with ">" and the keyword "+5" ends as the quoted name followed by " > 5".
QString SearchConditionBuilder::RowPart(const SearchField &field, SearchOperator op, const QString &value) const
{
    // "含有" finds the keyword as typed: its "%" and "_" are no wildcards.
    const QString literal = op == SearchOperator::Contains ? SqlLiteral::LikeContains(value)
        : IsQuotedKind(field.kind)                       ? SqlLiteral::Text(value)
                                                         : value;
    const QString &opSql = InfoOf(op).sql;
    // A lookup field is searched by its shown text: the inner select collects the keys whose text
    // meets the comparison, and the window's key column has to be among them.
    if (field.lookup) {
        const SearchLookup &lookup = *field.lookup;
        return SqlLiteral::Identifier(lookup.keyField) + QStringLiteral(" In (select ") + SqlLiteral::Identifier(lookup.lookupKeyField)
            + QStringLiteral(" from ") + SqlLiteral::Identifier(lookup.table) + QStringLiteral("  where ")
            + SqlLiteral::Identifier(lookup.resultField) + opSql + literal + QStringLiteral(" )");
    }
    QString expression = identifier_(field.name);
    // Cutting the column to its day lets "=" with a plain date find rows of any time on that day.
    if (field.kind == SearchFieldKind::DateTime && field.tag == SearchDateTag::ByDay)
        expression = dayCut_(expression);
    return expression + opSql + literal;
}
