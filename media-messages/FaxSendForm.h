#pragma once
// "传真发送": one document faxed to the user's recipient queue and typed fax numbers, now or at a
// chosen time, or kept as a pending fax. Shown modally by its openers. The send run lives in
// MediaSendLoop, the log in MediaSendLog, the rules in FaxComposition; this class holds the
// widgets and their handlers.

#include "media-messages/MediaSendForm.h"
#include "media-messages/MediaSendLog.h"
#include "media-messages/MediaSendLoop.h"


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

class TFaxSendForm : public TMediaSendForm
{
    Q_OBJECT
public:
    TFaxSendForm(QWidget *owner, TCommon &common, MediaGateway &gateway, QString settingsFile = QString());
    ~TFaxSendForm() override;

    QLineEdit *Edit1 = nullptr;           // title
    QLineEdit *Edit2 = nullptr;           // sender
    QLineEdit *Edit3 = nullptr;           // receiver
    QPlainTextEdit *RichEdit1 = nullptr;  // brief content
    QTreeWidget *ListView1 = nullptr;     // the document: name, path, size

    // Numbers of a comma text into the recipients; -1 for an empty text, else the count taken.
    int AddNumbersToQueue(const QString &numbers, bool check, bool showProgress);
    // A document chosen by the user: checked first (one at most, 500K at most).
    void AddDocument(const QString &path);
    // A document of a logged fax, as it was logged.
    void AddDocumentItem(const QString &path, qint64 size);
    QStringList DocumentPaths() const;
    void SendMessages(const QString &schedule);
    void SaveAsPending() override;

    // Handlers.
    void TypeNumbersClick();  // 输入传真号码
    void AddContactsClick();  // 加入联系人
    void AddDocumentClick();  // 加入传真文档
    void SendClick();
    void TimedSendClick();
    void OpenSelectedDocument();

protected:
    // Dialogs; tests answer them.
    virtual QString AskNumbers();
    virtual QString ChooseDocumentFile();

private:
    void BuildControls();
    QWidget *BuildMessagePanel();
    void ShowDocumentMenu(const QPoint &position);
    void ShowDocuments();
    bool CheckSendable();
    // The ticked grid rows, then the ticked typed numbers. Throws SqlError.
    QList<MediaRecipient> TickedRecipients() const;
    static const MediaRunTexts &FaxRunTexts();
    QList<MediaRecipient> RecipientsLeft() const override;
    void ClearSentMessage() override;
    void DeletePendingMessage() override;
    void ReloadLogWindow() override;
    // The documents a pending row names.
    QString PendingDocuments(qint64 id);

};
