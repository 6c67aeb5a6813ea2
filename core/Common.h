#pragma once
// TCommon: the shared data module every window leans on. One instance, reached through the
// global Common, created right after the login and destroyed last. It holds the one database
// connection, the shared queries, the logged-in user's state and the small shared routines.
// All members are used on the main thread, except ReadNoticeVersion/WriteNoticeVersion (any
// thread; they touch only save.dat) and CtiReplies (locked).

#include "core/CommonCtiReplies.h"
#include "core/CommonDataSet.h"
#include "core/BoundStatement.h"
#include "core/CommonSqlError.h"
#include "core/Connection.h"
#include "core/InboxCaptions.h"
#include "core/NoticeTexts.h"
#include "core/RecipientListQuery.h"
#include "core/RecipientQueue.h"
#include "core/ReminderSchedule.h"
#include "core/SqlDialect.h"
#include "core/UserEntry.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <memory>

class ListSession;
class SendWindow;
class StatementCache;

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
        // A message box with the caption (the application title when empty); unset: the
        // standard information box.
        std::function<void(const QString &caption, const QString &text)> ShowMessage;
    };

    // What the module needs of the main window, set by it once it exists and cleared when it
    // goes; until then the status texts and captions go nowhere.
    struct MainWindowHooks
    {
        // Text of status-bar panel 0 to 3, repainted at once.
        std::function<void(const QString &text, int panel)> SetStatusText;
        // The navigation captions of the SMS or mail group and its inbox item.
        std::function<void(InboxKind kind, const InboxCaptions &captions)> SetInboxCaptions;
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
    // The same for writes of many rows: the backend's leanest way to bind (SqlDialect::Prepare).
    std::unique_ptr<BoundStatement> PrepareBound(const QString &sql);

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
    void SetMainWindowHooks(MainWindowHooks hooks) { mainWindow_ = std::move(hooks); }
    // The module as the session of the query form and the list windows.
    ListSession &ListSessionFor();

    // Number checks and number classes, the same rules for every window.
    static bool IsMobileNumber(const QString &text);
    static bool IsPhoneNumber(const QString &text);
    static bool IsFaxNumber(const QString &text);
    static bool IsEmailAddress(const QString &text);
    static void DigitKeyFilter(QObject *sender, QChar &key);
    // At most one look-up in NumTypeDef.
    int NumberTypeOf(const QString &number);
    // Recomputes 号码类型编号 of the current user's contacts.
    void ReclassifyNumbers();

    // Recipient queues: each send window has a list of its own in the user's queue (query, see
    // RecipientListQuery), and these touch that list only. Fills add the matching contacts'
    // numbers (or addresses) to the list without duplicates, then query shows the list.
    // condition: a where clause on addrbook or empty. A voice number field other than 1 to 4 does
    // nothing.
    void FillSmsSendQueue(RecipientListQuery &query, const QString &condition);
    void FillFaxSendQueue(RecipientListQuery &query, const QString &condition);
    void FillVoiceSendQueue(RecipientListQuery &query, const QString &condition, int numberField);
    void FillEmailSendQueue(RecipientListQuery &query, const QString &condition);
    // Sets query to the list's select (not opened). A list's first use takes the user's rows no
    // window holds, so that nothing listed is lost: those an older version queued without a list,
    // and those of this program's windows of its kind that are gone (the program was killed, or
    // the close could not empty the list).
    void UseSendQueue(RecipientListQuery &query);
    // The same, the list opened afresh.
    void ShowSendQueue(RecipientListQuery &query);
    // Empties the list but for the rows a run still going has marked. Fills, clears and the send
    // openers first finish the runs that ended without finishing (SendRecovery), so that nothing
    // they may have sent is lost from the user's sight or sent again unasked.
    void ClearSendQueue(const RecipientListQuery &query);
    void RecoverEndedSends();

    // Openers of windows that other subsystems register in WindowOpeners; an unregistered
    // window is reported to the user. fromContacts 1 fills the queue from the marked contacts
    // of the condition.
    bool OpenSmsSendForm(int mode, int fromContacts, const QString &condition, const QString &content,
                         const QString &logNote);
    void OpenFaxSendForm(int fromContacts, const QString &condition);
    void OpenVoiceSendForm(int fromContacts, const QString &condition, int numberField);
    void OpenEmailSendForm(int fromContacts, const QString &condition);
    void QuickDial(const QString &number, bool dialNow);
    QString PickPhrase(bool pickerMode);
    QString PickFromSendLog(int &kind);
    int ChoosePhoneField();
    QString PickVoice(int mode);
    void PlayVoiceFile(const QString &path, const QString &label);
    // The contact editor's modal result; -1 when there is no such contact.
    int ShowContact(qint64 contactId);
    void ShowMailSettings();
    void ShowCustomFields();

    // The rows of userInfo in the shared query's order.
    QList<UserEntry> UserEntries();
    // The user picker over UserEntries; the chosen id, empty when cancelled.
    QString SelectUser(const QString &prompt, const QString &userId);

    // Shared dialogs (see NoticeForm.h, MyMessageForm.h, InputBoxForm.h).
    static void ShowNotice(int kind, const QString &title, const QString &text, int seconds,
                           NoticeClickHandler onTextClick = {}, const NoticeTexts *texts = nullptr);
    static void ShowNewNotice(const QString &title, const QString &text, int seconds,
                              NoticeClickHandler onTextClick = {}, const NoticeTexts *texts = nullptr);
    static void ShowTimedNotice(const QString &title, const QString &text, int seconds);
    static int AskWithButtons(const QString &caption, const QString &text, const QString &buttonList);
    static QString InputText(const QString &caption, const QString &prompt, const QString &initial);

    // Counters and small services.
    void UpdateSmsInboxCaption();
    void UpdateMailInboxCaption();
    void SetStatusText(const QString &text, int panel = 0);
    // operation: 0 added, 1 edited, 2 deleted.
    void LogContactOperation(const QString &contactName, qint64 contactId, int operation);
    // A free name for a working file in the owner-only TempFolder; the file is not created.
    QString MakeTempFileName(const QString &fileName);
    // Opens a document or an http(s) link with the desktop's program; refuses programs,
    // scripts and launchers and says so ("打开错误").
    void ShellOpenFile(const QString &path);

    // Memos. WeekdayName: 1 "星期日" ... 7 "星期六", else "".
    static QString WeekdayName(int weekday);
    // Rebuilds today's timed memos from the minute the timer has reached (a first list: from now);
    // false on a database error, which keeps the list.
    bool LoadTodayReminders();
    // The memo editor on the dataset's current row, modally; true when it closed with OK.
    bool EditReminder(SqlDataSet &dataSet);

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
    // Today's timed memos still to pop up; kept by the memo routines.
    ReminderSchedule TodayReminders;
    // The clock of the memo reminders.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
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

signals:
    // Memos were saved, deleted or handed over; the open memo views reload.
    void MemosChanged();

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
    // Run markers belong to the database this module is connected to.
    void UseDatabaseIdentity();
    void DataModuleDestroy();
    void SetUpSharedQueries();
    static void SMSReceiveQueBeforeOpen(SqlDataSet &dataSet);
    static void CallLogBeforeOpen(SqlDataSet &dataSet);
    static void SmsAwaitBeforeOpen(SqlDataSet &dataSet);
    static void CustomFieldQueAfterOpen(SqlDataSet &dataSet);
    static bool HasOrderBy(const QString &sql);
    void FillQueue(RecipientListQuery &query, RecipientQueueKind kind, const QString &condition,
                   const QString &sourceColumn = QString());
    void UpdateInboxCaption(InboxKind kind);
    // The day's timed memos of the user from the given time on; false on a database error.
    bool RebuildReminders(const QDate &day, const QTime &from);
    void PopUpMemo(int memoId, const QString &title, const QString &text);
    void ShowMessage(const QString &text, const QString &caption = QString());
    // The fax and voice openers: the window's queue filled from the marked contacts when asked,
    // then the modal run; true when it closed with OK.
    using QueueFill = std::function<void(RecipientListQuery &queue, const QString &markedCondition)>;
    bool RunSendWindow(std::unique_ptr<SendWindow> window, int fromContacts, const QString &condition,
                       const QueueFill &fill);

    Hooks hooks_;
    MainWindowHooks mainWindow_;
    std::unique_ptr<ListSession> listSession_;
    std::unique_ptr<DatabaseConnection> connection_;
    QString connectionError_;
};

