/*
 * Reads, deletes and copies saved SMS drafts, and builds the captions that count them. A draft is
 * one row in smsoutbox, and its recipients are the smsoutboxnumbers rows with the same 编号. Two
 * shared function slots let other code supply the composer and the group dialog.
 */
#include "messaging/PendingSms.h"

#include "core/Common.h"

#include <QVariant>

namespace PendingSms {

// Fields are looked up by column name, so the query must deliver these names; an absent one reads
// as 0, false or empty.
SavedSms FromRecord(const QSqlRecord &record)
{
    SavedSms saved;
    saved.id = record.value(QStringLiteral("编号")).toInt();
    saved.content = record.value(QStringLiteral("短信内容")).toString();
    saved.insertPageLabels = record.value(QStringLiteral("插入分页标签")).toBool();
    saved.insertDate = record.value(QStringLiteral("插入发送日期")).toBool();
    saved.insertTime = record.value(QStringLiteral("插入发送时间")).toBool();
    saved.signature = record.value(QStringLiteral("签名")).toString();
    saved.wapPush = record.value(QStringLiteral("WAP短信")).toBool();
    saved.wapUrl = record.value(QStringLiteral("WAPURL")).toString();
    return saved;
}

// Duplicates are kept and no order is requested. A draft without recipients gives an empty list.
QStringList RecipientNumbers(TCommon &common, int draftId)
{
    QSqlQuery rows = common.ExecSql(QStringLiteral("select 手机号码 from smsoutboxnumbers where 编号=?"), {draftId});
    QStringList numbers;
    while (rows.next())
        numbers << rows.value(0).toString();
    return numbers;
}

void DeleteDraft(TCommon &common, int draftId)
{
    // One transaction covers both tables, so a failed second delete does not commit the first.
    SqlTransaction transaction(common);
    common.ExecSql(QStringLiteral("delete from SmsOutboxNumbers where 编号=?"), {draftId});
    common.ExecSql(QStringLiteral("delete from smsoutbox where 编号=? and UserId=?"), {draftId, common.CurrentUserId});
    transaction.Commit();
}

void CopyRecipientsToGroup(TCommon &common, int draftId, int groupId)
{
    // The database copies the rows itself. The bound values follow the question marks: user,
    // group, then draft.
    common.ExecSql(QStringLiteral("insert into addrbook (姓名,单位,移动电话1,userid,分组编号) select 姓名,单位,手机号码 ,"
                                  "? as userId,? as 分组编号 from  smsoutboxnumbers where 编号=?"),
                   {common.CurrentUserId, groupId, draftId});
}

QString CountText(int savedCount)
{
    return QStringLiteral("共") + QString::number(savedCount) + QStringLiteral("条");
}

QString RecipientCaption(int recipientCount)
{
    return QStringLiteral("接收者列表(共") + QString::number(recipientCount) + QStringLiteral("条)");
}

ComposerOpener &ReopenInComposer()
{
    // Created on first use and returned by reference, so what one caller assigns is what later
    // callers find.
    static ComposerOpener opener;
    return opener;
}

std::function<int()> &AddContactGroup()
{
    // Empty until a dialog is assigned; calling an empty std::function throws, so test it first.
    static std::function<int()> dialog;
    return dialog;
}

} // namespace PendingSms
