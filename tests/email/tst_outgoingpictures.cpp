// A mail goes out only with local pictures that are regular picture files of sane size: any other
// file its HTML names (a device, a FIFO, a folder, a huge file) is named to the user before
// anything is sent, and a FIFO is never opened.

#include "email/OutgoingMail.h"
#include "tests/core/HostilePictures.h"

#include <QUrl>
#include <QtTest>

class TestOutgoingPictures : public QObject
{
    Q_OBJECT

private slots:
    void onlyRegularPicturesGoOut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("refused");
        QTest::newRow("picture") << "picture" << false;
        QTest::newRow("fifo") << "fifo" << true;
        QTest::newRow("huge") << "huge" << true;
        QTest::newRow("folder") << "folder" << true;
        QTest::newRow("zero") << "zero" << true;
        QTest::newRow("hostname") << "hostname" << true;
    }
    void onlyRegularPicturesGoOut()
    {
        QFETCH(QString, kind);
        QFETCH(bool, refused);
        HostilePictures files;
        QVERIFY(files.Ready());
        QStringList unreadable;
        const ShownPicture checked = MeasureShowing([&] {
            unreadable = OutgoingMail::UnreadablePictures(QStringLiteral("<p>图</p>") + files.ImageTag(kind));
            return QImage();
        });
        const QStringList expected{QUrl(files.Address(kind)).toLocalFile()};
        QCOMPARE(unreadable, refused ? expected : QStringList());
        QVERIFY(!files.FifoOpened());
        QVERIFY2(checked.milliseconds < 500, qPrintable(QString::number(checked.milliseconds)));
    }
};

QTEST_MAIN(TestOutgoingPictures)
#include "tst_outgoingpictures.moc"
