#pragma once
// A contact with one row of every kind of history, each carrying a mark of its own, and the
// check that brings every page of a history panel to the front and finds on it the mark of what
// its caption names, and no other.

#include "ContactTestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMap>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace HistoryRows {

// The mark each page shows, by its caption; pages without history show none.
inline const QMap<QString, QString> &MarkOfCaption()
{
    static const QMap<QString, QString> marks{
        {QStringLiteral("电话来往记录"), QStringLiteral("通话标记")},
        {QStringLiteral("电话呼叫记录"), QStringLiteral("通话标记")},
        {QStringLiteral("短信发送记录"), QStringLiteral("短信标记")},
        {QStringLiteral("消费记录"), QStringLiteral("订单标记")},
        {QStringLiteral("备忘记录"), QStringLiteral("备忘标记")},
        {QStringLiteral("邮件发送记录"), QStringLiteral("邮件标记")},
        {QStringLiteral("传真发送记录"), QStringLiteral("传真标记")},
        {QStringLiteral("语音发送记录"), QStringLiteral("语音标记")},
        {QStringLiteral("工单记录"), QStringLiteral("工单标记")},
        {QStringLiteral("相关附件"), QStringLiteral("附件标记.txt")},
        {QStringLiteral("网上搜索"), QString()},
    };
    return marks;
}

// The file the contact has attached, made in the folder.
inline QString AttachedFile(const QString &folder)
{
    const QString path = folder + QStringLiteral("/附件标记.txt");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

// Contact 5 with the number as 移动电话1 and 传真, and one row of every history, all the
// administrator's.
inline void Add(ContactTestDatabase &db, const QString &number, const QString &attachment)
{
    db.Common().ExecSql(QStringLiteral("insert into addrbook (编号, 姓名, 单位, 移动电话1, 传真, 电子邮件地址, 附件, 分组编号, userId) "
                                       "values (5, '王小明', '西湖贸易', ?, ?, 'wang@huayu.cn', ?, 1, '')"),
                        {number, number, attachment});
    const QVariantList numbered{number};
    db.Common().ExecSql(QStringLiteral("insert into CallLog (ID, CallId, CallType, StartTime, TimeLen, NT, UserId) "
                                       "values ('C1', ?, 1, '2026-01-02 08:00:00', 65, '通话标记', 'admin')"),
                        numbered);
    db.Run("insert into smssendlog (编号, 短信内容, 发送时间, UserId) values (1, '短信标记', '2026-01-02 08:00:00', 'admin')");
    db.Common().ExecSql(QStringLiteral("insert into SendLogNumbers (短信编号, 手机号码, UserId) values (1, ?, 'admin')"), numbered);
    db.Run("insert into orders (ID, OrderId, LinkManId, rDate, Nt, UserId) values ('O1', '2601', 5, '2026-01-02 10:00:00', "
           "'订单标记', 'admin')");
    db.Run("insert into Remind (提醒标题, LinkManIds, UserId) values ('备忘标记', '5', 'admin')");
    db.Run("insert into EmailSendLog (ID, 标题, UserId) values (1, '邮件标记', 'admin')");
    db.Run("insert into EmailSendLogAddr (Email, 邮件编号, UserId) values ('wang@huayu.cn', 1, 'admin')");
    db.Run("insert into FaxSendLog (ID, 标题, UserId) values (1, '传真标记', 'admin')");
    db.Common().ExecSql(QStringLiteral("insert into FaxSendLogNumbers (ID, 传真号码, UserId) values (1, ?, 'admin')"), numbered);
    db.Run("insert into VoiceSendLog (ID, 语音标题, UserId) values (1, '语音标记', 'admin')");
    db.Common().ExecSql(QStringLiteral("insert into VoiceSendLogNumbers (ID, 电话号码, UserId) values (1, ?, 'admin')"), numbered);
    db.Run("insert into workList (WorkId, LinkManId, 客户需求, UserId) values ('W1', 5, '工单标记', 'admin')");
}

// Every text the page shows in its lists.
inline QStringList PageTexts(QWidget *page)
{
    QStringList texts;
    for (const QTableView *grid : page->findChildren<QTableView *>()) {
        const QAbstractItemModel *model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                texts << model->index(row, column).data().toString();
    }
    for (const QListWidget *list : page->findChildren<QListWidget *>())
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
    return texts;
}

// Brings every shown page to the front, as the user clicks its tab, and checks what it lists.
inline void CheckEveryPage(QTabWidget *pages)
{
    for (int index = 0; index < pages->count(); ++index) {
        if (!pages->isTabVisible(index))
            continue;
        pages->setCurrentIndex(index);
        QCoreApplication::processEvents();
        const QString caption = pages->tabText(index).trimmed();
        QVERIFY2(MarkOfCaption().contains(caption), qPrintable(caption));
        const QStringList texts = PageTexts(pages->widget(index));
        for (const QString &mark : MarkOfCaption()) {
            if (!mark.isEmpty())
                QVERIFY2(texts.contains(mark) == (mark == MarkOfCaption().value(caption)),
                         qPrintable(caption + QStringLiteral(": ") + mark));
        }
    }
}

} // namespace HistoryRows
