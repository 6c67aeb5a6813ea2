// Recording playback against atftpd on loopback: whole files of one and several blocks, a
// file of exactly one block, failures that leave no file behind, a server that never answers,
// refusals in the program's own words, cancelling, the cache of the run, and the calls that are
// refused before anything is fetched.

#include "TftpTestServer.h"

#include "telephony/RecordingPlayback.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

namespace {

// The factor 7 alone repeats every 256 bytes, which would make all 512-byte blocks equal. Adding i
// / 512 shifts each block by one: byte 0 is 0 and byte 512 is (3584 + 1) & 255 = 1. A lost,
// repeated or swapped block therefore changes the content.
QByteArray RecordingBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 512) & 0xff);
    return bytes;
}

// Playback of one run: what it told, what it played, and its temporary folder.
struct PlaybackFixture
{
    QTemporaryDir temp;
    QStringList messages;
    QStringList played;
    // Read through the hook at the time of the call, so a test can change it between two plays.
    // Empty stands for a user without a line.
    QString host = QStringLiteral("127.0.0.1");
    // Declared last and so destroyed first, while the folder and the lists its hooks write to
    // still exist.
    std::unique_ptr<RecordingPlayback> playback;

    // The hooks capture this, so the fixture has to stay where it was built for as long as the
    // playback lives.
    explicit PlaybackFixture(quint16 port, bool isAdmin = true)
    {
        RecordingPlayback::Hooks hooks;
        hooks.inform = [this](const QString &text) { messages << text; };
        // Path and number are joined with a bar, so one string comparison checks both arguments.
        hooks.play = [this](const QString &path, const QString &number) { played << path + u'|' + number; };
        hooks.lineHost = [this](const QString &) { return host; };
        playback = std::make_unique<RecordingPlayback>(temp.path(), isAdmin, port, hooks);
    }
    QStringList Files() const { return QDir(temp.path()).entryList(QDir::Files); }
    // Plays and waits until the fetch, if any, has ended.
    void PlayAndWait(const CallRecording &call)
    {
        // The spy is connected before Play, so an end signalled early is not missed.
        QSignalSpy ended(playback.get(), &RecordingPlayback::DownloadEnded);
        playback->Play(call);
        // A cached or refused call starts no download and sends no end signal; waiting for one
        // would run the full 60 seconds and fail.
        if (playback->IsDownloading())
            QVERIFY(ended.wait(60000));
    }
};

// The id becomes the local file name. The closing 3 is what fetchesAndPlays turns into the
// announced size, 3 * 8000 = 24000.
CallRecording RecordedCall(const QString &recFile)
{
    return {QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), QStringLiteral("13800138000"), recFile,
            QStringLiteral("bob"), false, 3};
}

} // namespace

