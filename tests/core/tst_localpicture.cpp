// Reading a picture named by a local path: only a regular picture file of sane size, never a
// device, FIFO, socket or folder; and what a text document is handed for each address.

#include "core/DocumentResources.h"
#include "core/LocalPicture.h"
#include "tests/core/FifoTrap.h"
#include "tests/core/HostilePictures.h"
#include "tests/core/PictureFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>

namespace {

// A file of the named kind in dir; the path, empty when it could not be made.
QString MakePictureCandidate(const QString &kind, const QTemporaryDir &dir, std::unique_ptr<FifoTrap> &fifo, int &socketHandle)
{
    // The folder, FIFO, socket, text file and links are all made under this .png name, so the
    // ending alone does not tell them from a picture.
    const QString path = dir.filePath(QStringLiteral("file.png"));
    const QString picture = dir.filePath(QStringLiteral("red.png"));
    if (!WriteBytes(picture, PlainPictureBytes(Qt::red)))
        return QString();
    if (kind == QLatin1String("picture"))
        return picture;
    if (kind == QLatin1String("link to a picture"))
        return QFile::link(picture, path) ? path : QString();
    if (kind == QLatin1String("link to /dev/zero"))
        return QFile::link(QStringLiteral("/dev/zero"), path) ? path : QString();
    if (kind == QLatin1String("fifo")) {
        // The trap is handed to the caller through fifo, because it has to outlive this function:
        // the test asks it at the end whether anything opened the FIFO.
        fifo = std::make_unique<FifoTrap>(path, PlainPictureBytes(Qt::red));
        return fifo->Made() ? path : QString();
    }
    if (kind == QLatin1String("folder"))
        return QDir(dir.path()).mkdir(QStringLiteral("file.png")) ? path : QString();
    if (kind == QLatin1String("text"))
        return WriteBytes(path, "not a picture\n") ? path : QString();
    // This kind and the next sit on both sides of the limit: a file of exactly MaxFileSize bytes
    // still loads, one with a single byte more does not.
    if (kind == QLatin1String("largest"))
        return WriteSparsePicture(path, LocalPicture::MaxFileSize) ? path : QString();
    if (kind == QLatin1String("one byte too large"))
        return WriteSparsePicture(path, LocalPicture::MaxFileSize + 1) ? path : QString();
    if (kind == QLatin1String("200 MB"))
        return WriteSparsePicture(path, 200LL * 1024 * 1024) ? path : QString();
    if (kind == QLatin1String("socket")) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // sun_path is a fixed array. Refusing a name that fills it keeps the copy within bounds
        // and leaves at least one zero byte from the initialisation as the terminator. A very long
        // temporary path thus ends in an empty result, which the test reports.
        if (size_t(name.size()) >= sizeof(address.sun_path))
            return QString();
        memcpy(address.sun_path, name.constData(), size_t(name.size()));
        socketHandle = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // It is bind that creates the socket file, so nothing has to listen on it. Should socket()
        // have failed, bind fails on the handle -1 as well and the path comes back empty. The
        // caller closes the handle.
        return ::bind(socketHandle, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 ? path : QString();
    }
    // "/dev/zero", "/dev/tty", the missing file and the empty kind end here. So does a kind
    // misspelt in the table: it is taken for a path, and a row that expects no picture may then
    // pass without testing its case.
    return kind; // a path of the system's own
}

} // namespace

