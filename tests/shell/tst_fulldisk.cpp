// A full data folder, for real (a small file system of the test's own, filled): every writer of a
// settings or data file keeps the old file byte for byte and says that it could not write, and
// the settings dialog tells the user so.

#include "../core/FullFolder.h"
#include "ShellTestSupport.h"
#include "tests/core/EmbeddedCommon.h"

#include "contacts/ContactCsvExport.h"
#include "core/IniFileRM.h"
#include "core/XlsxExport.h"
#include "media-messages/VoiceLibrary.h"
#include "media-messages/WavFile.h"
#include "messaging/SmsInbox.h"
#include "messaging/SmsReception.h"
#include "shell/ImportTemplate.h"
#include "shell/LoginCheck.h"
#include "shell/OptionsForm.h"
#include "shell/OptionsService.h"

#include <QPushButton>
#include <QStandardItemModel>

namespace {

// Runs each writer twice on a small mounted file system: first when it is full, expecting a
// failure text and unchanged bytes, then after Free(), expecting no failure and changed bytes.
// RunWriter turns a row's writer name into the program's call and folds return values and
// exceptions into one string, where empty means no failure was reported. The second test clicks
// the settings dialog's button over the same kind of folder, with a service that only records
// whether anything was applied. In both tests the order matters: point PELMARK_HOME at the folder,
// write the old file, and only then fill it.
QString ReceivedItem(const QString &sender, const QString &content)
{
    // Both values go in with one arg() call, so a "%1" or "%2" inside a message's content is not
    // taken for a place marker.
    return QStringLiteral("<loop><Sender>%1</Sender><SenderAddiCode></SenderAddiCode><RecvAddiCode></RecvAddiCode>"
                          "<Content>%2</Content><Time>20261217093000</Time></loop>")
        .arg(sender, content);
}

// One writer of the program over a file of the full folder; the failure it reports, empty when
// it reported none.
QString RunWriter(const QString &writer, const QString &path, EmbeddedCommon &db)
{
    try {
        if (writer == QLatin1String("save.dat")) {
            TIniFileRM(path).WriteString(QStringLiteral("Server"), QStringLiteral("ServerIp0"), QStringLiteral("b.example.cn"));
        } else if (writer == QLatin1String("server.dat")) {
            // Host and user differ from the old file's PELMARK.db and Admin, so a successful write
            // must change the bytes.
            LoginValues values;
            values.connection.host = QStringLiteral("sqlite:other.db");
            values.lastUser = QStringLiteral("amy");
            values.Write(path);
        } else if (writer == QLatin1String("received-SMS queue")) {
            // The database fails exactly now: what arrives must stay queued, or be said to be lost.
            db.Run(QStringLiteral("drop table if exists smsreceive"));
            // The new message comes from 13900000002 while the old queue file holds one from
            // 13900000001, so keeping it must change the file. The path is not passed on: the
            // queue is found through the data folder, and the row's file name has to be the
            // queue's own.
            const SmsStoreResult result = StoreReceivedSms(
                *db.common, QStringLiteral("<loops>") + ReceivedItem(QStringLiteral("13900000002"), QStringLiteral("二"))
                                + QStringLiteral("</loops>"));
            // With the table gone in both runs, success here means that the message was queued,
            // not that it was stored.
            return result.unstored.queued ? QString() : QStringLiteral("not queued");
        } else if (writer == QLatin1String("voice file")) {
            // The library lives in a folder of its own with room to spare, so only the extracted
            // wave file meets the full disk.
            QTemporaryDir elsewhere;
            VoiceLibrary library(elsewhere.filePath(QStringLiteral("WavPackage.db")));
            const qint64 voice =
                library.AddVoice(library.AddCategory(QStringLiteral("问候")), QStringLiteral("您好"),
                                 WavHeaderBytes(WavFormat{}, 4) + QByteArray(4, '\x80'));
            // This text would pass as a failure in the full run, but the run after Free() expects
            // an empty string and exposes it.
            if (voice <= 0)
                return QStringLiteral("(no voice to extract)");
            // An empty result from ExtractWave means failure, and the reason is then taken from
            // Error().
            return library.ExtractWave(voice, path).isEmpty() ? library.Error() : QString();
        } else if (writer == QLatin1String("contacts csv")) {
            return ExportContactsCsv(*db.common, path, QString(), {}).error;
        } else if (writer == QLatin1String("inbox csv")) {
            // No result is taken from this call, so a failure can only show as an exception caught
            // below.
            SmsInbox::ExportTickedCsv(*db.common, QString(), {path, {}});
        } else if (writer == QLatin1String("xlsx export")) {
            QStandardItemModel model(1, 2);
            model.setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("手机号码")});
            model.setItem(0, 0, new QStandardItem(QStringLiteral("张三")));
            model.setItem(0, 1, new QStandardItem(QStringLiteral("13900000001")));
            return XlsxExport::Write(model, path);
        } else if (writer == QLatin1String("import template")) {
            return ImportTemplate::Write(path, {QStringLiteral("姓名"), QStringLiteral("手机号码")});
        } else {
            // A misspelt row name passes the first check, which accepts any text, and fails at the
            // comparison after Free().
            return QStringLiteral("(unknown writer)");
        }
    } catch (const TIniWriteError &error) {
        // Returns the error's own text, which is why this type is caught ahead of the general
        // handler.
        return error.text;
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    // Reached by the branches that return nothing themselves: save.dat, server.dat and the inbox
    // csv.
    return QString();
}

