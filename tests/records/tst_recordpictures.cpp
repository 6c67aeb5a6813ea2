// The work record's HTML page carries the user's local pictures in itself; any other local file a
// record names (a device, a FIFO, a folder, a huge or non-picture file) is never read into it.

#include "records/WorkRecordHtml.h"
#include "tests/core/HostilePictures.h"

#include <QtTest>

class TestRecordPictures : public QObject
{
    Q_OBJECT

private slots:
    void pageCarriesOnlyRegularPictures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("embedded");
        QTest::newRow("picture") << "picture" << true;
        QTest::newRow("picture upper case") << "picture upper case" << true;
        QTest::newRow("fifo") << "fifo" << false;
        QTest::newRow("huge") << "huge" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("zero") << "zero" << false;
        QTest::newRow("zero upper case") << "zero upper case" << false;
        QTest::newRow("hostname") << "hostname" << false;
    }
    void pageCarriesOnlyRegularPictures()
    {
        QFETCH(QString, kind);
        QFETCH(bool, embedded);
        HostilePictures files;
        QVERIFY(files.Ready());
        QString page;
        const MeasuredStep written = MeasureStep([&] {
            page = WorkRecordHtmlPage(QStringLiteral("<%Answer%>"), {{QStringLiteral("Answer"), files.ImageTag(kind)}});
            return QImage();
        });
        const QString picture = QStringLiteral("data:image/png;base64,")
                                + QString::fromLatin1(PlainPictureBytes(HostilePictures::Red).toBase64());
        QCOMPARE(page, embedded ? QStringLiteral("<img src=\"%1\">").arg(picture) : QStringLiteral("<img>"));
        const QString harm = files.HarmOf(written);
        QVERIFY2(harm.isEmpty(), qPrintable(harm));
    }
};

QTEST_MAIN(TestRecordPictures)
#include "tst_recordpictures.moc"
