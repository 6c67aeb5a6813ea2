#pragma once
// The messaging windows that other subsystems open through core's window registry, the pending
// SMS box and the received-SMS box: the SMS composer (new, reopened draft, reply, or to given
// numbers), the phrase library, the sent-SMS log picker and the number-field dialog. Start-up
// calls RegisterMessagingWindows once, after NetCommon exists.

#include "core/WindowOpeners.h"
#include "messaging/NetCommonSmsGateway.h"
#include "messaging/PendingSms.h"
#include "messaging/SmsInbox.h"
#include "messaging/SmsSendForm.h"

// The composer over NetCommon as core's SmsSendWindow.
class SmsComposerWindow : public SmsSendWindow
{
public:
    explicit SmsComposerWindow(QWidget *owner);

    RecipientListQuery &QueueQuery() override { return form_.ADOQuery1; }
    bool ShowModal() override;
    void Prepare(const SmsSendSetup &setup) override;

    // Fills the composer from a saved SMS and its recipients, with DraftId set.
    void PrepareDraft(const PendingSms::SavedSms &saved, const QStringList &numbers);
    // The senders of received SMS as recipients, as the composer's own number entry takes them.
    void PrepareReply(const QStringList &numbers, const QString &logNote);
    TSMSSendForm &Form() { return form_; }

private:
    NetCommonSmsGateway gateway_;
    TSMSSendForm form_;
};

void RegisterMessagingWindows();
