// Pictures are decoded within bounds: a picture too large to show sensibly shows as a mark at
// once (its size is read before its pixels), a document's pictures together stay within a total,
// and so do the bytes of the local files it names; one local file named under many addresses is
// read once per document, and a file of the kernel's own (/proc, /sys) is no picture (never read).

#include "core/DocumentPictures.h"
#include "core/LocalPicture.h"
#include "tests/core/PictureBombs.h"
#include "tests/core/PictureFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>
#include <QtTest>

namespace {

// An editor whose pictures come from one DocumentPictures, as the program's viewers and editors.
class PictureEdit : public QTextEdit
{
public:
    explicit PictureEdit(DocumentResources::LocalFiles localFiles) : pictures(localFiles)
    {
        pictures.Follow(document());
        resize(400, 300);
    }
    DocumentPictures pictures;

protected:
    QVariant loadResource(int type, const QUrl &name) override { return pictures.Load(type, name); }
};

QImage PictureOf(const QVariant &answer)
{
    return answer.value<QImage>();
}

bool IsMark(const QImage &image)
{
    return image == DocumentResources::MissingPicture();
}

// Fonts and picture readers are read from the disk once, the first time they are needed: before
// the bytes a step reads are counted.
void WarmUp(QTextEdit &editor)
{
    editor.setHtml(QStringLiteral("<p>字</p><img src=\"data:image/png;base64,%1\">")
                       .arg(QString::fromLatin1(PlainPictureBytes(Qt::red).toBase64())));
    editor.document()->size();
}

} // namespace

