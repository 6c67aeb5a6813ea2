/*
 * Adapts an EmailSender to the BatchSender interface. Each override forwards to the one sender
 * held here, and the from address and the last error are read from the sender's own fields at the
 * moment of the call, so no copy can go stale.
 */
#pragma once
// An EmailSender as a mailbox of the send run.

#include "email/EmailSender.h"
#include "email/MailSendRun.h"

class EmailSenderBatch : public BatchSender
{
public:
    // Takes over ownership; the sender must not be null, since the forwarding calls dereference it
    // unchecked.
    explicit EmailSenderBatch(std::unique_ptr<EmailSender> sender) : sender_(std::move(sender)) {}

    int Send(const QStringList &addresses, const QStringList &names) override { return sender_->Send(addresses, names); }
    void Prepare(const QStringList &addresses, const QStringList &names) override { sender_->Prepare(addresses, names); }
    void Start() override { sender_->Start(); }
    void AwaitPace() override { sender_->AwaitPace(); }
    int Finish() override { return sender_->Finish(); }
    void AbortSend() override { sender_->AbortSend(); }
    QString FromAddress() const override { return sender_->FromAddress; }
    QString LastError() const override { return sender_->LastError; }
    // The reference is valid only as long as this object lives.
    EmailSender &Sender() { return *sender_; }

private:
    std::unique_ptr<EmailSender> sender_;
};
