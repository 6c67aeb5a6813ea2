#pragma once
// The part the fax and voice composers share: the recipient queue with its typed numbers and
// counters, the balance, the database steps and the closing rules of a window that may be
// sending. Each composer builds its widgets into these members and keeps its own message.

#include "core/RecipientListQuery.h"
#include "core/RecipientQueue.h"
#include "media-messages/MediaSendLoop.h"

#include <QDialog>

#include <functional>
#include <optional>

class MediaGateway;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTableView;
class QToolBar;
class QVBoxLayout;
class SmsQueueModel;
class TCommon;

// The texts a composer's run shows, fax or voice.
struct MediaRunTexts
{
    QString sent;              // "传真发送成功"
    QString sendEnded;         // status after a run that sent something
    QString sendFailed;        // status after a run that sent nothing
    QString stopped;           // first line of the end box of a stopped run
    QString endedWithFailures; // first line of the end box after a refusal
    QString leftNumbers;       // the end box's word on the numbers still listed
    QString logFailed;         // a log write failed
    std::function<QString(int position, int maximum)> sendingStatus;
};

class TMediaSendForm : public QDialog
{
    Q_OBJECT
public:
    // The pending message this composer edits; -1 for a new one.
    qint64 PendingId = -1;
    bool Aborted = false;

    RecipientListQuery ADOQuery1; // the window's own recipient list
    QTableView *DBGridEh1 = nullptr;
    QListWidget *CheckListBox1 = nullptr; // typed numbers
    QLabel *Label2 = nullptr;             // "共n条"
    QLabel *Label9 = nullptr;             // "n条" selected
    QLabel *BalanceLabel = nullptr;
    QPushButton *Button3 = nullptr; // 保存为待发…
    QPushButton *BitBtn1 = nullptr; // 定时发送(&T)
    QPushButton *Button1 = nullptr; // 发送(&S)
    QPushButton *Button2 = nullptr; // 取消(&C)
    QStatusBar *StatusBar1 = nullptr;

    // value -999 recounts; else mode '+', '-' or '!' (set).
    void UpdateSelectedCount(int value, QChar mode = QLatin1Char('!'));
    int UpdateTotalCount();
    void ToggleCurrentRow();
    QString StatusText() const;
    void ClearNumbersClick(); // 清空号码
    void CancelClick();

protected:
    TMediaSendForm(QWidget *owner, TCommon &common, MediaGateway &gateway, RecipientQueueKind kind,
                   QString settingsFile);
    ~TMediaSendForm() override;

    // The composer's caption and size, and its borderless column holding the title band and a
    // tool bar of text buttons (the title above the bar or below it); the caller fills the bar.
    struct ComposerFrame
    {
        QVBoxLayout *layout;
        QToolBar *bar;
    };
    ComposerFrame BuildFrame(const QString &caption, const QSize &size, bool titleAboveBar);
    // The recipient panel over ADOQuery1: its caption, and the queue's number column.
    QWidget *BuildRecipientPanel(const QString &caption, const QString &numberField);
    // The splitter of the recipient panel and the message panel, its width kept under splitKey.
    QSplitter *BuildSplit(QWidget *messagePanel, const QString &splitKey, int defaultWidth);
    QStatusBar *BuildStatusBar();
    // The fax and voice composers' tool bar commands for numbers: typing them, 加入联系人 and
    // 清空号码.
    void AddNumberTools(QToolBar *bar, const QString &typeCaption, const std::function<void()> &type,
                        const std::function<void()> &contacts);
    // The fax and voice composers' body below the frame: the recipient panel beside the message
    // panel (made after it), the button row and the status bar.
    struct ComposerBody
    {
        QString recipientCaption;
        QString numberField;
        QString splitKey;
        int recipientWidth = 0;
        QString pendingCaption;
    };
    void BuildBody(QVBoxLayout *layout, const ComposerBody &body, const std::function<QWidget *()> &messagePanel,
                   const std::function<void()> &timedSend, const std::function<void()> &send);
    // "余额：" and the balance at the end of the composer's tool bar.
    void AddBalanceTo(QToolBar *bar);
    // 保存为待发… (its caption), 定时发送, 发送 and 取消 with their handlers.
    QHBoxLayout *BuildButtonRow(const QString &pendingCaption, const std::function<void()> &saveAsPending,
                                const std::function<void()> &timedSend, const std::function<void()> &send);
    // The contact picker: fill gets each pick's marked-only filter; a database error is told after
    // errorPrefix.
    void PickContactsInto(const std::function<void(const QString &markedFilter)> &fill, const QString &errorPrefix);
    // Opens the queue and shows the balance once the widgets exist.
    void StartQueue();

    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual void Inform(const QString &text);
    // What the window's close could not do, told in the close's one box once it went.
    virtual void InformAfterClose(const QString &text);
    // A text with numbers shown in a scrolling list (Inform alone when numbers is empty).
    virtual void InformNumbers(const QString &text, const QString &numbers);
    virtual bool AskRetry(const QString &question);
    virtual std::optional<QString> ChooseSchedule();
    // The numbers a send includes that a run cut short may have sent: true sends them again.
    virtual bool AskSendHeld(const HeldNumbers &held);
    // What the user has not yet seen of runs cut short.
    virtual void ShowSendNotices();

