// A mail goes out, or is saved for later, only with local pictures that are regular picture files
// of sane size: any other file its HTML names (a device, a FIFO, a folder, a huge file) is named to
// the user before anything is sent or saved, and a FIFO is never opened.

#include "core/CommonSqlError.h"
#include "email/MailSendLogStore.h"
#include "email/OutgoingMail.h"
#include "tests/core/EmbeddedCommon.h"
#include "tests/core/HostilePictures.h"

#include <QUrl>
#include <QtTest>

namespace {

void AddOutgoingPictureRows()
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

} // namespace

class TestOutgoingPictures : public QObject
{
    Q_OBJECT

private slots:
    void onlyRegularPicturesGoOut_data() { AddOutgoingPictureRows(); }
    void onlyRegularPicturesGoOut()
    {
        QFETCH(QString, kind);
        QFETCH(bool, refused);
        HostilePictures files;
        QVERIFY(files.Ready());
        QStringList unreadable;
        const MeasuredStep checked = MeasureStep([&] {
            unreadable = OutgoingMail::UnreadablePictures(QStringLiteral("<p>图</p>") + files.ImageTag(kind));
            return QImage();
        });
        const QStringList expected{QUrl(files.Address(kind)).toLocalFile()};
        QCOMPARE(unreadable, refused ? expected : QStringList());
        const QString harm = files.HarmOf(checked);
        QVERIFY2(harm.isEmpty(), qPrintable(harm));
    }

    void onlyRegularPicturesAreSavedForLater_data() { AddOutgoingPictureRows(); }
    void onlyRegularPicturesAreSavedForLater()
    {
        QFETCH(QString, kind);
        QFETCH(bool, refused);
        EmbeddedCommon db;
        HostilePictures files;
        QVERIFY(files.Ready());
        QString failure;
        const MeasuredStep saved = MeasureStep([&] {
            try {
                MailSendLogStore::SavePending(*db.common, -1, QStringLiteral("待发"), files.ImageTag(kind), {}, {});
            } catch (const SqlError &error) {
                failure = error.Text();
            }
            return QImage();
        });
        QCOMPARE(failure.contains(QUrl(files.Address(kind)).toLocalFile()), refused);
        QCOMPARE(db.Column(QStringLiteral("select count(*) from EmailSendLog")),
                 QStringList({refused ? QStringLiteral("0") : QStringLiteral("1")}));
        const QString harm = files.HarmOf(saved);
        QVERIFY2(harm.isEmpty(), qPrintable(harm));
    }
};

QTEST_MAIN(TestOutgoingPictures)
#include "tst_outgoingpictures.moc"
