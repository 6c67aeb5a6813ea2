// A work record may name any local file as a picture (an imported file, another user's record),
// by a "file:///" address or a bare absolute path alike. 生成HTML文件 and 发送邮件 name such files
// and ask before their bytes go out: 否 leaves them out of the mail and only their addresses in
// the page. A picture the user inserted himself goes out unasked. The stored link of a record is
// shown as written when it cannot be opened.

#include "WorkRecordTestDatabase.h"

#include "core/Gbk.h"
#include "core/LocalPicture.h"
#include "core/WindowOpeners.h"
#include "messaging/GridColumns.h"
#include "records/KlEditForm.h"
#include "records/KnowLedgeFrm.h"
#include "records/WorkRecordHtml.h"
#include "tests/core/HostilePictures.h"
#include "tests/core/PolledMessageBox.h"
#include "tests/core/PictureFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The list with its save dialog answered and its messages noted; its questions are real boxes.
class PictureKnowLedgeFrm : public TKnowLedgeFrm
{
public:
    using TKnowLedgeFrm::TKnowLedgeFrm;
    QString saveFile;
    QStringList informed;

protected:
    void Inform(const QString &text) override { informed << text; }
    QString ChooseSaveFile(const QString &, const QString &, const QString &) override { return saveFile; }
};

} // namespace

class TestOutgoingPictures : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkRecordTestDatabase> db;

