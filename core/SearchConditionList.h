#pragma once
// The condition list of the query form and its commands (add, delete, query), apart from the
// window so that the rules run without a display.

#include "core/SearchCondition.h"

// What the form's editors hold when a command runs.
struct SearchInput
{
    QString fieldCaption;
    QString operatorText;
    QString keyword;
    bool orRelation = false; // "或关系" chosen
    QString name;            // contact list only: "姓名" edit
    QString mobile;          // contact list only: "移动电话" edit
    bool groupChosen = false; // a group chosen in "查询分组": a query on its own
};

struct SearchQueryOutcome
{
    bool close = false; // the form closes with OK and condition is the result
    QString message;    // shown when not empty
    QString condition;
};

namespace SearchMessage {
inline const QString NoKeyword = QStringLiteral("条件为空,请先输入查询关键字");
inline const QString EmptyListQuery = QStringLiteral("条件列表为空,无法查询,请先增加查询条件");
inline const QString EmptyListSave = QStringLiteral("条件列表为空,请先增加条件");
}

class SearchConditionList
{
public:
    explicit SearchConditionList(SearchConditionBuilder builder);

    SearchConditionBuilder &Builder() { return builder_; }
    const SearchConditionBuilder &Builder() const { return builder_; }
    const QList<SearchRow> &Rows() const { return rows_; }
    void ReplaceRows(const QList<SearchRow> &rows) { rows_ = rows; }

    // Adds the editors' condition; the refusing message, or empty when added.
    QString AddCondition(const SearchInput &input);
    // The add command: the contact edits' rows first, then the editors' condition.
    QString AddCommand(const SearchInput &input);
    void DeleteRow(int index);
    // multiConditions: the multi-condition part is open. fromQueryButton: false when a scheme
    // is applied.
    SearchQueryOutcome Query(const SearchInput &input, bool multiConditions, bool fromQueryButton);
    static bool QueryEnabled(const SearchInput &input, bool hasRows);

private:
    void AddContactEditRows(const SearchInput &input);

    SearchConditionBuilder builder_;
    QList<SearchRow> rows_;
};
