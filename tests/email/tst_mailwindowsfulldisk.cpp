// The mail windows that keep their split positions as they go, closed while the data folder is
// full (a small file system of the test's own, filled; skipped where it cannot be mounted): the
// window goes, the program goes on, and the user is told once for all the positions not kept.

#include "core/BestEffortSettings.h"
#include "email/EmailSendLogForm.h"
#include "tests/core/EmbeddedCommon.h"
#include "tests/core/FullFolder.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class TestMailWindowsFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void sendLogWindowGoesAndTellsOnce()
    {
        EmbeddedCommon db;
        QVERIFY(db.common->IsConnected());
        FullFolder folder;
        if (!folder.Mounted())
            QSKIP("a small file system cannot be mounted here");
        // The database stays where it is; the settings go to the full folder.
        qputenv("PELMARK_HOME", QFile::encodeName(folder.Path()));
        BestEffortSettings::Write([] {});
        auto log = std::make_unique<TEmailSendLogForm>(nullptr, *db.common, 0);
        log->show();
        QVERIFY(QTest::qWaitForWindowExposed(log.get()));
        QVERIFY(folder.Fill());

        QStringList said;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&said] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                said << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        watch.start(10);
        log->close();
        log.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), 5000);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(BestEffortSettings::FailureText(QString())), qPrintable(said.first()));
        QVERIFY2(said.first().contains(QStringLiteral("磁盘空间不足")), qPrintable(said.first()));
    }
};

QTEST_MAIN(TestMailWindowsFullDisk)
PELMARK_TEST_MOUNTS_FILE_SYSTEMS();
#include "tst_mailwindowsfulldisk.moc"
