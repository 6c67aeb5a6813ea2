#pragma once
// Windows on a full data folder: the program started on a folder of a small file system of the
// test's own (its database there too), and the message boxes shown meanwhile, answered as they
// come.

#include "core/Common.h"
#include "tests/core/FullFolder.h"
#include "tests/messaging/SmsTestDatabase.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <memory>

inline std::unique_ptr<TCommon> StartOnFullFolder(const FullFolder &folder)
{
    qputenv("PELMARK_HOME", QFile::encodeName(folder.Path()));
    qputenv("PELMARK_ADMIN_PASSWORD", "test-password");
    auto common = std::make_unique<TCommon>();
    common->CurrentUserId = QStringLiteral("bob");
    return common;
}

// One transaction, as the opener fills the window's list (0: rows in no list, which the next
// window takes): the write-ahead log stays short of a checkpoint, so that later writes need new
// room on the disk.
inline void QueueInOneTransaction(TCommon &common, const QStringList &numbers, qint64 listId = 0)
{
    SqlTransaction transaction(common);
    QSqlQuery insert = common.PrepareSql(
        QStringLiteral("insert into sendqueue (编号,发送,姓名,单位,手机号码,userid,ListId) values (1,1,'','',?,'bob',?)"));
    for (const QString &number : numbers) {
        insert.addBindValue(number);
        insert.addBindValue(listId == 0 ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(listId));
        TCommon::ExecPrepared(insert);
    }
    insert.finish();
    transaction.Commit();
}

// The texts of the message boxes shown while the watch lives; a question is answered Yes (the
// user means to close), any other box OK.
class BoxWatch
{
public:
    BoxWatch()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            said << box->text();
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->done(QMessageBox::Ok);
        });
        timer_.start(10);
    }
    QStringList said;

    // Every event posted so far has run: a box another one would post has come.
    static void RunPosted()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private:
    QTimer timer_;
};

// A composer closed by its close box on the full folder: numbers (as many as the opener might
// have queued) in its list, the folder filled once it showed. The texts of the boxes shown as it
// closes and just after it went, each answered.
template <class Composer>
QStringList CloseComposerOnFilledFolder(FullFolder &folder, TCommon &common, std::unique_ptr<Composer> composer)
{
    // Enough rows that emptying the list needs new room on the disk.
    QueueInOneTransaction(common, MobileNumbers(400), composer->ADOQuery1.ListId());
    composer->ADOQuery1.Open();
    composer->show();
    if (!QTest::qWaitForWindowExposed(composer.get()) || !folder.Fill())
        return {QStringLiteral("(the composer did not show, or the folder did not fill)")};
    BoxWatch watch;
    composer->close();
    QTest::qWaitFor([&composer] { return !composer->isVisible(); }, 5000);
    composer.reset();
    // The close's own box comes once the window went.
    QTest::qWait(200);
    BoxWatch::RunPosted();
    return watch.said;
}
