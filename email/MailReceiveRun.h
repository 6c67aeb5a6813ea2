#pragma once
// "接收邮件": every enabled mailbox of the user received into the inbox, one after the other,
// with a progress window and its cancel button, notices for failed mailboxes and "没有新邮件".
// A second command during a run is refused.

#include "email/EmailReceiver.h"

#include <QStringList>

class TCommon;

namespace MailReceiveRun {

struct Hooks
{
    // Before each mailbox: "正在接收<address>的邮件 i/n".
    std::function<void(const QString &caption)> MailboxStarted;
    std::function<void(EmailReceiver *receiver)> ReceiverStarted;
    std::function<bool()> Cancelled;
    // The connection's states, on the main thread.
    std::function<void(CurlSession::Status status, const QString &detail)> Status;
    // A server of the mailbox needs the user's word; his answer is kept with the mailbox.
    std::function<bool(const MailboxRow &mailbox, const TrustQuestion &question, ServerTrust &trust)> DecideTrust;
    EmailReceiver::Hooks receiver;
};

struct Result
{
    // Messages the servers reported.
    int total = 0;
    // Messages stored, also by mailboxes whose connection failed afterwards.
    int stored = 0;
    // Per failed mailbox: title (address + "邮箱") and text; then one for the messages the
    // database refused, one for those the MIME parser refused and one for those too large, over
    // all mailboxes; last "没有新邮件" (empty title) when every mailbox was received, no server
    // reported a message and none was stored.
    QList<std::pair<QString, QString>> notices;
};

inline const QString NotStoredTitle = QStringLiteral("邮件保存失败");
inline const QString UnreadableTitle = QStringLiteral("邮件无法解析");
inline const QString TooLargeTitle = QStringLiteral("邮件过大");
inline const QString NoNewMailText = QStringLiteral("没有新邮件");

// The mailboxes with a POP3 server: one without an address is not tried.
QList<MailboxRow> WithPop3Server(const QList<MailboxRow> &mailboxes);

// Receives the mailboxes given, those WithPop3Server only.
Result ReceiveMailboxes(TCommon &common, const QList<MailboxRow> &mailboxes, const Hooks &hooks);

// The command: false when refused (a run is active, or no enabled mailbox with a POP3 server).
bool ReceiveAllMail(TCommon &common);

} // namespace MailReceiveRun
