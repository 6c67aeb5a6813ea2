#pragma once
// "传真发送": one document faxed to the user's recipient queue and typed fax numbers, now or at a
// chosen time, or kept as a pending fax. Shown modally by its openers. The send run lives in
// MediaSendLoop, the log in MediaSendLog, the rules in FaxComposition; this class holds the
// widgets and their handlers.

#include "core/CommonDataSet.h"
#include "media-messages/MediaSendLog.h"
#include "media-messages/MediaSendLoop.h"

#include <QDialog>

#include <optional>

class MediaGateway;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTableView;
class QTreeWidget;
class SmsQueueModel;
class TCommon;

class TFaxSendForm : public QDialog
{
    Q_OBJECT
public:
    TFaxSendForm(QWidget *owner, TCommon &common, MediaGateway &gateway, QString settingsFile = QString());
    ~TFaxSendForm() override;

    // The pending fax this composer edits; -1 for a new fax.
    qint64 PendingId = -1;
    bool Aborted = false;

    SqlDataSet ADOQuery1; // the recipient queue
    QTableView *DBGridEh1 = nullptr;
    QListWidget *CheckListBox1 = nullptr; // typed numbers
    QLabel *Label2 = nullptr;             // "共n条"
    QLabel *Label9 = nullptr;             // "n条" selected
    QLineEdit *Edit1 = nullptr;           // title
    QLineEdit *Edit2 = nullptr;           // sender
    QLineEdit *Edit3 = nullptr;           // receiver
    QPlainTextEdit *RichEdit1 = nullptr;  // brief content
    QTreeWidget *ListView1 = nullptr;     // the document: name, path, size
    QLabel *BalanceLabel = nullptr;
    QPushButton *Button3 = nullptr; // 保存为待发传真
    QPushButton *BitBtn1 = nullptr; // 定时发送(&T)
    QPushButton *Button1 = nullptr; // 发送(&S)
    QPushButton *Button2 = nullptr; // 取消(&C)
    QStatusBar *StatusBar1 = nullptr;

    // Numbers of a comma text into the recipients; -1 for an empty text, else the count taken.
    int AddNumbersToQueue(const QString &numbers, bool check, bool showProgress);
    // value -999 recounts; else mode '+', '-' or '!' (set).
    void UpdateSelectedCount(int value, QChar mode = QLatin1Char('!'));
    int UpdateTotalCount();
    void ToggleCurrentRow();
    // A document chosen by the user: checked first (one at most, 500K at most).
    void AddDocument(const QString &path);
    // A document of a logged fax, as it was logged.
    void AddDocumentItem(const QString &path, qint64 size);
    QStringList DocumentPaths() const;
    void SendMessages(const QString &schedule);
    void SaveAsPending();
    QString StatusText() const;

    // Handlers.
    void TypeNumbersClick();  // 输入传真号码
    void AddContactsClick();  // 加入联系人
    void ClearNumbersClick(); // 清空号码
    void AddDocumentClick();  // 加入传真文档
    void SendClick();
    void TimedSendClick();
    void CancelClick();
    void OpenSelectedDocument();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Dialogs; tests answer them.
    virtual void Inform(const QString &text);
    virtual bool AskRetry(const QString &question);
    virtual QString AskNumbers();
    virtual QString ChooseDocumentFile();
    virtual std::optional<QString> ChooseSchedule();

private:
    void BuildControls();
    QWidget *BuildRecipientPanel();
    QWidget *BuildMessagePanel();
    void ShowDocumentMenu(const QPoint &position);
    void ShowDocuments();
    bool DatabaseStep(const QString &prefix, const std::function<void()> &work);
    void OpenQueue();
    bool CheckSendable();
    QStringList TypedNumbers(bool tickedOnly) const;
    // The ticked grid rows, then the ticked typed numbers. Throws SqlError.
    QList<MediaRecipient> TickedRecipients() const;
    MediaSendOutcome RunSendLoop(const MediaSendJob &job);
    void AfterSend(const MediaSendOutcome &outcome);
    void ReloadLogWindow();
    void ShowBalance(int decimals);
    void FormClose();

    TCommon &common_;
    MediaGateway &gateway_;
    QString settingsFile_;
    SmsQueueModel *queueModel_ = nullptr;
    QSplitter *split_ = nullptr;
    QWidget *recipientPanel_ = nullptr;
    QLabel *status_ = nullptr;
    int selected_ = 0;
    bool closed_ = false;
};
