/*
 * Opens the program's database connection and keeps what depends on it: the shared datasets, the
 * current user's visibility lists and the helpers that run SQL. The constructor gives the datasets
 * their SQL and then connects; when that fails the object still exists, and running a statement
 * throws SqlError. Once CurrentUserId is set, BindUserQueries and LoadVisibleUsers fit the data to
 * that user. Handlers around a dataset's opening add its sort order and display settings.
 * SqlTransaction wraps a transaction on the same connection and rolls it back when it is destroyed
 * without Commit.
 */
#include "core/Common.h"

#include "core/DataFolder.h"
#include "core/RunMarker.h"
#include "core/ListSession.h"
#include "core/IniFileRM.h"
#include "core/SqlLiteral.h"
#include "core/StatementCache.h"
#include "core/Stringex.h"
#include "core/Utils.h"

#include <QSqlError>

#include <utility>

TCommon *Common = nullptr;

namespace {

// In milliseconds: one tick a minute.
constexpr int ReminderTimerInterval = 60000;

// The userInfo columns of the seven visibility lists, in list order.
const char *const VisibilityColumns[] = {"AddrBookUserId", "OrdersUserId", "WorkListUserId", "ProduceUserId",
                                         "KnowlgUserId",   "RemindUserId", "CallLogUserId"};

} // namespace

// Each row names the dataset, its table, the column BindUserQueries filters by (nullptr leaves the
// table unfiltered) and the fields to hide, separated by commas.
const TCommon::SharedQuery TCommon::SharedQueries[] = {
    {&TCommon::RemindQue, "Remind", "userId", ""},
    {&TCommon::SendLogReceiver, "SendLogNumbers", "userId", "编号,短信编号,UserId"},
    {&TCommon::SendLog, "smssendlog", "userId", "UserId"},
    {&TCommon::SMSReceiveQue, "smsreceive", "userId", "UserId"},
    {&TCommon::CustomFieldQue, "AddField", "userId", ""},
    {&TCommon::CallLog, "CallLog", "userid", ""},
    {&TCommon::FaxSendLog, "faxsendlog", "userId", "UserId"},
    {&TCommon::SmsAwait, "smsoutbox", "userId", "UserId"},
    {&TCommon::FaxSendLogRec, "FaxSendLogNumbers", "userId", "ID,UserId"},
    {&TCommon::VoiceSendLog, "voicesendlog", "userId", "UserId"},
    {&TCommon::VoiceSendLogRec, "voiceSendLogNumbers", "userId", "ID,UserId"},
    {&TCommon::AccountQue, "account", "userid", ""},
    {&TCommon::MailSet, "EMailSet", "userId", ""},
    {&TCommon::UserInfo, "userInfo", nullptr, ""},
    {&TCommon::NumTypeQue, "NumType", nullptr, ""},
    {&TCommon::EmailReceiveQue, "emailreceive", nullptr, ""},
    {&TCommon::UserOpLog, "UserAddrBookOpLog", nullptr, ""},
};

TCommon::TCommon(Hooks hooks, QObject *parent) : QObject(parent), hooks_(std::move(hooks))
{
    Common = this;
    TempFolder = DataFolder::FilePath(QStringLiteral("temp"));
    DataFolder::MakeOwnerOnlyFolder(TempFolder);
    // Must come before DataModuleCreate, which opens UserInfo with the SQL set here.
    SetUpSharedQueries();
    Timer1.setInterval(ReminderTimerInterval);
    connect(&Timer1, &QTimer::timeout, this, &TCommon::Timer1Timer);
    Timer1.start();
    DataModuleCreate();
}

TCommon::~TCommon()
{
    DataModuleDestroy();
    // Another TCommon created later may have taken the pointer over; it is then left alone.
    if (Common == this)
        Common = nullptr;
}

void TCommon::SetUpSharedQueries()
{
    for (const SharedQuery &shared : SharedQueries) {
        SqlDataSet &dataSet = this->*shared.dataSet;
        // Selects the whole table for now; BindUserQueries narrows the datasets that have a user
        // column.
        dataSet.SetSql(QStringLiteral("select * from ") + QLatin1String(shared.table));
        for (const QString &field : QString::fromUtf8(shared.hiddenFields).split(QLatin1Char(','), Qt::SkipEmptyParts))
            dataSet.SetFieldHidden(field, true);
    }
    SMSReceiveQue.BeforeOpen = &TCommon::SMSReceiveQueBeforeOpen;
    CallLog.BeforeOpen = &TCommon::CallLogBeforeOpen;
    SmsAwait.BeforeOpen = &TCommon::SmsAwaitBeforeOpen;
    CustomFieldQue.AfterOpen = &TCommon::CustomFieldQueAfterOpen;
}