class tst_recording : public QObject
{
    Q_OBJECT

private slots:
    // TFTP sends blocks of 512 bytes and ends with a shorter one. 5000 bytes are nine full blocks
    // and 392 bytes, and 100 fit in a single short block. 512 and 1024 need an extra empty block
    // at the end, the case where a client easily stops too early or waits forever.
    void fetchesAndPlays_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("several blocks") << 5000;
        QTest::newRow("exactly one block") << 512;
        QTest::newRow("exactly two blocks") << 1024;
        QTest::newRow("less than a block") << 100;
    }
    void fetchesAndPlays()
    {
        QFETCH(int, size);
        TftpTestServer server;
        REQUIRE_TFTP_SERVER(server);
        PlaybackFixture f(server.Port());
        const QByteArray content = RecordingBytes(size);
        const CallRecording call = RecordedCall(server.Put(QStringLiteral("rec 1.wav"), content));
        QSignalSpy started(f.playback.get(), &RecordingPlayback::DownloadStarted);
        QSignalSpy progress(f.playback.get(), &RecordingPlayback::DownloadProgress);
        f.PlayAndWait(call);
        QCOMPARE(f.messages, QStringList());
        // The local name comes from the call's id, not from the remote name rec 1.wav.
        const QString local = QDir(f.temp.path()).filePath(call.id + QStringLiteral(".wav"));
        QCOMPARE(f.played, QStringList{local + QStringLiteral("|13800138000")});
        QFile file(local);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        // Exactly one file also means that no partial download is left beside the finished one.
        QCOMPARE(f.Files(), QStringList{call.id + QStringLiteral(".wav")});
        QCOMPARE(started.size(), 1);
        // The size announced at the start is an estimate from the call, 24000 whatever the file
        // holds. Only the last progress value equals the real size.
        QCOMPARE(started.first().first().toLongLong(), 3 * 8000);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().first().toLongLong(), qint64(size));

        // The second time it plays from the temporary folder without asking the line PC.
        server.Stop();
        f.PlayAndWait(call);
        QCOMPARE(f.played.size(), 2);
        // Two plays but still one start: the second play made no fetch.
        QCOMPARE(started.size(), 1);
    }

    // A program of the same name from another TFTP server is no server for these tests.
    void anotherServersProgramIsRecognised()
    {
        QTemporaryDir folder;
        const QString fake = folder.filePath(QStringLiteral("atftpd"));
        QFile script(fake);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho 'tftp-hpa 5.2, with remap, with tcpwrappers'\n");
        // Closing writes out the buffered text; the system may also refuse to run a file that is
        // still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const TftpTestServer other(fake);
        QVERIFY(!other.IsRunning());
        QVERIFY2(other.Unusable().contains(QStringLiteral("is not atftpd (\"tftp-hpa 5.2, with remap, with tcpwrappers\")")),
                 qPrintable(other.Unusable()));
        // Without a program path the reason is a different one: not installed, instead of not
        // atftpd.
        QVERIFY(TftpTestServer(QString()).Unusable().contains(QStringLiteral("not installed")));
    }

    // An empty name means that the file is never put on the server. An empty recording counts as a
    // failure too, though the message gives no reason. In the last row the file does exist, so the
    // missing line alone must stop the fetch.
    void failuresLeaveNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "" << 0 << true << "读取录音文件失败\r\n原因：线路电脑上没有这个录音文件";
        QTest::newRow("empty file") << "empty.wav" << 0 << true << "读取录音文件失败";
        QTest::newRow("owner without a line") << "rec.wav" << 2000 << false
                                              << "读取录音文件失败\r\n原因：该通话的所属用户没有分配电话线路";
    }
    void failuresLeaveNoFile()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(bool, withLine);
        QFETCH(QString, message);
        TftpTestServer server;
        REQUIRE_TFTP_SERVER(server);
        PlaybackFixture f(server.Port());
        if (!withLine)
            f.host.clear();
        // PathOf only names a place on the server, while Put also creates the file there.
        const QString path = name.isEmpty() ? server.PathOf(QStringLiteral("missing.wav"))
                                            : server.Put(name, RecordingBytes(size));
        f.PlayAndWait(RecordedCall(path));
        QCOMPARE(f.messages, QStringList{message});
        QVERIFY(f.played.isEmpty());
        QCOMPARE(f.Files(), QStringList());

        // Pressed again once the recording is there, it is fetched.
        f.host = QStringLiteral("127.0.0.1");
        // The same call is played again with 700 bytes under the same name, one full block and 188
        // bytes. A remembered failure or a leftover file under this id would keep it from being
        // fetched.
        server.Put(QFileInfo(path).fileName(), RecordingBytes(700));
        f.PlayAndWait(RecordedCall(path));
        QCOMPARE(f.played.size(), 1);
    }

    // A line PC that answers the read request with a TFTP error packet of each code.
    void refusalsInTheProgramsWords_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        // Codes 1 and 2 have reasons of their own; the rest share this general one, including 9,
        // which lies outside the protocol's basic codes 0 to 7.
        const QString refused = QStringLiteral("线路电脑拒绝了读取这个录音文件的请求");
        QTest::newRow("not defined, with the server's own text") << 0 << refused;
        QTest::newRow("file not found") << 1 << QStringLiteral("线路电脑上没有这个录音文件");
        QTest::newRow("access violation") << 2 << QStringLiteral("线路电脑不允许读取这个录音文件");
        QTest::newRow("disk full") << 3 << refused;
        QTest::newRow("illegal operation") << 4 << refused;
        QTest::newRow("unknown transfer id") << 5 << refused;
        QTest::newRow("file exists") << 6 << refused;
        QTest::newRow("no such user") << 7 << refused;
        QTest::newRow("a code of its own") << 9 << refused;
    }
    void refusalsInTheProgramsWords()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        QUdpSocket linePc;
        // Port 0 lets the system choose a free port, so parallel runs do not collide; localPort
        // hands it to the playback.
        QVERIFY(linePc.bind(QHostAddress::LocalHost, 0));
        QObject::connect(&linePc, &QUdpSocket::readyRead, [&linePc, code] {
            // The loop empties the queue because Qt does not emit readyRead again while datagrams
            // are left unread.
            while (linePc.hasPendingDatagrams()) {
                const QNetworkDatagram request = linePc.receiveDatagram();
                // The length is given because the literal starts with a zero byte and would
                // otherwise be taken as empty. 0 and 5 are the opcode of a TFTP error packet, high
                // byte first, and the code follows in the same order.
                QByteArray error("\x00\x05", 2);
                error += char(code >> 8);
                error += char(code & 0xff);
                // The protocol ends the text with a zero byte. The exact comparison of the message
                // below proves that this English text is not shown to the user.
                error += QByteArray("Refused by policy") + '\0';
                linePc.writeDatagram(error, request.senderAddress(), quint16(request.senderPort()));
            }
        });
        PlaybackFixture f(linePc.localPort());
        f.PlayAndWait(RecordedCall(QStringLiteral("D:\\rec\\a.wav")));
        QCOMPARE(f.messages, QStringList{QStringLiteral("读取录音文件失败\r\n原因：") + reason});
        QVERIFY(f.played.isEmpty());
        QCOMPARE(f.Files(), QStringList());
    }

    void silentServerTimesOutWithoutFreezing()
    {
        QUdpSocket silent;
        // Bound but never read during the wait: the request stays queued for the check at the end,
        // and the client meets silence instead of a closed port.
        QVERIFY(silent.bind(QHostAddress::LocalHost, 0));
        PlaybackFixture f(silent.localPort());
        // 1000 milliseconds appear in the expected message as 1 second.
        f.playback->SetTimeout(1000);
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        // At 50 ms a free event loop gives about 20 ticks in the one-second wait; a blocking wait
        // would give none.
        ticker.start(50);
        f.PlayAndWait(RecordedCall(QStringLiteral("D:\\rec\\a.wav")));
        // The window's thread went on running while it waited (ticks, not time: a loaded machine
        // runs fewer of them in the wait, never none).
        QVERIFY(ticks >= 2);
        QCOMPARE(f.messages, QStringList{QStringLiteral("读取录音文件失败\r\n原因：线路电脑在1秒内没有应答")});
        QCOMPARE(f.Files(), QStringList());
        // The request named the line PC's path as it stands.
        QVERIFY(silent.hasPendingDatagrams());
        QVERIFY(silent.receiveDatagram().data().contains("D:\\rec\\a.wav"));
    }

    void cancelLeavesNoFile()
    {
        QUdpSocket silent;
        QVERIFY(silent.bind(QHostAddress::LocalHost, 0));
        PlaybackFixture f(silent.localPort());
        // PlayAndWait does not fit here, because the test has to act while the download is
        // running.
        QSignalSpy ended(f.playback.get(), &RecordingPlayback::DownloadEnded);
        f.playback->Play(RecordedCall(QStringLiteral("a.wav")));
        QVERIFY(f.playback->IsDownloading());
        // Cancelled once the request reached the line PC, which never answers.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (silent.hasPendingDatagrams()) {
                // The timer stops first, so Cancel is called only once although the unread
                // datagram stays pending.
                poll.stop();
                f.playback->Cancel();
            }
        });
        // The poll fires inside the event loop of the wait below, after Play has returned.
        poll.start(10);
        QVERIFY(ended.wait(60000));
        // Cancelling is the user's own choice, so unlike a timeout it brings no message.
        QCOMPARE(f.messages, QStringList());
        QVERIFY(f.played.isEmpty());
        QCOMPARE(f.Files(), QStringList());
    }

    // The second row is refused because a plain user meets a call with showRec off. The id rows
    // use an administrator with showRec off as well, so they pass that check and fail on the id,
    // which must not lead out of the temporary folder. Their messages stop after the reason's
    // label because only the beginning is compared.
    void refusedBeforeFetching_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("recFile");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<bool>("showRec");
        QTest::addColumn<QString>("message");
        const QString id = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
        QTest::newRow("not recorded") << id << "" << true << true << "该条记录无录音";
        QTest::newRow("not shown to users") << id << "a.wav" << false << false << "该条记录无录音";
        QTest::newRow("id climbing out") << "..\\..\\x" << "a.wav" << true << false << "读取录音文件失败\r\n原因：";
        QTest::newRow("id with a path") << "a/b" << "a.wav" << true << false << "读取录音文件失败\r\n原因：";
        QTest::newRow("empty id") << "" << "a.wav" << true << false << "读取录音文件失败\r\n原因：";
    }
    void refusedBeforeFetching()
    {
        QFETCH(QString, id);
        QFETCH(QString, recFile);
        QFETCH(bool, isAdmin);
        QFETCH(bool, showRec);
        QFETCH(QString, message);
        QUdpSocket linePc;
        QVERIFY(linePc.bind(QHostAddress::LocalHost, 0));
        PlaybackFixture f(linePc.localPort(), isAdmin);
        CallRecording call = RecordedCall(recFile);
        call.id = id;
        call.showRec = showRec;
        f.playback->Play(call);
        // The refusal happens within Play itself, so the message can be checked without waiting.
        QVERIFY(!f.playback->IsDownloading());
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages.first().startsWith(message));
        // A request sent by mistake gets 100 ms to reach the socket before its absence is checked.
        QTest::qWait(100);
        QVERIFY(!linePc.hasPendingDatagrams());
        // Folders are listed too, unlike in Files, because an id such as a/b could leave a
        // directory behind.
        QCOMPARE(QDir(f.temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_MAIN(tst_recording)
#include "tst_recording.moc"
