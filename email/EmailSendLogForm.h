#pragma once
// The mail send log: the user's sent ("[状态]=1") or pending ("[状态]=2") mails with their
// recipients and text. Mode 0 is the log window; mode 1 the composer's modal picker of a mail
// (PickedKind 1) or of a recipient (PickedKind 2).

#include "core/CommonDataSet.h"
#include "core/FeatureWindowRoles.h"

#include <QDialog>
#include <QPointer>

class DataSetColumnsModel;
class MailUserChoice;
class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;
class QTableView;
class TCommon;
class TKSEditX;

class TEmailSendLogForm : public QDialog, public ModeLogWindow
{
    Q_OBJECT
public:
    // The log grid's columns.
    enum LogColumn { SubjectColumn, AttachmentColumn, SentAtColumn, OwnerColumn };

    TEmailSendLogForm(QWidget *owner, TCommon &common, int mode);
    ~TEmailSendLogForm() override;

    // The main window's "待发邮件" and "已发邮件".
    void ApplyLogMode(LogMode mode) override;
    void ClearSearchCondition() override;
    void RefreshRecords() override;
    void LoadRecords() override;
    void LoadRecipients();
    // The current mail's attached files; the list shows only when there is one.
    void LoadAttachments();
    void OpenAttachment();
    void DeleteSelected();
    // Mode 0: the current mail in the composer (a pending mail in place of its row, a sent one
    // as a new mail); mode 1: picks it.
    void SendCurrent();
    // "查询(&S)" over the mails; "查询收件人" finds the mails of the matching recipients.
    void SearchClick(bool recipients);
    // "Email转存到新分组": the current mail's recipients into a contact group the user creates.
    void RecipientsToGroupClick();

    int Mode = 0;
    // 0 nothing picked, 1 the mail, 2 one of its recipients.
    int PickedKind = 0;
    QString StateFilter;
    QString SearchCondition;
    QString UserFilter;

    // The current mail's 标题 and 内容, and the current recipient's Email.
    QString CurrentSubject() const;
    QString CurrentHtml() const;
    QString CurrentRecipient() const;

    SqlDataSet List;
    SqlDataSet Recipients;
    QTableView *DBGridEh1;
    QTableView *DBGridEh2;
    QPushButton *SendButton;
    QLabel *TitleLabel;
    // "查询结果", shown while a search narrows the list.
    QLabel *SearchMark;
    QLabel *CountLabel;
    QLabel *RecipientCountLabel;
    TKSEditX *KSEditX1;
    // The log above the mail; the mail beside its recipients.
    QSplitter *LogSplitter;
    QSplitter *RecipientSplitter;
    // The mail above its attached files.
    QSplitter *AttachmentSplitter;
    QListWidget *ListView1;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int CurrentRow() const;

    TCommon &common_;
    DataSetColumnsModel *listModel_;
    DataSetColumnsModel *recipientModel_;
    MailUserChoice *userChoice_ = nullptr;
};

// The log window of the main window (mode 0) while it exists.
extern QPointer<TEmailSendLogForm> EmailSendLogForm;

// The composer's "发送记录" (state 1) and "待发邮件" (state 2): the picked subject and text, or
// the picked recipient's address. False when nothing was picked.
struct SendLogPick
{
    int kind = 0;
    QString subject;
    QString html;
    QString address;
};
SendLogPick PickFromMailLog(QWidget *owner, TCommon &common, int state);