// A failed connection does not throw: its reason is kept in connectionError_ and shown at the end,
// if a hook for that is set. UserInfo can be opened here because its query does not depend on the
// current user.
void TCommon::DataModuleCreate()
{
    const ConnectionSettings settings = ConnectionSettings::ReadDefault();
    DbHost = settings.IsEmbedded() ? QString() : settings.host;
    QString reason;
    connection_ = DatabaseConnection::Open(settings, hooks_.AskAdminPassword, &reason);
    if (!connection_)
        connectionError_ = ConnectionFailureText(reason);
    for (const SharedQuery &shared : SharedQueries)
        (this->*shared.dataSet).SetConnectionName(ConnectionName());
    try {
        if (connection_) {
            UseDatabaseIdentity();
            UserInfo.Open();
        }
    } catch (const SqlError &error) {
        connectionError_ = error.Text();
    }
    if (!connectionError_.isEmpty() && hooks_.ShowError)
        hooks_.ShowError(connectionError_);
}

void TCommon::UseDatabaseIdentity()
{
    QString identity;
    try {
        // An aggregate without grouping gives one row even for an empty table; its NULL reads as
        // an empty identity, the same as when the table is missing.
        QSqlQuery row = ExecSql(QStringLiteral("select min(DatabaseId) from DatabaseIdentity"));
        if (row.next())
            identity = row.value(0).toString();
    } catch (const SqlError &) {
        // A database without the table (not upgraded by this program) keeps the shared folder.
    }
    RunMarker::UseDatabase(identity);
}

void TCommon::DataModuleDestroy()
{
    Timer1.stop();
    // Every dataset lets go of its statement before the connection goes.
    for (const SharedQuery &shared : SharedQueries)
        (this->*shared.dataSet).Close();
    connection_.reset();
    CtiReplies.Clear();
    TodayReminders.Clear();
    DeleteOwnFolderTree(TempFolder);
}

QSqlDatabase TCommon::Database() const
{
    return connection_ ? connection_->Database() : QSqlDatabase();
}

QString TCommon::ConnectionName() const
{
    return connection_ ? connection_->Database().connectionName() : QString();
}

const SqlDialect &TCommon::Dialect() const
{
    // Stands in while there is no connection, so callers can ask for a dialect without checking
    // first.
    static const SqlServerDialect unconnected;
    return connection_ ? connection_->Dialect() : static_cast<const SqlDialect &>(unconnected);
}

QSqlQuery TCommon::ExecSql(const QString &sql)
{
    // Run directly, not prepared: the statement may be DDL or a batch the server will not prepare.
    QSqlQuery query = NewQuery();
    if (!query.exec(sql))
        throw SqlError(query.lastError(), sql);
    return query;
}

QSqlQuery TCommon::ExecSql(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = PrepareSql(sql);
    // Values go to the placeholders by position, so the list must follow their order in the
    // statement.
    for (const QVariant &value : values)
        query.addBindValue(Dialect().BindValue(value));
    ExecPrepared(query);
    return query;
}

QSqlQuery TCommon::NewQuery() const
{
    // Gives the missing connection its own message, in the same exception type as a refused
    // statement.
    if (!connection_)
        throw SqlError(QStringLiteral("数据库未连接"));
    return QSqlQuery(connection_->Database());
}

QSqlQuery TCommon::PrepareSql(const QString &sql)
{
    QSqlQuery query = NewQuery();
    if (!query.prepare(sql))
        throw SqlError(query.lastError(), sql);
    return query;
}

void TCommon::ExecPrepared(QSqlQuery &query)
{
    if (!query.exec())
        throw SqlError(query.lastError(), query.lastQuery());
}

std::unique_ptr<BoundStatement> TCommon::PrepareBound(const QString &sql)
{
    if (!connection_)
        throw SqlError(QStringLiteral("数据库未连接"));
    return Dialect().Prepare(connection_->Database(), sql);
}

