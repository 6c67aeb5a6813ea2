#pragma once
// The list windows' shared query rules: filter texts joined into one where clause, the user
// conditions, the quick date filters and the statements of delete and hand-over.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

// " where " and each non-empty text as " (" + text + ") ", joined by " and "; empty when all are.
QString BuildWhereClause(const QStringList &conditions);
// The base select, the where clause on the next line, and the window's ordering when the text
// has no "order by" of its own.
QString ListSelectText(const QString &baseSelect, const QStringList &conditions, const QString &defaultOrder);

// " userId=" and the quoted id.
QString UserEqualsCondition(const QString &userId);
// " userId in(" + the entries + ")"; the entries of a visible-user list come quoted already.
QString VisibleUsersCondition(const QStringList &quotedUserIds);

enum class QuickPeriod { Today, ThisWeek, ThisMonth };
// The rows whose column lies in today's day, week (Sunday to Saturday) or month.
QString QuickFilterCondition(QuickPeriod period, const QString &column, QDate today);
// From the first day at 00:00 up to and including 23:59:59 of the last.
QString DateRangeCondition(const QString &column, QDate from, QDate to);

// "delete from <table> where [<key>] in(<quoted keys>)".
QString DeleteByKeysSql(const QString &table, const QString &keyColumn, const QStringList &keys);
// "update <table> set userId=<user>[,fromUserId=<previous>] where [<key>] in (<quoted keys>)";
// previousUserId empty leaves fromUserId alone.
QString HandOverSql(const QString &table, const QString &userId, const QString &previousUserId,
                    const QString &keyColumn, const QStringList &keys);

QString CountLabelText(int rows);
QString DeleteQuestionText(int rows);

namespace ListMessage {
inline const QString Loading = QStringLiteral("正在载入数据，请稍等...");
inline const QString LoadFailed = QStringLiteral("查询失败\r\n原因：");
inline const QString NothingFound = QStringLiteral("查询不到您要的记录");
inline const QString SearchResult = QStringLiteral("查询结果");
inline const QString AllUsers = QStringLiteral("所有用户");
inline const QString SelectRecordFirst = QStringLiteral("请先选择记录");
inline const QString HandOverPrompt = QStringLiteral("请选择要流转到哪个用户");
inline const QString EmptyExport = QStringLiteral("列表为空，无法导出");
inline const QString ExportDone = QStringLiteral("导出完成");
inline const QString OthersRows = QStringLiteral("选中的记录中有其他用户的记录，只有管理员可以删除或流转它们");
}

// The filter texts of one list window, joined view first (the sent or pending rows of a log),
// then search, and a category tree's group last.
struct ListFilters
{
    QString search;
    QString user;
    QString date;
    QString group;
    QString view;
    QStringList Conditions() const { return {view, search, user, date, group}; }
};

// Opens the list with the filters; on failure reports the error and empties the search
// condition, and when reloadWithoutSearch is set and there was one, opens once more without
// it. open returns the error text, empty on success. Returns the errors in order (0 to 2).
QStringList LoadList(ListFilters &filters, bool reloadWithoutSearch,
                     const std::function<QString(const QStringList &conditions)> &open);
