#pragma once
// The fax composer as the other subsystems open it: core's fax factory and the "SendFax" opener
// (a contact's fax number), the status-report window's resend and the fax log's resend.
// Start-up calls RegisterFaxWindows once, after NetCommon exists.

#include "core/WindowOpeners.h"
#include "media-messages/FaxSendForm.h"
#include "media-messages/MediaGateway.h"
#include "messaging/StatusReportResend.h"

class FaxComposerWindow : public SendWindow, public FaxResendTarget
{
public:
    explicit FaxComposerWindow(QWidget *owner);

    RecipientListQuery &QueueQuery() override { return form_.ADOQuery1; }
    bool ShowModal() override;
    // Title, content, sender, receiver and the documents still on disk.
    void FillFromLog(const StatusReportResend::FaxResendContent &content) override;
    // A logged fax again: its numbers (not checked, with progress), its fields and documents,
    // and the pending row it replaces (-1: none). Every listed recipient is selected.
    void Prepare(const QString &numbers, const StatusReportResend::FaxResendContent &content, qint64 pendingId);
    TFaxSendForm &Form() { return form_; }

private:
    NetCommonMediaGateway gateway_;
    TFaxSendForm form_;
};

void RegisterFaxWindows();