// Answers at once and contacts no server, so the file write is what fails in the dialog test.
// Apply leaves a mark that shows whether the settings were handed on.
class RecordingService : public OptionsService
{
public:
    void SetServer(const QString &, int) override {}
    int SetMOTransfer(const QString &, bool) override { return 0; }
    QString ErrorText(int) override { return QString(); }
    void Apply(const OptionsModel &) override { applied = true; }
    bool applied = false;
};

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void writerKeepsTheOldFileAndSaysSo_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("old");
        const QByteArray settings = "[Server]\r\nCount=1\r\nServerIp0=a.example.cn\r\nServerPort0=8080\r\n";
        QTest::newRow("save.dat") << "save.dat" << "save.dat" << settings;
        QTest::newRow("server.dat") << "server.dat" << "server.dat"
                                    << QByteArray("[DataServer]\r\nHost=sqlite:PELMARK.db\r\n[Login]\r\nLastUser=Admin\r\n");
        QTest::newRow("received-SMS queue") << "received-SMS queue" << "reception-queue.dat"
                                            << ReceivedItem(QStringLiteral("13900000001"), QStringLiteral("一")).toUtf8();
        // The length is given because the text holds zero bytes: 4 for RIFF, 4 for the size and 4
        // for WAVE make 12. Without it the array would end after 5 bytes.
        QTest::newRow("voice file") << "voice file" << "tmp001.wav" << QByteArray("RIFF\x04\0\0\0WAVE", 12);
        QTest::newRow("contacts csv") << "contacts csv" << "contacts.csv" << QByteArray("a,b\r\n1,2\r\n");
        QTest::newRow("inbox csv") << "inbox csv" << "inbox.csv" << QByteArray("a,b\r\n1,2\r\n");
        QTest::newRow("xlsx export") << "xlsx export" << "export.xlsx" << QByteArray("PK old workbook");
        QTest::newRow("import template") << "import template" << "template.csv" << QByteArray("a,b\r\n");
    }

    void writerKeepsTheOldFileAndSaysSo()
    {
        QFETCH(QString, writer);
        QFETCH(QString, name);
        QFETCH(QByteArray, old);
        EmbeddedCommon db;
        QVERIFY(db.common->IsConnected());
        FullFolder folder;
        // Mounting depends on the machine the test runs on, so a refusal skips the test instead of
        // failing it.
        if (!folder.Mounted())
            QSKIP("a file system of the test's own cannot be mounted here");
        // The database stays where it is; the data folder's files go to the full one.
        qputenv("PELMARK_HOME", folder.Path().toUtf8());
        const QString path = folder.FilePath(name);
        {
            // The block closes the file before the folder is filled. write() may only have
            // buffered the bytes, and a later flush would find no room.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        }
        QVERIFY(folder.Fill());

        const QString failure = RunWriter(writer, path, db);

        QVERIFY2(!failure.isEmpty(), "the writer said nothing");
        QCOMPARE(FileBytes(path), old);
        // A writer that prepares the new contents beside the old file must clear them away on
        // failure: a left-over such as "save.dat.tmp" fails here.
        for (const QString &left : folder.Names())
            QVERIFY2(!left.startsWith(name + QLatin1Char('.')), qPrintable(left));
        // With room again, the same writer replaces the file.
        folder.Free();
        // Success with room shows that the earlier failure came from the full disk and not from a
        // wrong path or bad input.
        QCOMPARE(RunWriter(writer, path, db), QString());
        QVERIFY(FileBytes(path) != old);
    }

    void settingsDialogSaysSaveFailed()
    {
        FullFolder folder;
        if (!folder.Mounted())
            QSKIP("a file system of the test's own cannot be mounted here");
        qputenv("PELMARK_HOME", folder.Path().toUtf8());
        const QString saveDat = folder.FilePath(QStringLiteral("save.dat"));
        {
            TIniFileRM settings(saveDat);
            settings.WriteInteger(QStringLiteral("Server"), QStringLiteral("Count"), 1);
            settings.WriteString(QStringLiteral("Server"), QStringLiteral("ServerIp0"), QStringLiteral("a.example.cn"));
            settings.WriteInteger(QStringLiteral("Server"), QStringLiteral("ServerPort0"), 8080);
            settings.WriteInteger(QStringLiteral("Server"), QStringLiteral("ServerDefault"), 0);
        }
        // The baseline is read back from the disk, because TIniFileRM decides how the lines are
        // laid out.
        const QByteArray old = FileBytes(saveDat);
        QVERIFY(folder.Fill());

        RecordingService service;
        TOptionsForm form(service, nullptr);
        // The click blocks while a box is open, so ModalsDuring runs it and collects what the
        // boxes said.
        const QStringList said = ModalsDuring([&form] { form.Button1->click(); });

        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(QStringLiteral("保存失败，原因：无法写入文件 ")), qPrintable(said.first()));
        QVERIFY2(said.first().contains(QStringLiteral("磁盘空间不足")), qPrintable(said.first()));
        QCOMPARE(FileBytes(saveDat), old);
        // The dialog stays open with what was typed, and nothing was handed on.
        QVERIFY(!service.applied);
        // An accepted result would mean that the dialog had closed as if the settings were saved.
        QVERIFY(form.result() != QDialog::Accepted);
        qunsetenv("PELMARK_HOME");
    }
};

QTEST_MAIN(TestFullDisk)
PELMARK_TEST_MOUNTS_FILE_SYSTEMS();
#include "tst_fulldisk.moc"
