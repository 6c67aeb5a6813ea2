#pragma once
// TCommon: the shared data module every window leans on. One instance, reached through the
// global Common, created right after the login and destroyed last. It holds the one database
// connection, the shared queries, the logged-in user's state and the small shared routines.
// All members are used on the main thread, except ReadNoticeVersion/WriteNoticeVersion (any
// thread; they touch only save.dat) and CtiReplies (locked).

#include "core/CommonCtiReplies.h"
#include "core/CommonDataSet.h"
#include "core/CommonSqlError.h"
#include "core/Connection.h"
#include "core/SqlDialect.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <memory>

class TCommon : public QObject
{
    Q_OBJECT
public:
    // What the module needs from windows it must not include.
    struct Hooks
    {
        // Asked once for the administrator's password of a new embedded database when the
        // environment has none; the empty text cancels.
        std::function<QString()> AskAdminPassword;
        // The application's standard error box.
        std::function<void(const QString &)> ShowError;
        // The main window's settings command.
        std::function<void()> ShowSettings;
    };

    // Connects with the settings of server.dat. A failed connection is reported through
    // Hooks::ShowError and the module goes on without one (IsConnected() false).
    explicit TCommon(Hooks hooks = {}, QObject *parent = nullptr);
    ~TCommon() override;

    // Connection.
    bool IsConnected() const { return connection_ != nullptr; }
    // The message shown when the connection failed; empty when connected.
    const QString &ConnectionError() const { return connectionError_; }
    QSqlDatabase Database() const;
    QString ConnectionName() const;
    // Answers every backend difference; valid also without a connection (SQL Server then).
    const SqlDialect &Dialect() const;

    // Runs the statement; statements with rows come back positioned before the first.
    // Throws SqlError.
    QSqlQuery ExecSql(const QString &sql);
    // The same with '?' placeholders bound in order.
    QSqlQuery ExecSql(const QString &sql, const QVariantList &values);
    // A statement prepared once and run many times with new bound values (ExecPrepared).
    QSqlQuery PrepareSql(const QString &sql);
    static void ExecPrepared(QSqlQuery &query);

    void BindUserQueries();
    void LoadVisibleUsers();
    // Reopens the dataset and goes back to the record it stood on when that still exists.
    void ReopenDataSet(SqlDataSet &dataSet);
    // userInfo.LineId of the user; -1 when the user has no row.
    int UserLineId(const QString &userId);
    // Lines.ClientIP of the user's line; empty when there is no such line.
    QString UserLineClientIp(const QString &userId);
    // save.dat [Notify] Version: the newest online notice already shown.
    static int ReadNoticeVersion();
    static void WriteNoticeVersion(int version);
    void ShowSettings();

    // The logged-in user's state.
    QString CurrentUserId;
    bool IsAdmin = false;
    bool CanSms = false;
    bool CanFax = false;
    bool CanVoice = false;
    bool CanPhone = false;
    bool CanPlayRecordings = false;
    bool CanDeleteLogs = false;
    bool CanEmail = false;
    QString ServiceAccountId;
    QString ServiceAccountPassword;
    QString InteractiveAccountId;
    QString InteractiveAccountPassword;
    int AccountType = 0;
    // The database server's host; empty for the embedded database.
    QString DbHost;
    // Owner-only working folder in the data folder, deleted with its contents at destruction.
    QString TempFolder;
    // Today's timed reminders, "HH:mm=memo" entries; kept by the memo routines.
    QStringList TodayReminders;
    CtiReplyList CtiReplies;

    // Visibility lists: the current user, then the users granted in the matching userInfo
    // column, every entry already an SQL string literal.
    QStringList AddrBookUsers;
    QStringList OrdersUsers;
    QStringList WorkListUsers;
    QStringList ProduceUsers;
    QStringList KnowledgeUsers;
    QStringList RemindUsers;
    QStringList CallLogUsers;

    // Shared queries; the first thirteen are narrowed to the user by BindUserQueries.
    SqlDataSet RemindQue;
    SqlDataSet SendLogReceiver;
    SqlDataSet SendLog;
    SqlDataSet SMSReceiveQue;
    SqlDataSet CustomFieldQue;
    SqlDataSet CallLog;
    SqlDataSet FaxSendLog;
    SqlDataSet SmsAwait;
    SqlDataSet FaxSendLogRec;
    SqlDataSet VoiceSendLog;
    SqlDataSet VoiceSendLogRec;
    SqlDataSet AccountQue;
    SqlDataSet MailSet;
    SqlDataSet UserInfo;
    SqlDataSet NumTypeQue;
    SqlDataSet EmailReceiveQue;
    SqlDataSet UserOpLog;

    // Minute timer of the memo reminders.
    QTimer Timer1;

public slots:
    void Timer1Timer();

private:
    struct SharedQuery
    {
        SqlDataSet TCommon::*dataSet;
        const char *table;
        // Column compared with the user by BindUserQueries; nullptr for queries kept unbound.
        const char *userColumn;
        // Fields the grids do not show, comma-separated.
        const char *hiddenFields;
    };
    static const SharedQuery SharedQueries[];

    // A query on the connection; throws SqlError without one.
    QSqlQuery NewQuery() const;
    void DataModuleCreate();
    void DataModuleDestroy();
    void SetUpSharedQueries();
    static void SMSReceiveQueBeforeOpen(SqlDataSet &dataSet);
    static void CallLogBeforeOpen(SqlDataSet &dataSet);
    static void SmsAwaitBeforeOpen(SqlDataSet &dataSet);
    static void CustomFieldQueAfterOpen(SqlDataSet &dataSet);
    static bool HasOrderBy(const QString &sql);

    Hooks hooks_;
    std::unique_ptr<DatabaseConnection> connection_;
    QString connectionError_;
};

// The one instance; null before its creation and after its destruction.
extern TCommon *Common;

// A transaction on the module's connection, rolled back unless committed.
class SqlTransaction
{
public:
    explicit SqlTransaction(TCommon &common);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;
    // Throws SqlError when the commit fails (the transaction is then rolled back).
    void Commit();

private:
    QSqlDatabase database_;
    bool active_ = false;
};
