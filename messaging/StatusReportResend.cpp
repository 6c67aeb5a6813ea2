/*
 * Supplies what the status-report window needs to list reports and to send a logged message again.
 * FilterSql and BusinessName serve the list. For a resend, the recipients are copied from the
 * number logs into sendqueue by sequence number, while SmsSetupFromLog and FaxContentFromLog read
 * the content by log id. The two steps do not depend on each other.
 */
#include "messaging/StatusReportResend.h"

#include "core/Common.h"
#include "core/PathList.h"
#include "core/SqlLiteral.h"
#include "core/Utils.h"
#include "messaging/ClientSeqText.h"

#include <QFileInfo>

namespace StatusReportResend {

namespace {

// Ends before the address; SplitWapContent relies on its length to find where the address starts.
const QString WapMarker = QStringLiteral("(WAP网址:");

// The user's own logged recipients of one send into the composer's list, under his id.
void QueueLoggedRecipients(TCommon &common, const RecipientListQuery &list, const QString &table,
                           const QString &numberColumn, const QString &seqCondition, const QVariant &seq)
{
    // Table, column and condition cannot be bound as values, so they are put into the text and
    // must be fixed names from the callers below. The bound values follow the question marks: the
    // new row's user and list id, then seq, then the user whose log is read.
    common.ExecSql(QStringLiteral("Insert into sendqueue (姓名,手机号码,单位,编号,userid,ListId) select %1.姓名,%1.%2,%1.单位,0,?,? "
                                  "from %1 where %3 and UserId=?")
                       .arg(table, numberColumn, seqCondition),
                   {common.CurrentUserId, list.ListId(), seq, common.CurrentUserId});
}

} // namespace

// kind is the filter's own number, not the BSType: 2 stands for fax (BSType 4), and 1 covers both
// SMS and WAP push. The brackets round the condition keep its "or" from letting in other users'
// reports.
QString FilterSql(int kind, const QString &userId)
{
    QString condition;
    switch (kind) {
    case 1:
        condition = QStringLiteral("BSType=1 or BSType=2");
        break;
    case 2:
        condition = QStringLiteral("BSType=4");
        break;
    case 3:
        condition = QStringLiteral("BSType=3");
        break;
    default:
        condition = QStringLiteral("1=1");
        break;
    }
    return QStringLiteral("select * from StatusReport where (") + condition + QStringLiteral(") and userId=") +
           SqlLiteral::Text(userId);
}

QString BusinessName(int businessKind)
{
    switch (businessKind) {
    case 1:
        return QStringLiteral("短信");
    case 2:
        return QStringLiteral("WapPush");
    case 3:
        return QStringLiteral("语音");
    case 4:
        return QStringLiteral("传真");
    case 5:
        return QStringLiteral("彩信");
    default:
        // An unlisted kind shows its bare number, so 0 appears as "0".
        return QString::number(businessKind);
    }
}

// "Hello(WAP网址:abc)" gives the text "Hello" and the address "abc". The first marker counts, and
// just one closing bracket is cut, so an address that itself ends in a bracket keeps it. Without a
// marker the whole content is text.
WapContent SplitWapContent(const QString &content)
{
    const qsizetype marker = content.indexOf(WapMarker);
    if (marker < 0)
        return {content, QString()};
    QString address = content.mid(marker + WapMarker.size());
    if (address.endsWith(QLatin1Char(')')))
        address.chop(1);
    return {content.left(marker), address};
}

void QueueSmsRecipients(TCommon &common, const RecipientListQuery &list, std::uint32_t clientSeq)
{
    QueueLoggedRecipients(common, list, QStringLiteral("SendLogNumbers"), QStringLiteral("手机号码"),
                          QStringLiteral("ClientSeq like ?"), ClientSeqListPattern(clientSeq));
}

void QueueFaxRecipients(TCommon &common, const RecipientListQuery &list, std::uint32_t clientSeq)
{
    // Widened to qint64 because values above 2147483647 do not fit a signed 32-bit integer.
    QueueLoggedRecipients(common, list, QStringLiteral("FaxSendLogNumbers"), QStringLiteral("传真号码"),
                          QStringLiteral("ClientSeq=?"), qint64(clientSeq));
}

SmsSendSetup SmsSetupFromLog(TCommon &common, qint64 logId)
{
    SmsSendSetup setup;
    QSqlQuery row = common.ExecSql(QStringLiteral("select 说明, 短信内容 from SmsSendLog where 编号=?"), {logId});
    // No such entry: the caller gets the setup with its default values and no other sign.
    if (!row.next())
        return setup;
    setup.logNote = row.value(0).toString();
    setup.content = row.value(1).toString();
    // The log note alone decides, in any letter case. Other notes leave the mode at its default
    // and the content uncut.
    if (setup.logNote.toUpper() == QLatin1String("WAPPUSH")) {
        const WapContent wap = SplitWapContent(setup.content);
        setup.mode = 2;
        setup.content = wap.text;
        setup.wapUrl = wap.address;
    }
    return setup;
}

QStringList FaxDocumentPaths(const QString &pathList)
{
    QStringList paths = ReadPathList(pathList);
    // Empty entries would otherwise be reported as missing documents.
    paths.removeAll(QString());
    return paths;
}

FaxResendContent FaxContentFromLog(TCommon &common, qint64 logId)
{
    FaxResendContent fax;
    QSqlQuery row = common.ExecSql(
        QStringLiteral("select 标题, 简要内容, 发件人, 收件人, 传真文档 from FaxSendLog where [ID]=?"), {logId});
    if (!row.next())
        return fax;
    // Set only when the row exists, so that an entry with empty fields can be told from no entry.
    fax.found = true;
    fax.title = row.value(0).toString();
    fax.content = row.value(1).toString();
    fax.senderName = row.value(2).toString();
    fax.receiverName = row.value(3).toString();
    for (const QString &path : FaxDocumentPaths(row.value(4).toString())) {
        // A folder of that name counts as missing too. The size is asked only for files that are
        // there, and both lists keep the logged order.
        if (QFileInfo(path).isFile())
            fax.documents << FaxDocument{path, FileSizeOf(path)};
        else
            fax.missing << path;
    }
    return fax;
}

} // namespace StatusReportResend
