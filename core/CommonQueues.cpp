// TCommon: number classes, recipient queues, counters and the small shared services.

#include "core/Common.h"

#include "core/CommonListSession.h"
#include "core/DataFolder.h"
#include "core/NumberCheck.h"
#include "core/SendRecovery.h"
#include "core/TempFileName.h"

bool TCommon::IsMobileNumber(const QString &text)
{
    // The leading :: picks the free function. Without it the name would mean this method, which
    // would call itself without end; the same holds for the wrappers below.
    return ::IsMobileNumber(text);
}

bool TCommon::IsPhoneNumber(const QString &text)
{
    return ::IsPhoneNumber(text);
}

bool TCommon::IsFaxNumber(const QString &text)
{
    return ::IsFaxNumber(text);
}

bool TCommon::IsEmailAddress(const QString &text)
{
    return ::IsEmailAddress(text);
}

void TCommon::DigitKeyFilter(QObject *sender, QChar &key)
{
    ::DigitKeyFilter(sender, key);
}

int TCommon::NumberTypeOf(const QString &number)
{
    // The free function chooses the prefixes to try and asks for each through this lambda. No row
    // gives nullopt, which keeps "not listed" apart from a stored type of 0.
    return ::NumberTypeOf(number, [this](const QString &prefix) -> std::optional<int> {
        QSqlQuery row = PrepareSql(NumberTypeLookupSql());
        row.bindValue(QStringLiteral(":prefix"), prefix);
        ExecPrepared(row);
        if (!row.next())
            return std::nullopt;
        return row.value(0).toInt();
    });
}

void TCommon::ReclassifyNumbers()
{
    QSqlQuery statement = PrepareSql(ReclassifyNumbersSql());
    statement.bindValue(QStringLiteral(":userId"), CurrentUserId);
    ExecPrepared(statement);
}

// The way shared by the four kinds of queue: recover ended runs, settle which rows belong to this
// list, add the contacts of the condition, then show the result. An SqlError on the way leaves the
// method before the list is reopened.
void TCommon::FillQueue(RecipientListQuery &query, RecipientQueueKind kind, const QString &condition,
                        const QString &sourceColumn)
{
    RecoverEndedSends();
    // Rows no window holds join the list before the fill weighs duplicates.
    UseSendQueue(query);
    // The new rows are tied to the user and to this window's list, so two windows of one kind can
    // be filled separately.
    const RecipientQueue::QueueOwner owner{CurrentUserId, IsAdmin, query.ListId()};
    for (const QString &sql : RecipientQueue::FillStatements(Dialect(), kind, condition, owner, sourceColumn))
        ExecSql(sql);
    // An open query would go on showing the rows read before the fill. Its statement was set by
    // UseSendQueue, so reopening is enough.
    query.Close();
    query.Open();
}

void TCommon::FillSmsSendQueue(RecipientListQuery &query, const QString &condition)
{
    FillQueue(query, RecipientQueueKind::Sms, condition);
}

void TCommon::FillFaxSendQueue(RecipientListQuery &query, const QString &condition)
{
    FillQueue(query, RecipientQueueKind::Fax, condition);
}

void TCommon::FillVoiceSendQueue(RecipientListQuery &query, const QString &condition, int numberField)
{
    // For a field without a column nothing runs at all: the query keeps its statement and state.
    if (const std::optional<QString> column = RecipientQueue::VoiceNumberColumn(numberField))
        FillQueue(query, RecipientQueueKind::Voice, condition, *column);
}

void TCommon::FillEmailSendQueue(RecipientListQuery &query, const QString &condition)
{
    FillQueue(query, RecipientQueueKind::Email, condition);
}

