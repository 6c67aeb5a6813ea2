/*
 * Holds the condition rows and decides what a query runs on. The editors' condition is checked
 * against the builder's fields before it becomes a row, yet the row keeps the keyword as typed,
 * and the builder checks it again when Query turns the rows into SQL. The contact edits skip the
 * check on entry and become rows of their own.
 */
#include "core/SearchConditionList.h"

namespace {

SearchRow EditRow(const QString &caption, const QString &text)
{
    return {QString(), caption, SearchOperatorText(SearchOperator::Equal), text};
}

} // namespace

SearchConditionList::SearchConditionList(SearchConditionBuilder builder)
    : builder_(std::move(builder))
{
}

QString SearchConditionList::AddCondition(const SearchInput &input)
{
    if (input.fieldCaption.isEmpty() || input.operatorText.isEmpty() || input.keyword.isEmpty())
        return SearchMessage::EmptyInput;
    const SearchField *field = builder_.FieldByCaption(input.fieldCaption);
    if (!field)
        return SearchMessage::UnknownField + input.fieldCaption;
    const std::optional<SearchOperator> chosen = SearchOperatorFromText(input.operatorText);
    if (!chosen)
        return SearchMessage::UnknownOperator + input.operatorText;
    const SearchOperator op = builder_.EffectiveOperator(*field, *chosen);
    const KeywordValue keyword = CheckKeyword(*field, op, input.keyword);
    if (!keyword.error.isEmpty())
        return keyword.error;
    // The first row has nothing to join to. The operator is stored as applied, so a memo field's
    // row shows "含有".
    const QString relation = rows_.isEmpty() ? QString() : input.orRelation ? RelationOr : RelationAnd;
    rows_ << SearchRow{relation, input.fieldCaption, SearchOperatorText(op), input.keyword};
    return QString();
}

// The contact rows stay in the list even when the condition is refused, so the caller must redraw
// it either way.
QString SearchConditionList::AddCommand(const SearchInput &input)
{
    AddContactEditRows(input);
    return AddCondition(input);
}

void SearchConditionList::AddContactEditRows(const SearchInput &input)
{
    if (!input.name.isEmpty())
        rows_ << EditRow(QStringLiteral("姓名"), input.name);
    if (!input.mobile.isEmpty())
        rows_ << EditRow(QStringLiteral("移动电话1"), input.mobile);
}

void SearchConditionList::DeleteRow(int index)
{
    if (index < 0 || index >= rows_.size())
        return;
    rows_.removeAt(index);
    // The row that moves to the top loses its "并且" or "或者".
    if (index == 0 && !rows_.isEmpty())
        rows_.first().relation.clear();
}

SearchQueryOutcome SearchConditionList::Query(const SearchInput &input, bool multiConditions, bool fromQueryButton)
{
    const bool grouped = input.groupChosen;
    // Applying a scheme skips this check: its rows are already listed, and the keyword may well be
    // empty.
    if (!multiConditions && fromQueryButton && input.keyword.isEmpty() && input.name.isEmpty()
        && input.mobile.isEmpty() && !grouped)
        return {false, SearchMessage::NoKeyword, QString()};
    AddContactEditRows(input);
    // A chosen group is a query of its own: the editors' condition is then taken only when typed.
    if (rows_.isEmpty() && (!input.keyword.isEmpty() || (multiConditions && !grouped))) {
        // Reached only with an empty list: once rows are listed, or a contact edit has just added
        // one, the typed keyword is left out.
        const QString refused = AddCondition(input);
        if (!refused.isEmpty())
            return {false, refused, QString()};
    }
    if (rows_.isEmpty() && multiConditions && !grouped)
        return {false, SearchMessage::EmptyListQuery, QString()};
    const SearchBuildResult built = builder_.Build(rows_);
    if (!built.error.isEmpty())
        return {false, built.error, QString()};
    return {true, QString(), built.condition};
}

bool SearchConditionList::QueryEnabled(const SearchInput &input, bool hasRows)
{
    return hasRows || !input.keyword.isEmpty() || !input.name.isEmpty() || !input.mobile.isEmpty()
        || input.groupChosen;
}
