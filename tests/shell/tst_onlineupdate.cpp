// The online update's hand-over to the updater and the about box's version.

#include "ShellTestSupport.h"

#include "core/IniFileRM.h"
#include "shell/AboutForm.h"
#include "shell/OnlineUpdate.h"

#include <QFile>
#include <QLabel>

namespace {

void WriteTextFile(const QString &path, const QByteArray &text)
{
    // The file closes when the helper returns, so the text is complete on disk before a caller
    // reads or runs it. A failed QVERIFY leaves only this helper, not the calling test.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

class TestOnlineUpdate : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row too, so an updateversion.ini or updater
    // script from one run cannot decide the next.
    void init() { data = std::make_unique<TestDataFolder>(); }
    void cleanup() { data.reset(); }

    void argumentsWithAndWithoutTheProxy_data()
    {
        QTest::addColumn<bool>("useProxy");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("proxy off")
            << false << QStringList{"Pelmark", "KWELP", "4.0.0", "http://up.example.cn"} << QByteArray();
        // The missing user still takes a place as an empty argument, and the password leaves by
        // the input, ended by a newline.
        QTest::newRow("proxy on, no user")
            << true << QStringList{"Pelmark", "KWELP", "4.0.0", "http://up.example.cn", "proxy", "3128", ""}
            << QByteArray("s3cret pass\n");
    }
    void argumentsWithAndWithoutTheProxy()
    {
        QFETCH(bool, useProxy);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        TIniFileRM saveDat(data->Path(QStringLiteral("save.dat")));
        saveDat.WriteString("Server", "OnlineUpURL", "http://up.example.cn");
        saveDat.WriteBool("HTTP", "UseProxy", useProxy);
        saveDat.WriteString("HTTP", "ProxyHost", "proxy");
        saveDat.WriteString("HTTP", "ProxyPort", "3128");
        saveDat.WriteString("HTTP", "ProxyPassWord", "s3cret pass");
        // The folder holds no updateversion.ini here, so the fallback 4.0.0 becomes the third
        // argument. Host, port and password are stored in both rows; UseProxy alone decides
        // whether they are passed on.
        const UpdateRequest request = UpdateRequest::Read(saveDat, OnlineUpdate::InstalledVersion("4.0.0", false));
        const QStringList built = OnlineUpdate::Arguments(request);
        QCOMPARE(built, arguments);
        // The password never stands among the arguments.
        QVERIFY(!built.join(' ').contains("s3cret"));
        QCOMPARE(OnlineUpdate::StandardInput(request), input);
    }

    void theUpdaterGetsItsArgumentsAndThePasswordOnItsInput()
    {
        const QString updater = data->Path(QStringLiteral("Brindlecup"));
        const QString out = data->Path(QStringLiteral("received.txt"));
        // The script prints each argument followed by a bar, then the line read from its input. It
        // writes to a .tmp name and renames at the end, so the final name appears only once the
        // content is complete.
        WriteTextFile(updater, "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + out.toUtf8() + ".tmp\"\n"
                               "read line; printf '%s' \"$line\" >> \"" + out.toUtf8() + ".tmp\"\n"
                               "mv \"" + out.toUtf8() + ".tmp\" \"" + out.toUtf8() + "\"\n");
        // A newly written file is not executable, and the start would fail without this.
        QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString failure = OnlineUpdate::StartDetached(updater, {"Pelmark", "KWELP", "6 1", ""}, "pw\n");
        QCOMPARE(failure, QString());
        // A detached process finishes in its own time, so the test polls for the file instead of
        // waiting on the process.
        QTRY_VERIFY(QFile::exists(out));
        QFile received(out);
        QVERIFY(received.open(QIODevice::ReadOnly));
        // The blank inside "6 1" and the empty fourth argument both survive, which shows that the
        // arguments are not joined and split again.
        QCOMPARE(received.readAll(), QByteArray("Pelmark|KWELP|6 1||pw"));
    }

    void aMissingUpdaterGivesTheSystemsReason()
    {
        const QString failure = OnlineUpdate::StartDetached(data->Path(QStringLiteral("Brindlecup")), {}, {});
        QVERIFY(!failure.isEmpty());
        // The failure text is the system's message for a file that does not exist, not merely some
        // non-empty string.
        QCOMPARE(failure, QString::fromLocal8Bit(strerror(ENOENT)));
    }

    void installedVersion_data()
    {
        QTest::addColumn<QByteArray>("file"); // none when empty
        QTest::addColumn<QString>("about");
        QTest::addColumn<QString>("update");
        QTest::newRow("no file") << QByteArray() << "6.0" << "4.0.0";
        QTest::newRow("version") << QByteArray("[version]\nver=6.2.1\n") << "6.2.1" << "6.2.1";
        // The two callers differ here: with true as second argument a blank version falls back to
        // the default, with false the two blanks are returned as they are.
        QTest::newRow("blanks") << QByteArray("[version]\nver=\"  \"\n") << "6.0" << "  ";
        QTest::newRow("no key") << QByteArray("[version]\n") << "6.0" << "4.0.0";
    }
    void installedVersion()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, about);
        QFETCH(QString, update);
        if (!file.isEmpty())
            WriteTextFile(data->Path(QStringLiteral("updateversion.ini")), file);
        QCOMPARE(OnlineUpdate::InstalledVersion(TAboutForm::DefaultVersion, true), about);
        QCOMPARE(OnlineUpdate::InstalledVersion(QStringLiteral("4.0.0"), false), update);
        // Built after the file is written, because the label already carries the version once the
        // constructor is done.
        TAboutForm box;
        QCOMPARE(box.Label2->text(), QStringLiteral("版本:") + about);
        QCOMPARE(box.WebAddress, QStringLiteral("https://www.corvane.example/"));
        QVERIFY(box.Label4->text().contains(box.WebAddress));
    }

private:
    std::unique_ptr<TestDataFolder> data;
};

QTEST_MAIN(TestOnlineUpdate)
#include "tst_onlineupdate.moc"
