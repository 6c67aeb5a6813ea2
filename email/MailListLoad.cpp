/*
 * Opens a mail list from a statement built on demand and lets the user set its search condition.
 * Both functions report failures at the window and return false instead of throwing the errors
 * they catch.
 */
#include "email/MailListLoad.h"

#include "core/Common.h"
#include "core/CommonDataSet.h"
#include "core/MessageBoxes.h"
#include "core/SearchForm.h"
#include "email/MailTexts.h"

bool LoadMailList(QWidget *window, SqlDataSet &list, const QString &connectionName, QString &searchCondition,
                  const std::function<QString()> &statement)
{
    try {
        list.Close();
        list.SetConnectionName(connectionName);
        list.SetSql(statement());
        list.Open();
        return true;
    } catch (const SqlError &error) {
        ShowMessage(window, MailTexts::QueryFailed + error.Text());
    }
    if (searchCondition.isEmpty())
        return false;
    searchCondition.clear();
    // Calls statement again, so it must read the same searchCondition for the retry to differ. The
    // condition is now empty, so a second failure ends the recursion.
    return LoadMailList(window, list, connectionName, searchCondition, statement);
}

bool AskMailSearch(QWidget *window, const QList<SearchField> &fields, QString &searchCondition)
{
    try {
        TSearchForm search(window, Common->ListSessionFor());
        for (const SearchField &field : fields)
            search.AddField(field);
        if (search.exec() != QDialog::Accepted)
            return false;
        // Assigned only after OK; a cancel or an error leaves the previous condition in force.
        searchCondition = search.Condition();
        return true;
    } catch (const std::exception &error) {
        ShowMessage(window, QStringLiteral("查询失败 原因：") + QString::fromUtf8(error.what()));
        return false;
    }
}
