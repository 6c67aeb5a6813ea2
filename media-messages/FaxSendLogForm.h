#pragma once
// "传真": the sent or the pending faxes of the user (of every user for the administrator), with
// the recipients, the short content and the documents of the current fax, and its resend through
// the fax composer.

#include "media-messages/MessageLogWindow.h"
#include "messaging/StatusReportResend.h"

#include <QPointer>

class QPlainTextEdit;
class QTreeWidget;

class TFaxSendLogForm : public TMessageLogWindow
{
    Q_OBJECT
public:
    TFaxSendLogForm(ListSession &session, TCommon &common, bool sentView, QWidget *parent = nullptr,
                    QString settingsFile = QString());
    ~TFaxSendLogForm() override;

    QPlainTextEdit *ContentMemo = nullptr; // 简要内容
    QTreeWidget *ListView1 = nullptr;      // the documents: name, path

    void LoadDocuments();
    void OpenDocument();

    // What the composer is filled with by a resend.
    struct ResendSetup
    {
        QString numbers; // comma text
        StatusReportResend::FaxResendContent content;
        qint64 pendingId = -1;
    };

protected:
    void CurrentMessageChanged() override;
    void Resend() override;
    void MessageDeleted(const QSqlRecord &message) override;
    // Shows the composer modally with the setup; tests look at the setup instead.
    virtual void RunComposer(const ResendSetup &setup);

private:
    static MessageLogSettings FaxLogSettings();
    QString settingsFile_;
    QWidget *side_ = nullptr;
};

// The window while it is open; the composer reloads it after a send or a save.
extern QPointer<TFaxSendLogForm> FaxSendLogForm;