// Writes the user's id into the SQL text itself, so it has to run again whenever CurrentUserId
// changes. Replacing the text also drops an "order by" added at an earlier opening; the BeforeOpen
// handlers add it again at the next one.
void TCommon::BindUserQueries()
{
    const QString user = SqlLiteral::Text(CurrentUserId);
    for (const SharedQuery &shared : SharedQueries) {
        if (shared.userColumn) {
            (this->*shared.dataSet).SetSql(QStringLiteral("select * from ") + QLatin1String(shared.table)
                                           + QStringLiteral(" where ") + QLatin1String(shared.userColumn)
                                           + QLatin1Char('=') + user);
        }
    }
}

void TCommon::LoadVisibleUsers()
{
    // Paired by index with VisibilityColumns: a new list needs its place in both arrays and a
    // higher count in the loop below.
    QStringList *const lists[] = {&AddrBookUsers, &OrdersUsers,  &WorkListUsers, &ProduceUsers,
                                  &KnowledgeUsers, &RemindUsers, &CallLogUsers};
    QSqlQuery row = ExecSql(QStringLiteral("select * from userInfo where  userId=") + SqlLiteral::Text(CurrentUserId));
    const bool found = row.next();
    for (int i = 0; i < 7; ++i) {
        QStringList users{CurrentUserId};
        SplitText(found ? row.value(QLatin1String(VisibilityColumns[i])).toString() : QString(), QStringLiteral(","),
                  users);
        // The ids are kept as SQL literals, ready to be put into a statement's text.
        for (QString &user : users)
            user = SqlLiteral::Text(user);
        *lists[i] = users;
    }
}

// Reads the data again and goes back to the same record number, not the same record: rows added or
// removed before it shift what stands there. From record 5, a reopening that finds 4 rows leaves
// the position where Open put it.
void TCommon::ReopenDataSet(SqlDataSet &dataSet)
{
    if (!dataSet.IsOpen()) {
        dataSet.Open();
        return;
    }
    const int recNo = dataSet.RecNo();
    dataSet.Close();
    dataSet.Open();
    if (recNo > 0 && recNo <= dataSet.RecordCount())
        dataSet.SetRecNo(recNo);
}

int TCommon::UserLineId(const QString &userId)
{
    QSqlQuery row = ExecSql(QStringLiteral("select LineId from userInfo where userId=") + SqlLiteral::Text(userId));
    // -1 means there is no such user; a user whose LineId is NULL gives 0.
    return row.next() ? row.value(0).toInt() : -1;
}

QString TCommon::UserLineClientIp(const QString &userId)
{
    // The -1 of an unknown user is looked up like any other id; when no line has it, the result is
    // an empty text.
    const int lineId = UserLineId(userId);
    QSqlQuery row = ExecSql(QStringLiteral("select ClientIP from Lines where Id=") + SqlLiteral::Number(qint64(lineId)));
    return row.next() ? row.value(0).toString() : QString();
}

int TCommon::ReadNoticeVersion()
{
    const TIniFileRM ini(DataFolder::FilePath(QStringLiteral("save.dat")));
    return ini.ReadInteger(QStringLiteral("Notify"), QStringLiteral("Version"), 0);
}

void TCommon::WriteNoticeVersion(int version)
{
    TIniFileRM ini(DataFolder::FilePath(QStringLiteral("save.dat")));
    ini.WriteInteger(QStringLiteral("Notify"), QStringLiteral("Version"), version);
}

void TCommon::ShowSettings()
{
    if (hooks_.ShowSettings)
        hooks_.ShowSettings();
}

// Searches the whole text, so an "order by" inside a subquery counts as well.
bool TCommon::HasOrderBy(const QString &sql)
{
    return sql.contains(QLatin1String("order by"), Qt::CaseInsensitive);
}

// The order becomes part of the dataset's own text, so the next opening finds it there and does
// not add it twice.
void TCommon::SMSReceiveQueBeforeOpen(SqlDataSet &dataSet)
{
    if (!HasOrderBy(dataSet.Sql()))
        dataSet.SetSql(dataSet.Sql() + QStringLiteral("\norder by 编号 DESC"));
}

