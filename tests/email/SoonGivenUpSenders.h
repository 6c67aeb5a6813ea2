#pragma once
// The run's mailboxes as the program makes them (EmailSender over libcurl's SMTP), except that a
// link that moves nothing is given up after a few seconds, so that a test of a stalled link
// does not wait a minute.

#include "email/EmailSenderBatch.h"
#include "email/MailSendJob.h"

constexpr int kTestStallSeconds = 3;

inline MailSendJob::SenderFactory SoonGivenUpSenders()
{
    return [](const MailboxRow &mailbox, const MailSettingsRow &settings, EmailMessage *message) {
        auto sender = std::make_unique<EmailSender>(mailbox.smtpAddr, mailbox.smtpPort, QString(), QString(),
                                                    mailbox.email, QString(), settings.bccSend, settings.sendInterval,
                                                    std::make_unique<CurlSmtpTransport>(kTestStallSeconds));
        sender->SetMessage(message);
        sender->SetTrust(mailbox.smtpTrust);
        return std::unique_ptr<BatchSender>(std::make_unique<EmailSenderBatch>(std::move(sender)));
    };
}
