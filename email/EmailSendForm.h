#pragma once
// "邮件发送窗口": the modal mail composer. Recipients (the user's EmailSendQueue rows and typed
// addresses), subject, HTML body with a source view, attachments and priority; sends through
// MailSendJob, saves pending mails, uploads the body as a template. The logic lives in the
// widget-free classes it calls.

#include "core/RecipientListQuery.h"
#include "email/MailSendRun.h"

#include <QDialog>

class EmailQueueModel;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class TCommon;
class TKSEditX;
class TProgressForm;

class TEmailSendForm : public QDialog
{
    Q_OBJECT
public:
    TEmailSendForm(QWidget *owner, TCommon &common, qint64 logId = -1);
    ~TEmailSendForm() override;

    // -1 for a new mail, else the pending mail edited here.
    qint64 LogId = -1;

    // The kept addresses; -1 for an empty text.
    int LoadAddresses(const QString &text, bool check, bool showProgress);
    int UpdateTotalCount();
    // "+" adds, "-" subtracts, anything else sets; -999 recounts from the data.
    void UpdateSelectedCount(int n, QChar mode);
    void AddAttachments(const QStringList &paths);
    void ReloadQueue();

    RecipientListQuery ADOQuery1;
    QTableView *DBGridEh1 = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QLabel *TotalLabel = nullptr;
    QLabel *SelectedLabel = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *InsertVariableButton = nullptr;
    QTabWidget *PageControl1 = nullptr;
    TKSEditX *KSEditX1 = nullptr;
    QPlainTextEdit *RichEdit1 = nullptr;
    QListWidget *ListView1 = nullptr;
    QComboBox *PriorityCombo = nullptr;
    QAction *PersonalisedAction = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QLabel *StatusPanel1 = nullptr;
    QLabel *StatusPanel2 = nullptr;

    static inline const QString EmptyListText = QStringLiteral("发送列表为空，无法发送");
    static inline const QString NoMailboxText = QStringLiteral("邮箱还没设置，请先设置");
    static inline const QString EmptyBodyText = QStringLiteral("请先输入邮件内容");
    static inline const QString NoValidRecipientText = QStringLiteral("发送列表为空，请先添加要发送的邮箱地址。");
    static inline const QString UnreadablePicturesText =
        QStringLiteral("以下图片无法读取，请删除或重新插入后再发送：\r\n");

    // Asks before the addresses still listed are dropped.
    void reject() override;

protected:
    void done(int result) override;

private:
    QWidget *BuildToolBar();
    QWidget *BuildRecipientPanel();
    QWidget *BuildContentPanel();
    QWidget *BuildFormatBar();
    void AddTypedAddressesCommand();
    void AddContactsCommand();
    void ClearAddressesCommand();
    void ToggleSendMark(const QModelIndex &index);
    void ChooseAttachments();
    // "发送记录" (1) and "待发邮件" (2): a logged mail's subject and text, or a recipient.
    void TakeFromMailLog(int state);
    void ShowAttachmentMenu(const QPoint &position);
    void SyncCodeView(int page);
    QString BodyHtml() const;
    QString BodyText() const;
    QStringList AttachmentPaths() const;
    // The marked queue rows and checked typed addresses; with check, only valid addresses.
    QList<MailRecipient> GatherRecipients(bool check) const;
    void Button1Click();
    void SendMail();
    void SaveAsPending();
    // The open mail log window shows what a send or a save wrote.
    void ReloadLogWindow();
    void UploadTemplate();
    void ShowSqlFailure(const QString &prefix, const QString &error);

    TCommon &common_;
    EmailQueueModel *queueModel_;
    QSplitter *leftSplitter_;
    TProgressForm *sendProgress_ = nullptr;
};

// The composer as the openers of core drive it.
void RegisterEmailComposer();
