#pragma once
// A TCommon on a new embedded database with the whole schema, in a data folder of the test's
// own, logged in as the given user.

#include "core/Common.h"
#include "messaging/SmsSendLoop.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class SmsTestDatabase
{
public:
    explicit SmsTestDatabase(const QString &userId = QStringLiteral("bob"))
    {
        qputenv("PELMARK_HOME", folder_.path().toLocal8Bit());
        qputenv("PELMARK_ADMIN_PASSWORD", "test-password");
        common_ = std::make_unique<TCommon>();
        common_->CurrentUserId = userId;
    }

    TCommon &Common() { return *common_; }
    QString DataFolder() const { return folder_.path(); }

    // The first column of the first row of a select.
    QVariant Value(const QString &sql)
    {
        QSqlQuery query = common_->ExecSql(sql);
        return query.next() ? query.value(0) : QVariant();
    }
    int Count(const QString &tableAndCondition)
    {
        return Value(QStringLiteral("select count(*) from ") + tableAndCondition).toInt();
    }
    // Queue rows of contacts: one per number, marked for sending, in a window's list (0: in no
    // list, as an older version queued them; the user's first window that opens takes them).
    void QueueNumbers(const QStringList &numbers, const QString &userId = QStringLiteral("bob"), qint64 listId = 0)
    {
        QueueNumbersInto(*common_, numbers, userId, listId);
    }
    static void QueueNumbersInto(TCommon &common, const QStringList &numbers, const QString &userId = QStringLiteral("bob"),
                                 qint64 listId = 0)
    {
        QSqlQuery insert = common.PrepareSql(
            QStringLiteral("insert into sendqueue (编号,发送,姓名,单位,手机号码,userid,ListId) values (1,1,?,?,?,?,?)"));
        for (const QString &number : numbers) {
            insert.addBindValue(QStringLiteral("姓名") + number.right(3));
            insert.addBindValue(QStringLiteral("单位"));
            insert.addBindValue(number);
            insert.addBindValue(userId);
            insert.addBindValue(listId == 0 ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(listId));
            TCommon::ExecPrepared(insert);
        }
    }

private:
    QTemporaryDir folder_;
    std::unique_ptr<TCommon> common_;
};

// Every later write of the kind (INSERT, UPDATE, DELETE) to the table fails with the text
// "disk I/O error", as a broken database would answer.
inline void MakeWritesFail(TCommon &common, const QString &table, const QString &kind = QStringLiteral("INSERT"))
{
    common.ExecSql(QStringLiteral("create trigger fail_%1_%2 before %2 on %1 begin select raise(abort, 'disk I/O error'); end")
                       .arg(table, kind));
}

// The list of a composer that opens now: it takes the rows queued without a list, as the
// composer does when the queue comes from an older version (or from a test's own rows).
inline qint64 OpenedComposerList(TCommon &common, RecipientQueueKind kind = RecipientQueueKind::Sms)
{
    RecipientListQuery list(kind);
    common.UseSendQueue(list);
    return list.ListId();
}

// "13900000000", "13900000001", ...
inline QStringList MobileNumbers(int count, qint64 first = 13900000000LL)
{
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers << QString::number(first + i);
    return numbers;
}

// Every row of the queue as a recipient, in queue order, as the composer collects them.
inline QList<SmsRecipient> QueuedRecipients(TCommon &common)
{
    QList<SmsRecipient> recipients;
    QSqlQuery rows = common.ExecSql(QStringLiteral("select ID,手机号码,姓名,单位 from sendqueue order by ID"));
    while (rows.next())
        recipients << SmsRecipient{rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toString(),
                                   rows.value(0).toLongLong()};
    return recipients;
}
