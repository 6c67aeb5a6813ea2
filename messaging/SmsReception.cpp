#include "messaging/SmsReception.h"

#include "core/AtomicFileWrite.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/CommonSqlError.h"
#include "core/DataFolder.h"
#include "core/IniFileRM.h"
#include "core/NumberCheck.h"
#include "core/Utils.h"
#include "messaging/NetCommon.h"
#include "messaging/ReceptionHooks.h"

#include <QFile>
#include <QScopeGuard>

namespace {

// Rewrites the queue with the items left (removes it when none are); false when it could not.
bool KeepQueuedSms(const QStringList &items)
{
    const QString path = SmsReceptionQueuePath();
    if (items.isEmpty())
        return QFile::remove(path) || !QFile::exists(path);
    return WriteFileAtomically(path, items.join(QString()).toUtf8(), FileAccess::OwnerOnly).isEmpty();
}

struct Contact
{
    QString name;
    QString company;
    bool found = false;
};

// The first contact with the number as a mobile number, however the sender's country prefix is
// written on either side; the administrator searches every user's contacts, anyone else his own
// and the shared ones.
Contact FindContact(TCommon &common, const QString &number)
{
    const QStringList columns{QStringLiteral("移动电话1"), QStringLiteral("移动电话2")};
    QString sql = QStringLiteral("姓名, 单位 from addrbook where ") + NumberSpellingsCondition(columns);
    QVariantList values = NumberSpellingValues(number, int(columns.size()));
    if (!common.IsAdmin) {
        // Through coalesce, which no index answers: the owner's index would otherwise be chosen
        // over the number indexes and read every shared contact.
        sql += QStringLiteral(" and (coalesce(userId,'')='' or userId=?)");
        values << common.CurrentUserId;
    }
    QSqlQuery row = common.ExecSql(common.Dialect().SelectTop(1, sql), values);
    if (!row.next())
        return {};
    return {row.value(0).toString(), row.value(1).toString(), true};
}

// An item whose time is not 14 digits is stored with the time it arrived here.
QString StoredTime(const QString &digits)
{
    const QDateTime time = ReceptionTime(digits);
    return CommonFormats::DateTimeText(time.isValid() ? time : QDateTime::currentDateTime());
}

void StoreOne(TCommon &common, const ReceptionItem &item, QList<ReceivedSms> &stored)
{
    const QString sender = ItemField(item, QStringLiteral("Sender"));
    const QString content = ItemField(item, QStringLiteral("Content"));
    const Contact contact = FindContact(common, sender);
    common.ExecSql(QStringLiteral("insert into smsreceive (姓名, 单位, 手机号码, 短信内容, 发送时间, 状态, UserId) "
                                  "values (?, ?, ?, ?, ?, ?, ?)"),
                   {contact.name, contact.company, sender, content, StoredTime(ItemField(item, QStringLiteral("Time"))),
                    SmsUnreadState, common.CurrentUserId});
    stored << ReceivedSms{sender, content, contact.found ? contact.name : sender};
}

void SendAutoReply(TNetCommon &net, const QList<ReceivedSms> &received)
{
    const TIniFileRM saveDat(DataFolder::FilePath(QStringLiteral("save.dat")));
    if (!saveDat.ReadBool(QStringLiteral("SMS"), QStringLiteral("AutoRevert"), false))
        return;
    const QString content = saveDat.ReadString(QStringLiteral("SMS"), QStringLiteral("RevertContent"),
                                               QString::fromUtf8(DefaultAutoReplyText));
    QStringList numbers = AutoReplyNumbers(received);
    std::uint32_t notKept = 0;
    if (net.SendSmsBatch(numbers, content, notKept, QString(), false) != 0)
        Reception().Notice(QStringLiteral("自动回复失败"), QStringLiteral("对接收到的短信进行自动回复时出错"), 5);
}

void AnnounceNothing(bool silent)
{
    Common->SetStatusText(QStringLiteral("无新短消息"), ReceiveStatusPanel);
    if (!silent)
        Reception().Notice(QString(), QStringLiteral("无新短消息"), 5);
}

// Refreshes the inbox and its captions, plays the sound, shows the notice and status text.
void AnnounceStored(TNetCommon &net, const QList<ReceivedSms> &stored)
{
    if (Common->SMSReceiveQue.IsOpen())
        Common->ReopenDataSet(Common->SMSReceiveQue);
    Common->UpdateSmsInboxCaption();
    if (net.PlayReceiveSound)
        Reception().PlaySound(DataFolder::ResourcePath(QStringLiteral("sound/MsgReceive.wav")));
    const int count = static_cast<int>(stored.size());
    Reception().Notice(ReceivedSmsNoticeTitle(count), ReceivedSmsNoticeText(stored), 10);
    Common->SetStatusText(QStringLiteral("短信接收完毕(共有") + QString::number(count) + QStringLiteral("条新短信)"),
                          ReceiveStatusPanel);
}

} // namespace

