#pragma once
// The SQL of the recipient queues of the send windows: sendqueue (SMS, fax and voice messages)
// and EmailSendQueue. Each window has a list of its own in the user's queue, the rows that carry
// its list id (RecipientListQuery), and every statement here touches that list only. Filling
// inserts the chosen contacts' numbers, drops the numbers a sender cannot use and keeps only the
// newest row of each number; TCommon runs the statements.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SqlDialect;

enum class RecipientQueueKind { Sms, Fax, Voice, Email };

namespace RecipientQueue {

// The contact condition (a where clause on addrbook, or empty) with the terms added by "and".
// The caller's clause is put in brackets so that an "or" in it cannot widen the added terms.
QString NarrowCondition(const QString &condition, const QStringList &terms);
// The condition narrowed to the contacts marked in the contact list.
QString MarkedOnly(const QString &condition);
// The addrbook column of a voice number field: 1 移动电话1, 2 移动电话2, 3 固定电话1,
// 4 固定电话2; nothing for any other field.
std::optional<QString> VoiceNumberColumn(int numberField);

// Who fills the queue: his id, whether he may take every user's contacts, and the window's list
// the rows join.
struct QueueOwner
{
    QString userId;
    bool isAdmin = false;
    qint64 listId = 0;
};

// The statements of one fill, in order: one insert per source column (SMS: 移动电话1 then
// 移动电话2; fax: 传真; mail: 电子邮件地址; voice: sourceColumn), the removal of fax and voice
// numbers shorter than 11 or longer than 18 characters, and the removal of duplicates (a row a
// run carries is never removed: the new unmarked row of its number is).
QStringList FillStatements(const SqlDialect &dialect, RecipientQueueKind kind, const QString &condition,
                           const QueueOwner &owner, const QString &sourceColumn = QString());
// Of the list's rows of one number, the newest unmarked one stays, and none when a run carries a
// row of the number in the list; a marked row is never removed. Rows of the user's other lists
// are theirs: a number there is no duplicate here.
QString DuplicateRemovalSql(const SqlDialect &dialect, RecipientQueueKind kind, const QString &userId,
                            qint64 listId);
// The select the send window's queue query shows: the list's rows not in flight, in the order
// they came.
QString SelectSql(RecipientQueueKind kind, const QString &userId, qint64 listId);
// Empties the list but for the rows a run carries.
QString ClearSql(RecipientQueueKind kind, const QString &userId, qint64 listId);
// Puts into the list the user's rows that are in none (an older version queued them), but for the
// rows a run carries: those stay the run's.
QString TakeUnlistedSql(RecipientQueueKind kind, const QString &userId, qint64 listId);
// The same for the rows of the lists whose ids lie in [first, last), but for the live ones.
QString TakeListsSql(RecipientQueueKind kind, const QString &userId, qint64 listId, qint64 first, qint64 last,
                     const QList<qint64> &live);

} // namespace RecipientQueue