// QtTest runs each test once per row of the _data slot with the same name. The tests that need
// files make a new temporary folder for every row, so no row sees the files of another.
class TestLocalPicture : public QObject
{
    Q_OBJECT

private slots:
    // The kind is either one of the words MakePictureCandidate compares with or a path to be used
    // as it stands. The words must match exactly.
    void readsOnlyRegularPictureFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("loads");
        QTest::newRow("picture") << "picture" << true;
        QTest::newRow("link to a picture") << "link to a picture" << true;
        QTest::newRow("largest allowed") << "largest" << true;
        QTest::newRow("one byte too large") << "one byte too large" << false;
        QTest::newRow("200 MB") << "200 MB" << false;
        QTest::newRow("fifo") << "fifo" << false;
        QTest::newRow("socket") << "socket" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("no picture") << "text" << false;
        QTest::newRow("device") << "/dev/zero" << false;
        QTest::newRow("link to a device") << "link to /dev/zero" << false;
        QTest::newRow("terminal") << "/dev/tty" << false;
        QTest::newRow("missing") << "/nonexistent/red.png" << false;
        QTest::newRow("no path") << "" << false;
    }
    void readsOnlyRegularPictureFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        std::unique_ptr<FifoTrap> fifo;
        int socketHandle = -1;
        const QString path = MakePictureCandidate(kind, dir, fifo, socketHandle);
        // An empty path means the candidate could not be made, except in the "no path" row, where
        // the empty path is itself the input.
        QVERIFY(!path.isEmpty() || kind.isEmpty());
        std::optional<LocalPicture::File> file;
        // Load and Read both run inside the measured step, so the figures for bytes and memory
        // cover the two together. The image comes back in the step, the file through the captured
        // reference.
        const MeasuredStep step = MeasureStep([&file, &path] {
            const QImage image = LocalPicture::Load(path);
            file = LocalPicture::Read(path);
            return image;
        });
        const QImage &image = step.image;
        // A picture that loads is read once by each of the two calls; anything else hardly at all.
        const qint64 allowed = HarmlessReadBytes + (loads ? 2 * QFileInfo(path).size() : 0);
        // QFileInfo follows links, so the row with a link to a picture is allowed twice the size
        // of the picture, not of the link. With a picture of 1000 bytes the limit is
        // HarmlessReadBytes + 2000.
        QVERIFY2(step.bytesRead < allowed, qPrintable(QString::number(step.bytesRead)));
        if (socketHandle >= 0)
            ::close(socketHandle);
        // The limit is 64 MiB, well under the 200 MB file, so holding that file in memory as a
        // whole would show here even though no image came back.
        QVERIFY(step.peakGrowthKiB < 64 * 1024);
        QCOMPARE(image.isNull(), !loads);
        QCOMPARE(file.has_value(), loads);
        if (loads) {
            QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
            QCOMPARE(file->format, QByteArray("png"));
        }
        // A null image does not show whether the FIFO was opened on the way, so the trap is asked
        // separately. In the other rows there is no trap.
        QVERIFY(!fifo || !fifo->Opened());
    }

    // An empty path stands for an address that is no local file. In the escaped rows %E5%9B%BE is
    // the UTF-8 form of 图 and %20 a space, so the path must come back decoded.
    // "//example.cn/a.png" parses as a host with the path /a.png; using the path alone would turn
    // it into a local file.
    void localPathOfAnAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("path");
        QTest::newRow("file address") << "file:///home/u/a.png" << "/home/u/a.png";
        QTest::newRow("upper case scheme") << "FILE:///home/u/a.png" << "/home/u/a.png";
        QTest::newRow("file: and a path") << "file:/home/u/a.png" << "/home/u/a.png";
        QTest::newRow("absolute path") << "/home/u/a.png" << "/home/u/a.png";
        QTest::newRow("escaped name") << "file:///home/u/%E5%9B%BE%20a.png" << "/home/u/图 a.png";
        QTest::newRow("escaped path") << "/home/u/%E5%9B%BE%20a.png" << "/home/u/图 a.png";
        QTest::newRow("relative") << "../../../dev/zero" << "";
        QTest::newRow("bare name") << "a.png" << "";
        QTest::newRow("web") << "http://example.cn/a.png" << "";
        QTest::newRow("host without scheme") << "//example.cn/a.png" << "";
        QTest::newRow("data") << "data:image/png;base64,AAAA" << "";
        QTest::newRow("content id") << "cid:0image@pelmark" << "";
    }
    void localPathOfAnAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, path);
        QCOMPARE(LocalPicture::PathOf(QUrl(address)), path);
    }

    void documentIsAlwaysAnswered_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("localPictures");
        QTest::addColumn<QString>("answer");
        // A cell must have exactly the type of its column, here int, so the enumerators are
        // converted before they go into the table.
        const int image = QTextDocument::ImageResource;
        QTest::newRow("data picture") << image << "data:image/png;base64,{base64}" << false << "red";
        QTest::newRow("escaped data picture") << image << "data:image/png,{escaped}" << false << "red";
        QTest::newRow("data that is no picture") << image << "data:image/png;base64,AAAA" << false << "missing";
        QTest::newRow("mail: local picture") << image << "{file}" << false << "missing";
        QTest::newRow("editor: local picture") << image << "{file}" << true << "red";
        QTest::newRow("editor: device") << image << "file:///dev/zero" << true << "missing";
        QTest::newRow("editor: web") << image << "http://example.cn/a.png" << true << "missing";
        QTest::newRow("mail: content id") << image << "cid:0image@pelmark" << false << "missing";
        QTest::newRow("style sheet") << int(QTextDocument::StyleSheetResource) << "{file}" << true << "text";
        QTest::newRow("page") << int(QTextDocument::HtmlResource) << "/etc/hostname" << true << "text";
    }
    void documentIsAlwaysAnswered()
    {
        QFETCH(int, type);
        QFETCH(QString, address);
        QFETCH(bool, localPictures);
        QFETCH(QString, answer);
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("red.png"));
        QVERIFY(WriteBytes(picture, PlainPictureBytes(Qt::red)));
        const QByteArray bytes = PlainPictureBytes(Qt::red);
        address.replace(QLatin1String("{file}"), QUrl::fromLocalFile(picture).toString())
            .replace(QLatin1String("{base64}"), QString::fromLatin1(bytes.toBase64()))
            .replace(QLatin1String("{escaped}"), QString::fromLatin1(bytes.toPercentEncoding()));
        const QVariant result = DocumentResources::Load(
            type, QUrl(address),
            localPictures ? DocumentResources::LocalFiles::Pictures : DocumentResources::LocalFiles::Refused);
        // An unanswered (null) value would make Qt read the address itself.
        QVERIFY(!result.isNull());
        // Requests for a style sheet or a page get an answer with no text in it, even where local
        // pictures are allowed and the address names an existing file.
        if (answer == QLatin1String("text")) {
            QCOMPARE(result.toString(), QString());
            return;
        }
        const QImage shown = result.value<QImage>();
        QVERIFY(!shown.isNull());
        QCOMPARE(shown == DocumentResources::MissingPicture(), answer == QLatin1String("missing"));
        if (answer == QLatin1String("red"))
            QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::red));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the output of moc has to be included after
// it; without that its meta object is not defined at link time.
QTEST_MAIN(TestLocalPicture)
#include "tst_localpicture.moc"