class TestPictureBounds : public QObject
{
    Q_OBJECT

private slots:
    void largePicturesShowAsMarks_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("shows");
        QTest::newRow("a 4000×3000 photo") << QSize(4000, 3000) << true;
        QTest::newRow("a 24-megapixel photo") << QSize(6000, 4000) << true;
        QTest::newRow("one row more") << QSize(6000, 4001) << false;
        QTest::newRow("5500×5500") << QSize(5500, 5500) << false;
    }
    void largePicturesShowAsMarks()
    {
        QFETCH(QSize, size);
        QFETCH(bool, shows);
        const QUrl address(DataAddress(LargePictureBytes(size, Qt::red)));
        ResetPeakMemory();
        const qint64 peak = PeakMemoryKiB();
        DocumentPictures pictures(DocumentResources::LocalFiles::Refused);
        const QImage shown = PictureOf(pictures.Load(QTextDocument::ImageResource, address));
        const qint64 grownKiB = PeakMemoryKiB() - peak;
        QCOMPARE(IsMark(shown), !shows);
        if (shows) {
            QCOMPARE(shown.size(), size);
            QCOMPARE(shown.pixelColor(size.width() - 1, size.height() - 1), QColor(Qt::red));
        } else {
            // Not decoded: the memory stays flat.
            QVERIFY2(grownKiB < 16 * 1024, qPrintable(QStringLiteral("peak memory grew by %1 KiB").arg(grownKiB)));
        }
    }

    // Five 12-megapixel photos fit one document; a sixth shows as a mark until a new document.
    void aDocumentsPicturesStayWithinATotal()
    {
        const QSize photo(4000, 3000);
        const qint64 fitting = DocumentResources::MaxDocumentPixels / (qint64(photo.width()) * photo.height());
        QCOMPARE(fitting, 5);
        QStringList addresses;
        QString html;
        for (int i = 0; i <= fitting; ++i) {
            addresses << DataAddress(LargePictureBytes(photo, QColor(i, 0, 0)));
            html += QStringLiteral("<img src=\"%1\">").arg(addresses.last());
        }
        PictureEdit editor(DocumentResources::LocalFiles::Refused);
        editor.setHtml(html);
        for (int i = 0; i <= fitting; ++i) {
            const QImage shown = PictureOf(editor.document()->resource(QTextDocument::ImageResource, QUrl(addresses.at(i))));
            QCOMPARE(IsMark(shown), i == fitting);
        }
        // A new document starts with the whole total again.
        const QString last = addresses.last();
        editor.setHtml(QStringLiteral("<img src=\"%1\">").arg(last));
        QVERIFY(!IsMark(PictureOf(editor.document()->resource(QTextDocument::ImageResource, QUrl(last)))));
    }

    // 300 addresses of one 2 MB picture file: read once, every one shows it.
    void oneFileIsReadOncePerDocument()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("red.png"));
        // A picture followed by 2 MB a reader skips.
        QVERIFY(WriteBytes(path, PlainPictureBytes(Qt::red) + QByteArray(2 * 1024 * 1024, '\0')));
        QVERIFY(QFile::link(path, dir.filePath(QStringLiteral("link.png"))));
        QStringList addresses;
        for (int i = 0; i < 100; ++i) {
            const QString dots = QStringLiteral("./").repeated(i);
            addresses << QUrl::fromLocalFile(dir.path() + u'/' + dots + QStringLiteral("red.png")).toString()
                      << dir.path() + QStringLiteral("/sub/../") + dots + QStringLiteral("red.png")
                      << QUrl::fromLocalFile(dir.path() + u'/' + dots + QStringLiteral("link.png")).toString();
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        QString html;
        for (const QString &address : std::as_const(addresses))
            html += QStringLiteral("<img src=\"%1\">").arg(address.toHtmlEscaped());
        PictureEdit editor(DocumentResources::LocalFiles::Pictures);
        const qint64 before = BytesReadSoFar();
        editor.setHtml(html);
        for (const QString &address : std::as_const(addresses)) {
            const QImage shown = PictureOf(editor.document()->resource(QTextDocument::ImageResource, QUrl(address)));
            QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::red));
        }
        const qint64 read = BytesReadSoFar() - before;
        QCOMPARE(editor.pictures.FilesRead(), 1);
        QVERIFY2(read < 2 * QFileInfo(path).size(), qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    }

    // A record naming many different files: what is read from the disk stays within the
    // document's bounds however many files it names (60 MiB together, 20 MiB a file, 256 files);
    // the pictures past them show as marks.
    void aDocumentsLocalFilesStayWithinATotal_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<int>("shown");
        const qint64 mebibyte = 1024 * 1024;
        QTest::newRow("a few, all within") << 8 << 5 * mebibyte << 8;
        QTest::newRow("thirty of 5 MiB") << 30 << 5 * mebibyte << 12;
        QTest::newRow("the largest, twice the bound") << 6 << 20 * mebibyte << 3;
        QTest::newRow("one byte past the largest") << 2 << 20 * mebibyte + 1 << 0;
        QTest::newRow("30 MiB, within the document's bound") << 2 << 30 * mebibyte << 0;
        QTest::newRow("59 MiB, within the document's bound") << 1 << 59 * mebibyte << 0;
        QTest::newRow("a thousand of 100 KiB") << 1000 << 100 * 1024LL << 256;
        QTest::newRow("4,685 small pictures") << 4685 << 2 * 1024LL << 256;
    }
    void aDocumentsLocalFilesStayWithinATotal()
    {
        QFETCH(int, files);
        QFETCH(qint64, fileSize);
        QFETCH(int, shown);
        QTemporaryDir dir;
        QStringList addresses;
        QString html;
        for (int i = 0; i < files; ++i) {
            const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
            QVERIFY(WriteSparsePicture(path, fileSize));
            addresses << QUrl::fromLocalFile(path).toString();
            html += QStringLiteral("<img src=\"%1\">").arg(addresses.last());
        }
        PictureEdit editor(DocumentResources::LocalFiles::Pictures);
        WarmUp(editor);
        const qint64 before = BytesReadSoFar();
        editor.setHtml(html);
        int showing = 0;
        for (const QString &address : std::as_const(addresses))
            showing += IsMark(PictureOf(editor.document()->resource(QTextDocument::ImageResource, QUrl(address)))) ? 0 : 1;
        const qint64 read = BytesReadSoFar() - before;
        QCOMPARE(showing, shown);
        QVERIFY2(editor.pictures.FilesRead() <= 256, qPrintable(QString::number(editor.pictures.FilesRead())));
        // The files that show were read whole; beyond them, hardly anything.
        QVERIFY2(read >= shown * fileSize && read < shown * fileSize + 1024 * 1024,
                 qPrintable(QStringLiteral("%1 bytes read for %2 pictures").arg(read).arg(shown)));
        // A new document starts with the whole bound again.
        const QString last = addresses.last();
        editor.setHtml(QStringLiteral("<img src=\"%1\">").arg(last));
        QCOMPARE(IsMark(PictureOf(editor.document()->resource(QTextDocument::ImageResource, QUrl(last)))),
                 fileSize > 20 * 1024 * 1024);
    }

    // Files of the kernel's own are regular and tell sizes they do not hold (/sys: a page for
    // every file): never read as pictures, by their own path or through a link named as one.
    void kernelFilesAreNeverRead_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("node memory figures") << "/sys/devices/system/node/node0/meminfo" << false;
        QTest::newRow("node counters, through x.png") << "/sys/devices/system/node/node0/vmstat" << true;
        QTest::newRow("huge page setting") << "/sys/kernel/mm/transparent_hugepage/enabled" << false;
        QTest::newRow("huge page setting, through x.png") << "/sys/kernel/mm/transparent_hugepage/enabled" << true;
        QTest::newRow("process status, through x.png") << "/proc/self/status" << true;
        QTest::newRow("memory map, through x.png") << "/proc/self/maps" << true;
    }
    void kernelFilesAreNeverRead()
    {
        QFETCH(QString, target);
        QFETCH(bool, throughLink);
        QFile file(target);
        if (!QFileInfo(target).isFile() || !file.open(QIODevice::ReadOnly))
            QSKIP("no such readable file of the kernel here");
        const QByteArray content = file.readAll();
        file.close();
        const QByteArray system = QStorageInfo(target).fileSystemType();
        if ((system != "sysfs" && system != "proc") || content.isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is on %2 here").arg(target, QString::fromLatin1(system))));
        QTemporaryDir dir;
        const QString path = throughLink ? dir.filePath(QStringLiteral("x.png")) : target;
        QVERIFY(!throughLink || QFile::link(target, path));
        const QUrl address = QUrl::fromLocalFile(path);
        // What reading the counter itself adds.
        const qint64 counted = BytesReadSoFar();
        const qint64 counter = BytesReadSoFar() - counted;
        DocumentPictures pictures(DocumentResources::LocalFiles::Pictures);
        const qint64 before = BytesReadSoFar();
        const bool read = LocalPicture::Read(path).has_value();
        const QImage shown = PictureOf(pictures.Load(QTextDocument::ImageResource, address));
        const qint64 bytes = BytesReadSoFar() - before - counter;
        QVERIFY(!read);
        QVERIFY(IsMark(shown));
        QVERIFY2(bytes < content.size(),
                 qPrintable(QStringLiteral("%1 bytes read of a file of %2").arg(bytes).arg(content.size())));
    }

    // Files of /proc are regular and say they hold nothing: never opened as pictures.
    void emptySayingFilesAreNoPictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("smaps") << "/proc/self/smaps";
        QTest::newRow("maps") << "/proc/self/maps";
        QTest::newRow("kernel symbols") << "/proc/kallsyms";
    }
    void emptySayingFilesAreNoPictures()
    {
        QFETCH(QString, path);
        const QFileInfo file(path);
        if (!file.isFile() || file.size() != 0)
            QSKIP("not a regular file that says it holds nothing here");
        const qint64 before = BytesReadSoFar();
        const bool read = LocalPicture::Read(path).has_value();
        const qint64 bytes = BytesReadSoFar() - before;
        QVERIFY(!read);
        // Only the count itself was read.
        QVERIFY2(bytes < 1024, qPrintable(QStringLiteral("%1 bytes read").arg(bytes)));
        QVERIFY(!LocalPicture::Read(QStringLiteral("/dev/null")).has_value());
    }
};

QTEST_MAIN(TestPictureBounds)
#include "tst_picturebounds.moc"