// Points the query at its own list and, the first time, takes over rows left without a window. It
// does not open the query; the callers do that.
void TCommon::UseSendQueue(RecipientListQuery &query)
{
    query.SetConnectionName(ConnectionName());
    // Set at each call, even for a list already started, because a caller may have cleared it, as
    // OpenSmsSendForm does.
    query.SetSql(RecipientQueue::SelectSql(query.Kind(), CurrentUserId, query.ListId()));
    if (query.Started())
        return;
    // Rows no window holds join the first list used, so that nothing listed is lost: those an
    // older version queued, and those of this program's windows of the kind that are gone.
    const RecipientQueueKind kind = query.Kind();
    const qint64 list = query.ListId();
    const auto [first, last] = RecipientListQuery::ProgramLists(kind);
    // Both takeovers are added up so that the duplicates are removed once, after the last row has
    // come in: 2 rows without a list and 3 from a closed window give 5 and one removal.
    int taken = ExecSql(RecipientQueue::TakeUnlistedSql(kind, CurrentUserId, list)).numRowsAffected();
    // The lists still open are passed along so that their rows stay with their own windows.
    const QList<qint64> live = RecipientListQuery::LiveLists();
    taken += ExecSql(RecipientQueue::TakeListsSql(kind, CurrentUserId, list, first, last, live)).numRowsAffected();
    // What they hold may repeat a number: the list holds it once.
    if (taken > 0)
        ExecSql(RecipientQueue::DuplicateRemovalSql(Dialect(), kind, CurrentUserId, list));
    // Set last: if a statement above throws, the list does not count as started and the next call
    // repeats the takeover.
    query.SetStarted();
}

void TCommon::ShowSendQueue(RecipientListQuery &query)
{
    // The order matters: the old result is closed, the statement renewed, and only then is the
    // list read.
    query.Close();
    UseSendQueue(query);
    query.Open();
}

void TCommon::RecoverEndedSends()
{
    SendRecovery::TryRecoverEndedRuns(*this, CurrentUserId);
}

void TCommon::ClearSendQueue(const RecipientListQuery &query)
{
    // Comes before the delete, because afterwards the recovery would meet a list already emptied.
    // The query itself is not refreshed; a window showing it has to reopen it.
    RecoverEndedSends();
    ExecSql(RecipientQueue::ClearSql(query.Kind(), CurrentUserId, query.ListId()));
}

void TCommon::UpdateInboxCaption(InboxKind kind)
{
    QSqlQuery count = ExecSql(UnreadCountSql(kind, CurrentUserId));
    // A count without a row shows as 0 unread.
    const int unread = count.next() ? count.value(0).toInt() : 0;
    if (mainWindow_.SetInboxCaptions)
        mainWindow_.SetInboxCaptions(kind, UnreadCaptions(kind, unread));
}

void TCommon::UpdateSmsInboxCaption()
{
    UpdateInboxCaption(InboxKind::Sms);
}

void TCommon::UpdateMailInboxCaption()
{
    UpdateInboxCaption(InboxKind::Mail);
}

void TCommon::SetStatusText(const QString &text, int panel)
{
    // Without a main window that set this hook, the text is dropped quietly.
    if (mainWindow_.SetStatusText)
        mainWindow_.SetStatusText(text, panel);
}

void TCommon::LogContactOperation(const QString &contactName, qint64 contactId, int operation)
{
    // DateTime is also a type name in SQL Server; the brackets make it a column name, and SQLite
    // accepts them too.
    ExecSql(QStringLiteral("insert into UserAddrBookOpLog (UserId, LinkMan, LinkManId, OpType, [DateTime]) "
                           "values (?, ?, ?, ?, ?)"),
            {CurrentUserId, contactName, contactId, operation, QDateTime::currentDateTime()});
}

QString TCommon::MakeTempFileName(const QString &fileName)
{
    // The folder may have been removed while the program ran.
    DataFolder::MakeOwnerOnlyFolder(TempFolder);
    return FreeFileName(TempFolder, fileName);
}

QList<UserEntry> TCommon::UserEntries()
{
    // Read afresh: users added since the shared query opened are offered too, and its current
    // record stays where it is.
    QSqlQuery rows = ExecSql(UserInfo.Sql());
    // Looked up by name and once for the whole read, so the column order of the shared statement
    // does not matter.
    const int idField = rows.record().indexOf(QStringLiteral("UserId"));
    const int nameField = rows.record().indexOf(QStringLiteral("UserName"));
    QList<UserEntry> users;
    while (rows.next())
        users << UserEntry{rows.value(idField).toString(), rows.value(nameField).toString()};
    return users;
}

// Made at the first call and the same object from then on. TCommon owns it, so the reference must
// not be kept beyond TCommon's life.
ListSession &TCommon::ListSessionFor()
{
    if (!listSession_)
        listSession_ = std::make_unique<CommonListSession>(*this);
    return *listSession_;
}
