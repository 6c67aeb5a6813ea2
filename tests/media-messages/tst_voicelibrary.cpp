// The voice library on its SQLite file: categories and voices, the import and its report, the
// extraction of a voice, and picking with nothing chosen.
#include "media-messages/VoiceLibrary.h"
#include "media-messages/WavFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A WAV file of the given size: the recorder's header, then silence.
QString MakeWave(const QString &folder, const QString &name, qint64 size)
{
    // size is the length of the whole file, header included, and must be at least WavHeader::Size,
    // since the sample length is what remains after subtracting it. The exact total lets a test
    // place a file right on a size limit.
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(WavHeaderBytes({}, quint32(size - WavHeader::Size)));
        file.write(QByteArray(size - WavHeader::Size, char(0x80)));
    }
    // The path comes back even if the file could not be opened, so a failure shows only in the
    // caller's own checks.
    return path;
}
} // namespace

class TestVoiceLibrary : public QObject
{
    Q_OBJECT
private slots:
    void importTitle_data();
    void importTitle();
    void importNamesWhatItSkips();
    void deletingACategoryDeletesItsVoices();
    void extractAndPickNothing();
};

// Qt Test runs importTitle once for each row added here, pairing the slots by the _data suffix.
void TestVoiceLibrary::importTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // The suffix goes whatever its case, and only the last one: x.mp3.wav keeps x.mp3 as its
    // title. The folder part is dropped too.
    QTest::newRow("upper-case suffix") << "/v/ab.WAV" << "ab";
    QTest::newRow("two suffixes") << "/v/x.mp3.wav" << "x.mp3";
    QTest::newRow("Chinese") << "/录音/问候.wav" << "问候";
}

void TestVoiceLibrary::importTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(VoiceLibrary::ImportTitle(path), title);
}

void TestVoiceLibrary::importNamesWhatItSkips()
{
    // The folder is declared before the library so that it is destroyed after it: the database is
    // closed before its directory is removed.
    QTemporaryDir folder;
    VoiceLibrary library(folder.filePath(QStringLiteral("WavPackage.db")));
    QVERIFY2(library.IsOpen(), qPrintable(library.Error()));
    const qint64 category = library.AddCategory(QStringLiteral("问候"));
    // 500K means 500 * 1024 = 512000 bytes, and a file of exactly that size is still imported. The
    // next file is one byte longer and is skipped.
    const QString fits = MakeWave(folder.path(), QStringLiteral("fits.wav"), 512000);
    const QString large = MakeWave(folder.path(), QStringLiteral("large.wav"), 512001);
    // The name ends in .wav but the content has no WAV header, so the import must judge by content
    // and not by suffix.
    const QString text = folder.filePath(QStringLiteral("note.wav"));
    QFile note(text);
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("not a wave");
    // Closing flushes the text to disk before Import reads the file.
    note.close();
    const VoiceImportResult result = library.Import(category, {fits, large, text});
    QCOMPARE(result.imported, 1);
    QCOMPARE(library.Voices(category).size(), 1);
    QCOMPARE(library.Voices(category).first().name, QStringLiteral("fits"));
    // Each skipped file gets its full path and the reason on a line of its own. Lines are
    // separated by \r\n, with none after the last.
    QCOMPARE(VoiceLibrary::ImportReport(result), QStringLiteral("导入完成\r\n") + large
                                                     + QStringLiteral("：文件大于500K，未导入\r\n") + text
                                                     + QStringLiteral("：不是WAV文件，未导入"));
    // With nothing skipped the report is the first line alone; the count of 2 imported voices does
    // not appear in it.
    QCOMPARE(VoiceLibrary::ImportReport(VoiceImportResult{2, {}, {}}), QStringLiteral("导入完成"));
}

void TestVoiceLibrary::deletingACategoryDeletesItsVoices()
{
    QTemporaryDir folder;
    VoiceLibrary library(folder.filePath(QStringLiteral("WavPackage.db")));
    const qint64 first = library.AddCategory(QStringLiteral("一"));
    const qint64 second = library.AddCategory(QStringLiteral("二"));
    // Twelve bytes with RIFF at offset 0 and WAVE at offset 8 are enough for AddVoice here; no
    // samples are needed to count voices.
    library.AddVoice(first, QStringLiteral("a"), "RIFF....WAVE");
    library.AddVoice(first, QStringLiteral("b"), "RIFF....WAVE");
    library.AddVoice(second, QStringLiteral("c"), "RIFF....WAVE");
    QVERIFY(library.DeleteCategory(first));
    QCOMPARE(library.Categories().size(), 1);
    QCOMPARE(library.Voices(first).size(), 0);
    // The voice of the other category must survive, which shows that the deletion is limited to
    // the given category.
    QCOMPARE(library.Voices(second).size(), 1);
    // The library stays in its file for the next window.
    QVERIFY(library.RenameVoice(library.Voices(second).first().id, QString(60, QLatin1Char('t'))));
    // A second library opens the same file while the first is still open, so the rename must
    // already be committed and not just held in memory. The 60 characters given come back cut to
    // 50.
    VoiceLibrary again(folder.filePath(QStringLiteral("WavPackage.db")));
    QCOMPARE(again.Voices(second).first().name, QString(50, QLatin1Char('t')));
}

void TestVoiceLibrary::extractAndPickNothing()
{
    QTemporaryDir folder;
    VoiceLibrary library(folder.filePath(QStringLiteral("WavPackage.db")));
    const qint64 category = library.AddCategory(QStringLiteral("一"));
    // A complete small wave, a header announcing 4 bytes and then those 4, so the extracted file
    // can be compared byte for byte.
    const QByteArray wave = WavHeaderBytes({}, 4) + QByteArray(4, char(0x80));
    const qint64 voice = library.AddVoice(category, QStringLiteral("a"), wave);
    const QString path = folder.filePath(QStringLiteral("tmp101.wav"));
    QCOMPARE(library.ExtractWave(voice, path), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), wave);
    // No voice chosen, or one without data: nothing is written and no path comes back.
    QCOMPARE(library.ExtractWave(0, folder.filePath(QStringLiteral("none.wav"))), QString());
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("none.wav"))));
}

QTEST_MAIN(TestVoiceLibrary)
#include "tst_voicelibrary.moc"