    // At every send, before its checks (an empty list included): runs cut short are finished
    // and told.
    void RecoverBeforeSend();
    // The held numbers among the recipients are named and asked about, whatever the message;
    // without a yes they leave the recipients, and their holds end with the send's end; with a yes
    // they leave their holds as the run writes them ahead (held). False when nothing is left to
    // send (those holds end then) or the question could not be put (a database failure); either
    // is told.
    bool LeaveOutHeld(QList<MediaRecipient> &recipients, SendHolds::Answer &held);
    // The send log table and the kind's caption, as recovery names them.
    QString SendLogTable() const;
    QString SendCaption() const;

    // A send the checks let through: timed asks the schedule first (a cancel ends it there); the
    // abort flag is cleared and send runs with the schedule (empty for now).
    void StartSend(bool timed, const std::function<void(const QString &schedule)> &send);
    // The job's recipients as gather gives them (it throws SqlError), its schedule and the
    // pending message it replaces. False when none could be gathered: the failure or
    // noRecipient is told.
    bool GatherJob(MediaSendJob &job, const std::function<QList<MediaRecipient>()> &gather, const QString &noRecipient,
                   const QString &schedule);
    // The send of the job (less the held numbers the user does not send again, which are told)
    // with the buttons off, under a progress window, and its end: status, balance and log window,
    // the end box, and the pending message it replaced or keeps.
    void RunSend(MediaSendJob job, const MediaRunTexts &texts);
    // What RunSend asks of the composer that uses it: the ticked recipients still listed, the
    // message emptied after a clean run, the pending message replaced by the sent one (both throw
    // SqlError), save as pending, and the log window reloaded.
    virtual QList<MediaRecipient> RecipientsLeft() const { return {}; }
    virtual void ClearSentMessage() {}
    virtual void DeletePendingMessage() {}
    virtual void SaveAsPending() {}
    virtual void ReloadLogWindow() {}

    bool DatabaseStep(const QString &prefix, const std::function<void()> &work);
    void OpenQueue();
    // The typed numbers the counters and the send take (a composer may type them elsewhere).
    virtual QStringList TypedNumbers(bool tickedOnly) const;
    void ShowBalance(int decimals);
    // After a send: the account row read again (the service lowered the balance), then shown.
    void RefreshShownBalance(int decimals);
    // Empties the queue once, however the window closes.
    void FormClose();

    TCommon &common_;
    MediaGateway &gateway_;
    QLabel *status_ = nullptr;

private:
    void AfterSend(const MediaSendOutcome &outcome, const MediaRunTexts &texts);

    RecipientQueueKind kind_;
    HeldNumbers heldLeftOut_; // of the send being gathered
    QString settingsFile_;
    QString splitKey_;
    SmsQueueModel *queueModel_ = nullptr;
    QSplitter *split_ = nullptr;
    QWidget *recipientPanel_ = nullptr;
    int selected_ = 0;
    bool closed_ = false;
};