void TCommon::CallLogBeforeOpen(SqlDataSet &dataSet)
{
    if (!HasOrderBy(dataSet.Sql()))
        dataSet.SetSql(dataSet.Sql() + QStringLiteral("\norder by [StartTime] DESC"));
}

// The empty order matters too: it clears one set at an earlier opening, before the statement got
// an order of its own.
void TCommon::SmsAwaitBeforeOpen(SqlDataSet &dataSet)
{
    // Sorted by the reader when the statement has no order of its own; the text stays as it is.
    dataSet.SetClientOrder(HasOrderBy(dataSet.Sql()) ? QString() : QStringLiteral("编号 DESC"));
}

void TCommon::CustomFieldQueAfterOpen(SqlDataSet &dataSet)
{
    dataSet.SetFieldHidden(QStringLiteral("编号"), true);
    dataSet.SetFieldHidden(QStringLiteral("UserId"), true);
    const QSqlRecord fields = dataSet.record();
    // Starts at 1, so the first column keeps its width.
    for (int i = 1; i < fields.count(); ++i)
        dataSet.SetDisplayWidth(fields.fieldName(i), 20);
}

SqlTransaction::SqlTransaction(TCommon &common, Kind kind, StatementCache &statements) : SqlTransaction(common, kind, &statements) {}

SqlTransaction::SqlTransaction(TCommon &common, Kind kind) : SqlTransaction(common, kind, nullptr) {}

// A durable transaction first switches the connection to synced commits, if the dialect has a
// statement for that. Every kind but ReadThenWrite then asks the dialect for its own begin
// statement; without one, the driver's transaction() is used.
SqlTransaction::SqlTransaction(TCommon &common, Kind kind, StatementCache *statements) : database_(common.Database())
{
    if (kind == Durable) {
        // Set outside the transaction: the connection's commits sync until EndSyncedCommits.
        const QString synced = common.Dialect().SyncedCommits(true);
        if (!synced.isEmpty()) {
            QSqlQuery query(database_);
            if (!query.exec(synced))
                throw SqlError(query.lastError(), synced);
            // Set only after the switch succeeded, so EndSyncedCommits has something to undo only
            // when there is something to undo.
            usualCommits_ = common.Dialect().SyncedCommits(false);
        }
    }
    const QString begin = kind != ReadThenWrite ? common.Dialect().BeginWriteTransaction() : QString();
    try {
        if (begin.isEmpty()) {
            if (!database_.transaction())
                throw SqlError(database_.lastError(), QStringLiteral("begin transaction"));
        } else if (statements) {
            statements->Exec(begin, {});
            // Remembered only when the cache ran the begin, so that Commit sends its COMMIT the
            // same way.
            statements_ = statements;
        } else {
            QSqlQuery query(database_);
            if (!query.exec(begin))
                throw SqlError(query.lastError(), begin);
        }
    } catch (const SqlError &) {
        // The destructor does not run for an object whose constructor throws, so the commit
        // setting has to be put back here.
        EndSyncedCommits();
        throw;
    }
    active_ = true;
}

SqlTransaction::~SqlTransaction()
{
    // Reached with active_ still set when Commit was never called, for example when an exception
    // left the scope.
    if (active_)
        database_.rollback();
    EndSyncedCommits();
}

// The stored statement is taken out as it is run, so the destructor's call after a Commit does
// nothing.
void SqlTransaction::EndSyncedCommits()
{
    if (usualCommits_.isEmpty())
        return;
    QSqlQuery query(database_);
    // A failure leaves later commits synced: slower, never less safe.
    query.exec(std::exchange(usualCommits_, QString()));
}

void SqlTransaction::Commit()
{
    // Cleared before the attempt, because a failed commit rolls back right here and the destructor
    // must not do so again.
    active_ = false;
    if (statements_) {
        try {
            statements_->Exec(QStringLiteral("COMMIT"), {});
        } catch (const SqlError &) {
            database_.rollback();
            EndSyncedCommits();
            throw;
        }
        EndSyncedCommits();
        return;
    }
    if (!database_.commit()) {
        // Read before the rollback, which may replace the connection's last error.
        const QSqlError error = database_.lastError();
        database_.rollback();
        EndSyncedCommits();
        throw SqlError(error, QStringLiteral("commit"));
    }
    EndSyncedCommits();
}