private slots:
    void init()
    {
        db = std::make_unique<WorkRecordTestDatabase>();
        QFile own(QDir(db->home.path()).filePath(QStringLiteral("kl-template.html")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("<%Answer%>");
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, Enabled, UserId) values ('x@a.cn', 1, 'bob')"));
    }
    void cleanup() { db.reset(); }

    void localPicturesGoOutOnlyWhenAgreed_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("barepath");
        QTest::addColumn<bool>("insertedByUser");
        QTest::addColumn<int>("answer");
        for (const char *road : {"page", "mail"}) {
            for (const bool bare : {false, true}) {
                const QByteArray name = QByteArray(road) + (bare ? ", bare path" : ", file address");
                QTest::newRow(name + ": another's, yes") << road << bare << false << int(QMessageBox::Yes);
                QTest::newRow(name + ": another's, no") << road << bare << false << int(QMessageBox::No);
                QTest::newRow(name + ": the user's own") << road << bare << true << int(QMessageBox::No);
            }
        }
    }
    void localPicturesGoOutOnlyWhenAgreed()
    {
        QFETCH(QString, road);
        QFETCH(bool, barepath);
        QFETCH(bool, insertedByUser);
        QFETCH(int, answer);
        QTemporaryDir pictures;
        const QString secret = pictures.filePath(QStringLiteral("secret.png"));
        const QByteArray bytes = PlainPictureBytes(Qt::red);
        QVERIFY(WriteBytes(secret, bytes));
        if (insertedByUser)
            LocalPicture::NoteChosenByUser(secret);
        const QString address = barepath ? secret : QUrl::fromLocalFile(secret).toString();
        const QString second = (barepath ? QString() : QStringLiteral("file://")) + pictures.path() + QStringLiteral("/./secret.png");
        // Named twice, under two addresses: named once in the question.
        db->Run(QStringLiteral("update KnowLedge set Answer=? where ID='a'"),
                {QStringLiteral("<p>见图</p><img src=\"%1\"><img src=\"%2\">").arg(address, second)});
        QVariantMap handed;
        WindowOpeners::Register(WindowOpeners::Names::ComposeMail, [&handed](QWidget *, const QVariantMap &arguments) {
            handed = arguments;
            return true;
        });
        PictureKnowLedgeFrm window(*db->common);
        const int column = window.Columns->ColumnOf(QStringLiteral("Question"));
        for (int row = 0; row < window.Columns->rowCount(); ++row) {
            if (window.Columns->index(row, column).data().toString() == QLatin1String("qa"))
                window.Grid()->setCurrentIndex(window.Columns->index(row, column));
        }
        window.saveFile = pictures.filePath(QStringLiteral("page.html"));
        PolledMessageBox box{QMessageBox::StandardButton(answer)};
        if (road == QLatin1String("page"))
            window.HtmlClick();
        else
            window.SendMailClick();
        WindowOpeners::Unregister(WindowOpeners::Names::ComposeMail);

        QCOMPARE(box.Seen().shown, !insertedByUser);
        if (box.Seen().shown) {
            QCOMPARE(box.Seen().format, Qt::PlainText);
            QCOMPARE(box.Seen().text.count(secret), 1);
        }
        const bool carried = insertedByUser || answer == QMessageBox::Yes;
        const QString embedded = QString::fromLatin1(bytes.toBase64());
        if (road == QLatin1String("page")) {
            QFile written(window.saveFile);
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QString page = Gbk::Decode(written.readAll());
            QCOMPARE(page.count(embedded), carried ? 2 : 0);
            // Left as an address the page shows on this computer only.
            QCOMPARE(page.contains(address), !carried);
        } else {
            const QString html = handed.value(QStringLiteral("Html")).toString();
            QVERIFY(html.contains(QStringLiteral("见图")));
            QCOMPARE(html.contains(address), carried);
            // Left out, the mail names no local path at all.
            QCOMPARE(html.contains(pictures.path()), carried);
            QCOMPARE(html.count(QStringLiteral("<img")), 2);
        }
    }

    // 300 addresses of one 3 MB picture: the file is read once, and the page carries its bytes
    // only as often as its bound allows; the other addresses stay as references.
    void aPageReadsEachFileOnce()
    {
        QTemporaryDir pictures;
        const QString path = pictures.filePath(QStringLiteral("big.png"));
        QVERIFY(WriteBytes(path, PlainPictureBytes(Qt::red) + QByteArray(3 * 1024 * 1024, '\0')));
        QString answer;
        for (int i = 0; i < 300; ++i)
            answer += QStringLiteral("<img src=\"%1\">")
                          .arg(QUrl::fromLocalFile(pictures.path() + u'/' + QStringLiteral("./").repeated(i) + QStringLiteral("big.png")).toString());
        const qint64 before = BytesReadSoFar();
        const QString page = WorkRecordHtmlPage(QStringLiteral("<%Answer%>"), {{QStringLiteral("Answer"), answer}});
        const qint64 read = BytesReadSoFar() - before;
        QVERIFY2(read < 2 * QFileInfo(path).size(), qPrintable(QStringLiteral("%1 bytes read").arg(read)));
        const qsizetype carried = page.count(QStringLiteral("data:image/png;base64,"));
        QVERIFY(carried >= 1);
        QVERIFY2(page.size() < 3 * LocalPicture::MaxFileSize, qPrintable(QString::number(page.size())));
        QCOMPARE(carried + page.count(QStringLiteral("big.png")), 300);
    }

    // A description naming many different files: the page reads at most the document's bound from
    // the disk, whether the files hold pictures or not; the pictures past it keep their addresses.
    void aPageReadsWithinItsBound_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::newRow("pictures") << true;
        QTest::newRow("files that are no pictures") << false;
    }
    void aPageReadsWithinItsBound()
    {
        QFETCH(bool, pictures);
        QTemporaryDir folder;
        const qint64 fileSize = 5 * 1024 * 1024;
        QString answer;
        for (int i = 0; i < 30; ++i) {
            const QString path = folder.filePath(QStringLiteral("p%1.png").arg(i));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(pictures ? PlainPictureBytes(QColor(i, 0, 0)) : QByteArray("not a picture")) > 0);
            QVERIFY(file.resize(fileSize));
            answer += QStringLiteral("<img src=\"%1\">").arg(QUrl::fromLocalFile(path).toString());
        }
        const qint64 before = BytesReadSoFar();
        const QString page = WorkRecordHtmlPage(QStringLiteral("<%Answer%>"), {{QStringLiteral("Answer"), answer}});
        const qint64 read = BytesReadSoFar() - before;
        QVERIFY2(read <= LocalPicture::MaxDocumentBytes + 1024 * 1024, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
        QCOMPARE(page.count(QStringLiteral("<img")), 30);
        if (pictures)
            QVERIFY(page.count(QStringLiteral("data:image/png;base64,")) >= 1);
        QVERIFY(page.contains(folder.path()));
    }

    // The page's bounds a file at a time: a picture larger than 20 MiB is never read, however
    // much of the page's 60 MiB is left, and past 256 files the pictures keep their addresses
    // unread.
    void aPageReadsWithinItsFileBounds_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<int>("carried");
        QTest::newRow("one of 30 MiB") << 1 << 30 * 1024 * 1024LL << 0;
        QTest::newRow("one byte past 20 MiB") << 1 << 20 * 1024 * 1024LL + 1 << 0;
        QTest::newRow("300 small pictures") << 300 << 1024LL << 256;
    }
    void aPageReadsWithinItsFileBounds()
    {
        QFETCH(int, files);
        QFETCH(qint64, fileSize);
        QFETCH(int, carried);
        QTemporaryDir folder;
        QString answer;
        for (int i = 0; i < files; ++i) {
            const QString path = folder.filePath(QStringLiteral("p%1.png").arg(i));
            QVERIFY(WriteSparsePicture(path, fileSize));
            answer += QStringLiteral("<img src=\"%1\">").arg(QUrl::fromLocalFile(path).toString());
        }
        const qint64 before = BytesReadSoFar();
        const QString page = WorkRecordHtmlPage(QStringLiteral("<%Answer%>"), {{QStringLiteral("Answer"), answer}});
        const qint64 read = BytesReadSoFar() - before;
        QCOMPARE(page.count(QStringLiteral("data:image/png;base64,")), carried);
        QVERIFY2(read < carried * fileSize + 1024 * 1024, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
        if (files > carried && carried > 0)
            QCOMPARE(page.count(folder.path()), files - carried);
    }

    // Not a web address nor a file: the link is told as written, and the picture it names is
    // never read.
    void anUnopenableLinkIsToldAsWritten()
    {
        HostilePictures files;
        QVERIFY(files.Ready());
        const QString link = files.ImageTag(QStringLiteral("fifo path"));
        QVariantMap record{{QStringLiteral("ID"), QStringLiteral("n1")},
                           {QStringLiteral("GroupId"), 10},
                           {QStringLiteral("UserId"), QStringLiteral("bob")}};
        TKlEditFrm editor(*db->common, record, true);
        editor.LinkEdit->setText(link);
        PolledMessageBox box;
        editor.LinkDblClick();
        QVERIFY(box.Seen().shown);
        QCOMPARE(box.Seen().format, Qt::PlainText);
        QVERIFY(box.Seen().text.endsWith(link));
        QVERIFY2(!files.FifoOpened(), "the FIFO was opened");
    }
};

QTEST_MAIN(TestOutgoingPictures)
#include "tst_outgoingpictures.moc"
