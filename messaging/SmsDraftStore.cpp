/*
 * Stores a composed message and its recipients as one pending SMS inside a single transaction.
 * Save first settles the id, by inserting a row or by clearing the recipients of an existing one.
 * One update then fills the content for both cases, and the marked queue rows and typed numbers
 * are added under that id.
 */
#include "messaging/SmsDraftStore.h"

#include "core/Common.h"
#include "core/SqlLiteral.h"

#include <QSqlQuery>

namespace SmsDraftStore {

qint64 Save(TCommon &common, const QString &userId, qint64 listId, qint64 draftId, const SmsDraft &draft,
            const QStringList &typedNumbers)
{
    SqlTransaction transaction(common);
    qint64 id = draftId;
    if (id == -1) {
        QSqlQuery insert = common.ExecSql(QStringLiteral("insert into smsoutbox (userId) values (?)"), {userId});
        const QVariant inserted = insert.lastInsertId();
        if (inserted.isValid()) {
            id = inserted.toLongLong();
        } else {
            // For a driver that reports no insert id: the user's highest 编号 is taken, which relies
            // on the numbers growing.
            QSqlQuery newest =
                common.ExecSql(QStringLiteral("select max(编号) from smsoutbox where userId=?"), {userId});
            id = newest.next() ? newest.value(0).toLongLong() : 0;
        }
    } else {
        // Without this, saving a draft again would add its recipients a second time.
        common.ExecSql(QStringLiteral("Delete from SmsOutboxNumbers where 编号=") + SqlLiteral::Number(id));
    }
    // The signature and the address are written only when in use; otherwise they keep their value.
    QString assignments = QStringLiteral("短信内容=?,插入分页标签=?,插入发送日期=?,插入发送时间=?,WAP短信=?");
    QVariantList values{draft.content, draft.pageLabels, draft.insertDate, draft.insertTime, draft.push};
    if (draft.insertSignature) {
        assignments += QStringLiteral(",签名=?");
        values << draft.signature;
    }
    if (draft.push) {
        assignments += QStringLiteral(",WAPURL=?");
        values << draft.url;
    }
    // Goes last, to match the closing placeholder; the optional columns above shift its position.
    values << id;
    common.ExecSql(QStringLiteral("update smsoutbox set ") + assignments + QStringLiteral(" where 编号=?"), values);

    // The insert below names no columns, so its select must keep the table's column order.
    const QString user = SqlLiteral::Text(userId);
    // A row still in flight may have gone out: it is not offered again from the pending SMS.
    common.ExecSql(QStringLiteral("Insert into SmsOutboxNumbers Select %1 as 编号, 手机号码,姓名,单位,userId from "
                                  "sendqueue where 发送=1 and userId=%2 and ListId=%3 and InFlight is null")
                       .arg(SqlLiteral::Number(id), user, SqlLiteral::Number(listId)));
    for (const QString &number : typedNumbers)
        common.ExecSql(QStringLiteral("insert into SmsOutboxNumbers (编号,手机号码,userId) values (?,?,?)"),
                       {id, number, userId});
    transaction.Commit();
    return id;
}

} // namespace SmsDraftStore