QString SmsReceptionQueuePath()
{
    return DataFolder::FilePath(QStringLiteral("reception-queue.dat"));
}

QStringList QueuedReceivedSms()
{
    QFile queue(SmsReceptionQueuePath());
    if (!queue.open(QIODevice::ReadOnly))
        return {};
    return ReceptionListItems(QString::fromUtf8(queue.readAll()));
}

SmsStoreResult StoreReceivedSms(TCommon &common, const QString &list)
{
    SmsStoreResult result;
    const auto store = [&](const ReceptionItem &item) { StoreOne(common, item, result.stored); };
    const QStringList queued = QueuedReceivedSms();
    // The window never waits on another connection's lock: what finds the database locked is
    // queued at once.
    try {
        common.ExecSql(common.Dialect().LockWait(0));
    } catch (const SqlError &) {
        // Then the statements wait as usual.
    }
    const auto usualWait = qScopeGuard([&common] {
        try {
            common.ExecSql(common.Dialect().LockWait(std::nullopt));
        } catch (const SqlError &) {
            // The next connection starts with the usual wait.
        }
    });
    const UnstoredItems again = StoreReceptionItems(queued.join(QString()), QStringLiteral("短信"), store, false);
    result.unstored = StoreReceptionItems(list, QStringLiteral("短信"), store);
    const QStringList left = again.storable + result.unstored.storable;
    result.unstored.queued = left == queued ? !left.isEmpty() : KeepQueuedSms(left);
    return result;
}

QString ReceivedSmsNoticeTitle(int count)
{
    return QStringLiteral("收到") + QString::number(count) + QStringLiteral("条新短信");
}

QString ReceivedSmsNoticeText(const QList<ReceivedSms> &received)
{
    if (received.size() == 1)
        return QLatin1Char('[') + received.first().shownName + QStringLiteral("]说:\r\n") + received.first().content;
    QStringList names;
    for (const ReceivedSms &sms : received)
        names << ToCommaText({sms.shownName});
    return QStringLiteral("短信发送者:\r\n") + names.join(QLatin1Char('\n'));
}

QStringList AutoReplyNumbers(const QList<ReceivedSms> &received)
{
    QStringList numbers;
    for (const ReceivedSms &sms : received)
        if (!numbers.contains(sms.sender))
            numbers << sms.sender;
    return numbers;
}

void StoreQueuedReceivedSms(TNetCommon &net)
{
    if (!QueuedReceivedSms().isEmpty())
        ProcessReceivedSms(net, QString(), true);
}

void ProcessReceivedSms(TNetCommon &net, const QString &list, bool silent)
{
    const SmsStoreResult result = StoreReceivedSms(*Common, list);
    if (!result.stored.isEmpty())
        AnnounceStored(net, result.stored);
    else if (result.unstored.count == 0)
        AnnounceNothing(silent);
    // Last, so that the status text tells it.
    if (result.unstored.count > 0)
        TellUnstoredItems(QStringLiteral("短信"), result.unstored);
    if (!result.stored.isEmpty())
        SendAutoReply(net, result.stored);
}
