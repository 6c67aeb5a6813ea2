#pragma once
// Storing and announcing received SMS on the main thread: each item of a reception list becomes
// a row of smsreceive named from the user's own or shared contacts; the inbox is refreshed, the
// user is told, and every sender can get one automatic reply.

#include "messaging/ReceptionList.h"

#include <QList>
#include <QString>
#include <QStringList>

class TCommon;
class TNetCommon;

struct ReceivedSms
{
    QString sender;
    QString content;
    // The contact's name when the sender is a contact, else the sender's number.
    QString shownName;
};

struct SmsStoreResult
{
    QList<ReceivedSms> stored;
    // Items that could not be read or stored, kept in the reception log; the others are
    // stored all the same.
    UnstoredItems unstored;
};

// "reception-queue.dat" in the data folder: received SMS that read but could not be stored (the
// database locked or failing), kept until a later store takes them.
QString SmsReceptionQueuePath();
// The raw item texts in the queue, oldest first.
QStringList QueuedReceivedSms();

// Stores the queued SMS and then every readable item of the list, one by one, each once: what
// still cannot be stored stays queued (and the list's new failures go to the reception log).
// A locked database fails a statement at once instead of waiting for the lock.
SmsStoreResult StoreReceivedSms(TCommon &common, const QString &list);
// "收到n条新短信"
QString ReceivedSmsNoticeTitle(int count);
// One SMS: "[name]说:\r\n" + text; more: "短信发送者:\r\n" and the names, one a line.
QString ReceivedSmsNoticeText(const QList<ReceivedSms> &received);
// Each sender once, in the order of first appearance.
QStringList AutoReplyNumbers(const QList<ReceivedSms> &received);
// Status-bar panel of the reception runs' progress texts.
inline constexpr int ReceiveStatusPanel = 1;
// smsreceive.状态 of a message not yet read.
inline constexpr int SmsUnreadState = 1;
inline constexpr char DefaultAutoReplyText[] = "您的短信已经收到，我将尽快回复您。谢谢！";

// TNetCommon::ProcessReceivedSMS: stores, refreshes the inbox and its captions, plays the
// sound, shows the notice and status text, and sends the automatic reply when it is on.
void ProcessReceivedSms(TNetCommon &net, const QString &list, bool silent);
// At start: the queued SMS stored and announced as a reception of them; nothing when none wait.
void StoreQueuedReceivedSms(TNetCommon &net);
