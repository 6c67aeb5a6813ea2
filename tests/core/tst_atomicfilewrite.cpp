// Files written whole or not at all: on a really full file system the old file keeps every byte
// and the failure is told, whatever the size of the write; with room, the bytes and the access
// asked for are what lands.
#include "FullFolder.h"

#include "core/AtomicFileWrite.h"

#include <QtTest>

// Qt Test runs the private slots in the order declared, and a slot whose name also has a _data
// slot runs once for each row of that table. Every test makes its own folder, so none depends on
// files another has left.
class TestAtomicFileWrite : public QObject
{
    Q_OBJECT
private slots:
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void fullDiskLeavesNoNewFile();
    void writesTheBytesWithTheAccessAsked_data();
    void writesTheBytesWithTheAccessAsked();
};

void TestAtomicFileWrite::fullDiskKeepsTheOldFile_data()
{
    // Each row stands for blocks writes of blockSize bytes: one of 100, one of 1048576, or eight
    // of 2048, which is 16384 bytes in all.
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("blockSize");
    // A write small enough to sit in a buffer until the close is the one that went unseen.
    QTest::newRow("a small write") << 1 << 100;
    QTest::newRow("more than is left") << 1 << 1024 * 1024;
    // With several pieces the writer is called again after an earlier piece may already have found
    // no room.
    QTest::newRow("blocks") << 8 << 2048;
}

void TestAtomicFileWrite::fullDiskKeepsTheOldFile()
{
    QFETCH(int, blocks);
    QFETCH(int, blockSize);
    FullFolder folder;
    // QSKIP leaves the test and reports it as skipped, so a machine that forbids mounting shows no
    // failure.
    if (!folder.Mounted())
        QSKIP("a file system of the test's own cannot be mounted here");
    const QString path = folder.FilePath(QStringLiteral("save.dat"));
    const QByteArray old = "[Server]\r\nHost=sms.example.com\r\nPort=8080\r\n";
    // The old file has to be written before Fill takes the remaining room, or this write would
    // fail itself.
    QCOMPARE(WriteFileAtomically(path, old), QString());
    QVERIFY(folder.Fill());

    // Write gives nothing to check in the loop: the failure is read once, from the text Commit
    // returns, whichever piece met the full disk.
    AtomicFileWriter writer(path);
    for (int i = 0; i < blocks; ++i)
        writer.Write(QByteArray(blockSize, 'n'));
    const QString failure = writer.Commit();

    // The text has to say that disk space ran out and, in the next check, name the target path.
    QVERIFY2(failure.contains(QStringLiteral("磁盘空间不足")), qPrintable(failure));
    QVERIFY(failure.contains(path));
    QCOMPARE(FileBytes(path), old);
    // A temporary file left behind by the failed write would appear here as a second name.
    QCOMPARE(folder.Names(), QStringList{QStringLiteral("save.dat")});
}

void TestAtomicFileWrite::fullDiskLeavesNoNewFile()
{
    FullFolder folder;
    if (!folder.Mounted())
        QSKIP("a file system of the test's own cannot be mounted here");
    QVERIFY(folder.Fill());
    const QString path = folder.FilePath(QStringLiteral("export.csv"));
    // The returned text is empty on success, so a text of any length means the write was refused.
    QVERIFY(!WriteFileAtomically(path, "a,b\r\n").isEmpty());
    QVERIFY(folder.Names().isEmpty());
    // Once there is room, the same write to the same path must work, which shows that the refusal
    // left nothing in the way.
    folder.Free();
    QCOMPARE(WriteFileAtomically(path, "a,b\r\n"), QString());
    QCOMPARE(FileBytes(path), QByteArray("a,b\r\n"));
}

void TestAtomicFileWrite::writesTheBytesWithTheAccessAsked_data()
{
    QTest::addColumn<bool>("existed");
    QTest::addColumn<FileAccess>("access");
    QTest::addColumn<int>("permissions");
    // In Unix terms ownerOnly is 0600 and shared is 0640.
    const int ownerOnly = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const int shared = ownerOnly | int(QFileDevice::ReadGroup);
    QTest::newRow("new, owner only") << false << FileAccess::OwnerOnly << ownerOnly;
    // The test gives the old file 0640 first, so 0600 afterwards proves that the replacement did
    // not take over the old access.
    QTest::newRow("replaced, owner only") << true << FileAccess::OwnerOnly << ownerOnly;
    QTest::newRow("replaced, kept") << true << FileAccess::Kept << shared;
}

void TestAtomicFileWrite::writesTheBytesWithTheAccessAsked()
{
    QFETCH(bool, existed);
    QFETCH(FileAccess, access);
    QFETCH(int, permissions);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server.dat"));
    if (existed) {
        // The old content is 5000 bytes, longer than the new text, so any tail of it that survived
        // would break the comparison below.
        QCOMPARE(WriteFileAtomically(path, QByteArray(5000, 'o')), QString());
        // Set after the file exists, since this is the access that Kept must carry over to the
        // replacement.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    }
    const QByteArray bytes = "[DataServer]\r\nHost=sqlite:PELMARK.db\r\n";
    QCOMPARE(WriteFileAtomically(path, bytes, access), QString());
    QCOMPARE(FileBytes(path), bytes);
    // On Unix Qt also reports the rights of the current user as separate flags; the mask drops
    // those and leaves owner, group and others for the comparison.
    const int mask = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                         | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                         | QFileDevice::WriteOther | QFileDevice::ExeOther);
    QCOMPARE(int(QFile::permissions(path)) & mask, permissions);
    // Hidden files are listed too, so a leftover whose name begins with a dot is also noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("server.dat")});
}

QTEST_GUILESS_MAIN(TestAtomicFileWrite)
PELMARK_TEST_MOUNTS_FILE_SYSTEMS();
#include "tst_atomicfilewrite.moc"
