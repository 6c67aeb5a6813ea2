#include "email/MailListLoad.h"

#include "core/CommonDataSet.h"
#include "core/MessageBoxes.h"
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
    return LoadMailList(window, list, connectionName, searchCondition, statement);
}