// The one instance; null before its creation and after its destruction.
extern TCommon *Common;

// A transaction on the module's connection, rolled back unless committed.
class SqlTransaction
{
public:
    // Write: the transaction takes the database's write lock when it begins (SQLite's
    // "BEGIN IMMEDIATE"), so a writer of another program is waited for (the busy timeout) instead
    // of failing the first write of a transaction that has already read.
    // Durable: Write, and Commit returns only once the commit is on the disk (a send run's
    // write-ahead before its paid call: a power cut must not take it back). One sync per commit.
    enum Kind { ReadThenWrite, Write, Durable };
    explicit SqlTransaction(TCommon &common, Kind kind = ReadThenWrite);
    // The same, its begin and commit kept prepared in statements (a loop of transactions).
    SqlTransaction(TCommon &common, Kind kind, StatementCache &statements);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;
    // Throws SqlError when the commit fails (the transaction is then rolled back).
    void Commit();

private:
    SqlTransaction(TCommon &common, Kind kind, StatementCache *statements);
    // A durable transaction gives the connection its usual commits back when it ends.
    void EndSyncedCommits();

    QSqlDatabase database_;
    bool active_ = false;
    QString usualCommits_;
    // Set when the transaction began through a statement of this cache.
    StatementCache *statements_ = nullptr;
};
