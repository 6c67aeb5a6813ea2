#include "messaging/SmsReception.h"

#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/DataFolder.h"
#include "core/IniFileRM.h"
#include "core/Utils.h"
#include "messaging/NetCommon.h"
#include "messaging/ReceptionHooks.h"

namespace {


struct Contact
{
    QString name;
    QString company;
    bool found = false;
};

// The first contact with the number as a mobile number; the administrator searches every
// user's contacts, anyone else his own and the shared ones.
Contact FindContact(TCommon &common, const QString &number)
{
    QString sql = QStringLiteral("姓名, 单位 from addrbook where (移动电话1=? or 移动电话2=?)");
    QVariantList values{number, number};
    if (!common.IsAdmin) {
        sql += QStringLiteral(" and (userId=? or userId='' or userId is null)");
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

SmsStoreResult StoreReceivedSms(TCommon &common, const QString &list)
{
    SmsStoreResult result;
    result.unstored = StoreReceptionItems(list, QStringLiteral("短信"),
                                          [&](const ReceptionItem &item) { StoreOne(common, item, result.stored); });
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
