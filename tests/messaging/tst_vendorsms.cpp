/*
 * Drives the vendor SMS functions against a fake libEUCPComm.so and checks what reaches the
 * library and what comes back to the caller. A test scripts the fake through environment
 * variables, makes the call, then reads the fake's log with Calls(). The variables have to be set
 * before the call they are meant for. Folder, log and variables are shared by the whole process,
 * so init() resets them before each test row. The load tests point the folder elsewhere and expect
 * the program's own failure codes in place of the library's.
 */
#include "core/Gbk.h"
#include "messaging/VendorLibrary.h"
#include "messaging/VendorSms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One call of the fake library as it logged it: the function and its text arguments.
struct LoggedCall
{
    // The name of the exported function, for example SendSMS or SendScheSMS, which tells an
    // immediate send from a scheduled one.
    QByteArray function;
    // The arguments as raw bytes in call order, so that tests can compare the encoding and not
    // just the text.
    QList<QByteArray> texts;
};

// The four ways into the library, used as a data column so that one test body can cover them all.
// Send and ScheduledSend share EucpSendSms and differ in the schedule time.
enum Channel { Balance, Send, ScheduledSend, Receive };

// One call through the channel; the success code of reception is 1, of the others 0.
VendorResult CallChannel(int channel)
{
    // The balance text is dropped here; callers of this helper look at the code and the reason
    // alone.
    QString balance;
    switch (channel) {
    case Balance:
        return EucpGetBalance(QStringLiteral("0SDK1"), balance);
    case Send:
        return EucpSendSms(QStringLiteral("0SDK1"), QStringLiteral("13800138000"), QStringLiteral("x"), QString());
    case ScheduledSend:
        return EucpSendSms(QStringLiteral("0SDK1"), QStringLiteral("13800138000"), QStringLiteral("x"),
                           QStringLiteral("20110305142200"));
    default:
        return EucpReceiveSms(QStringLiteral("0SDK1")).result;
    }
}

// The variables init() clears. One that is missing here would leak its value from one test into
// the next.
const char *const ScriptVariables[] = {"FAKE_EUCP_RESULT", "FAKE_EUCP_BALANCE", "FAKE_EUCP_BALANCE_FILL",
                                       "FAKE_EUCP_SMS"};

} // namespace

// Lets Channel be stored in a QVariant, which addColumn and QFETCH need for a column of that type.
Q_DECLARE_METATYPE(Channel)

class TestVendorSms : public QObject
{
    Q_OBJECT

    QTemporaryDir work_;
    // The fake's log inside work_. The path stays the same from test to test, which is why init()
    // deletes the file.
    QString logPath_;

    QList<LoggedCall> Calls() const
    {
        QList<LoggedCall> calls;
        QFile log(logPath_);
        // No log file means that the fake was never called, so the empty list is a valid answer
        // and not an error.
        if (!log.open(QIODevice::ReadOnly))
            return calls;
        for (const QByteArray &line : log.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            // A line is the function name followed by its texts in hex, separated by blanks, with
            // "-" for an empty text. "SendSMS 31 -" gives the function SendSMS and the texts "1"
            // and "".
            const QList<QByteArray> fields = line.split(' ');
            LoggedCall call{fields.first(), {}};
            for (qsizetype i = 1; i < fields.size(); ++i)
                call.texts << (fields.at(i) == "-" ? QByteArray() : QByteArray::fromHex(fields.at(i)));
            calls << call;
        }
        return calls;
    }

    // The delivered SMS as the fake reads them from its script.
    static QByteArray SmsScript(const QList<QStringList> &messages)
    {
        // Fields are joined by 0x1F and messages by 0x1E. The second byte of a GBK character is
        // 0x40 or higher, so neither separator can turn up inside an encoded Chinese character.
        QList<QByteArray> records;
        for (const QStringList &fields : messages) {
            QList<QByteArray> bytes;
            for (const QString &field : fields)
                bytes << Gbk::Encode(field);
            records << bytes.join('\x1f');
        }
        return records.join('\x1e');
    }

private slots:
    void init()
    {
        // Tests that change the folder do not put it back; this call does it for the next one.
        VendorLibrary::SetFolder(QStringLiteral(FAKE_VENDOR_FOLDER));
        logPath_ = work_.filePath(QStringLiteral("calls.log"));
        // Calls() has to start from nothing, because several tests compare the number of logged
        // calls.
        QFile::remove(logPath_);
        qputenv("FAKE_EUCP_LOG", QFile::encodeName(logPath_));
        for (const char *name : ScriptVariables)
            qunsetenv(name);
    }

    void isVendorAccount_data()
    {
        QTest::addColumn<QString>("accountId");
        QTest::addColumn<bool>("vendor");
        QTest::newRow("prefix and digits") << QStringLiteral("0SDK0012345") << true;
        QTest::newRow("prefix alone") << QStringLiteral("0SDK") << true;
        // The prefix is matched with its case, so neither "0sdk" nor "0Sdk" counts.
        QTest::newRow("lower case") << QStringLiteral("0sdk0012345") << false;
        QTest::newRow("mixed case") << QStringLiteral("0Sdk0012345") << false;
        QTest::newRow("shorter than prefix") << QStringLiteral("0SD") << false;
        QTest::newRow("empty") << QString() << false;
        // The prefix has to stand at the start; finding it further in is not enough.
        QTest::newRow("prefix inside") << QStringLiteral("10SDK123") << false;
    }
    void isVendorAccount()
    {
        QFETCH(QString, accountId);
        QFETCH(bool, vendor);
        QCOMPARE(IsVendorAccount(accountId), vendor);
    }

    void failureTexts_data()
    {
        // The column "ours" marks codes the program itself raises, which have a text. Codes passed
        // on from the library or the service, such as -1, -105 and 5, give an empty one.
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("ours");
        QTest::newRow("not loaded") << int(VendorLibraryNotLoaded) << true;
        QTest::newRow("function missing") << int(VendorFunctionMissing) << true;
        QTest::newRow("balance unreadable") << int(VendorBalanceUnreadable) << true;
        QTest::newRow("library -1") << -1 << false;
        QTest::newRow("service library code") << -105 << false;
        QTest::newRow("service code") << 5 << false;
    }
    void failureTexts()
    {
        QFETCH(int, code);
        QFETCH(bool, ours);
        QCOMPARE(!VendorFailureText(code).isEmpty(), ours);
    }

    void absentLibraryFails_data()
    {
        QTest::addColumn<Channel>("channel");
        QTest::newRow("balance") << Balance;
        QTest::newRow("send") << Send;
        QTest::newRow("scheduled send") << ScheduledSend;
        QTest::newRow("receive") << Receive;
    }
    void absentLibraryFails()
    {
        QFETCH(Channel, channel);
        QTemporaryDir empty;
        // An existing but empty folder, so the failure comes from the absent file. The reason has
        // to name both the library and the folder searched.
        VendorLibrary::SetFolder(empty.path());
        const VendorResult result = CallChannel(channel);
        QCOMPARE(result.code, int(VendorLibraryNotLoaded));
        QVERIFY(result.reason.contains(QStringLiteral("libEUCPComm.so")));
        QVERIFY(result.reason.contains(empty.path()));
        QVERIFY(!VendorFailureText(result.code).isEmpty());
    }

    void noSearchPathNoWorkingFolder()
    {
        // CTest puts the fake on LD_LIBRARY_PATH; from the working folder it lies at a relative path.
        const QString startFolder = QDir::currentPath();
        // The fake really lies in the working folder now, so a loader that accepted "." or fell
        // back to the search path would find it and the test would fail.
        QDir::setCurrent(QStringLiteral(FAKE_VENDOR_FOLDER));
        QTemporaryDir empty;
        VendorLibrary::SetFolder(empty.path());
        const int fromSearchPath = CallChannel(Send).code;
        VendorLibrary::SetFolder(QStringLiteral("."));
        const int fromRelativeFolder = CallChannel(Send).code;
        // The working folder is restored before the first comparison, since a failing QCOMPARE
        // returns at once and would leave later tests in the wrong place. That is why both codes
        // are kept in variables.
        QDir::setCurrent(startFolder);
        QCOMPARE(fromSearchPath, int(VendorLibraryNotLoaded));
        QCOMPARE(fromRelativeFolder, int(VendorLibraryNotLoaded));
        // An empty log confirms that the fake was not reached by either route.
        QVERIFY(Calls().isEmpty());
    }

    void defaultFoldersBesideTheProgram()
    {
        // An empty folder selects the default places: the program's own folder, and lib/pelmark
        // beside it. For a program in /x/bin the second is named as /x/lib/pelmark, with the ".."
        // resolved.
        VendorLibrary::SetFolder(QString());
        const VendorResult result = CallChannel(Balance);
        const QString exe = QCoreApplication::applicationDirPath();
        QCOMPARE(result.code, int(VendorLibraryNotLoaded));
        QVERIFY(result.reason.contains(exe));
        QVERIFY(result.reason.contains(QDir::cleanPath(exe + QStringLiteral("/../lib/pelmark"))));
    }

    void fileThatIsNoLibrary()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("libEUCPComm.so")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a shared object");
        // Closing writes the buffered text to disk before the loader looks at the file.
        file.close();
        VendorLibrary::SetFolder(folder.path());
        const VendorResult result = CallChannel(Send);
        QCOMPARE(result.code, int(VendorLibraryNotLoaded));
        // The code is the same as for an absent library; the reason is what tells that a file was
        // there but could not be loaded.
        QVERIFY(result.reason.contains(QStringLiteral("无法载入")));
    }

    void missingExport()
    {
        // This build of the fake lacks SendScheSMS. The missing function fails the scheduled send
        // alone: the immediate send through the same library still works, and it is the one call
        // in the log.
        VendorLibrary::SetFolder(QStringLiteral(FAKE_VENDOR_PARTIAL_FOLDER));
        const VendorResult scheduled = CallChannel(ScheduledSend);
        QCOMPARE(scheduled.code, int(VendorFunctionMissing));
        QVERIFY(scheduled.reason.contains(QStringLiteral("SendScheSMS")));
        QCOMPARE(CallChannel(Send).code, 0);
        QCOMPARE(Calls().size(), 1);
    }

    void sendArgumentsReachLibraryAsGbk_data()
    {
        QTest::addColumn<QString>("scheduleTime");
        QTest::addColumn<QByteArray>("function");
        QTest::newRow("immediate") << QString() << QByteArray("SendSMS");
        QTest::newRow("scheduled") << QStringLiteral("20110305142200") << QByteArray("SendScheSMS");
    }
    void sendArgumentsReachLibraryAsGbk()
    {
        QFETCH(QString, scheduleTime);
        QFETCH(QByteArray, function);
        const QString account = QStringLiteral("0SDK001");
        const QString numbers = QStringLiteral("13800138000,13900139000");
        const QString content = QStringLiteral("您好，会议改在3点€-张三");
        QCOMPARE(EucpSendSms(account, numbers, content, scheduleTime).code, 0);

        const QList<LoggedCall> calls = Calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().function, function);
        QList<QByteArray> expected{Gbk::Encode(account), Gbk::Encode(numbers), Gbk::Encode(content)};
        // A scheduled send has one argument more, placed between the content and the final "1".
        // The time is all digits, so its Latin-1 and GBK bytes are the same.
        if (!scheduleTime.isEmpty())
            expected << scheduleTime.toLatin1();
        expected << QByteArray("1");
        QCOMPARE(calls.first().texts, expected);
        // The expected list is built with Gbk::Encode, so a wrong encoder could agree with itself.
        // These fixed bytes check the first two characters independently.
        QCOMPARE(calls.first().texts.at(2).left(4), QByteArray("\xC4\xFA\xBA\xC3")); // 您好 in GBK
    }

    void resultCodes_data()
    {
        QTest::addColumn<Channel>("channel");
        QTest::addColumn<QByteArray>("libraryResult");
        QTest::addColumn<int>("code");
        // For these three the library's 1 becomes 0 and its 0 becomes -1, while other values pass
        // unchanged. A library 0 must not be handed on as it is, because callers read 0 as
        // success.
        for (Channel channel : {Balance, Send, ScheduledSend}) {
            const QByteArray name = channel == Balance ? "balance" : channel == Send ? "send" : "scheduled";
            QTest::newRow(name + " 1 is success") << channel << QByteArray("1") << 0;
            QTest::newRow(name + " 0 is a failure") << channel << QByteArray("0") << -1;
            QTest::newRow(name + " negative kept") << channel << QByteArray("-7") << -7;
            QTest::newRow(name + " 2 kept") << channel << QByteArray("2") << 2;
        }
        // Reception keeps 1 as its success code; 0 still turns into -1 as on the other channels.
        QTest::newRow("receive 1 is success") << Receive << QByteArray("1") << 1;
        QTest::newRow("receive 0 is -1") << Receive << QByteArray("0") << -1;
        QTest::newRow("receive negative kept") << Receive << QByteArray("-7") << -7;
        QTest::newRow("receive 2 kept") << Receive << QByteArray("2") << 2;
    }
    void resultCodes()
    {
        QFETCH(Channel, channel);
        QFETCH(QByteArray, libraryResult);
        QFETCH(int, code);
        // Gives the balance rows a readable text, so that their code depends on the scripted
        // result alone.
        qputenv("FAKE_EUCP_BALANCE", "1.5");
        qputenv("FAKE_EUCP_RESULT", libraryResult);
        const VendorResult result = CallChannel(channel);
        QCOMPARE(result.code, code);
        // A code that came from the library carries no reason, even when it is a failure.
        QVERIFY(result.reason.isEmpty());
    }

    void balance()
    {
        qputenv("FAKE_EUCP_BALANCE", "1234.50");
        QString text;
        // The account holds Chinese characters so that the logged argument also proves the GBK
        // conversion.
        QCOMPARE(EucpGetBalance(QStringLiteral("0SDK用户"), text).code, 0);
        // The balance is handed over as text, so the trailing zero survives.
        QCOMPARE(text, QStringLiteral("1234.50"));
        const QList<LoggedCall> calls = Calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().function, QByteArray("GetBalance"));
        QCOMPARE(calls.first().texts, QList<QByteArray>{Gbk::Encode(QStringLiteral("0SDK用户"))});
    }

    void failedBalanceLeavesTextAlone()
    {
        // The fake has a balance to offer as well as a failing result, so the untouched text shows
        // that the result decides.
        qputenv("FAKE_EUCP_BALANCE", "99");
        qputenv("FAKE_EUCP_RESULT", "-3");
        QString text = QStringLiteral("before");
        QCOMPARE(EucpGetBalance(QStringLiteral("0SDK1"), text).code, -3);
        QCOMPARE(text, QStringLiteral("before"));
    }

    void balanceLongerThanSixteenBytes()
    {
        // Beyond the declared 16 bytes the text still lands in the program's reserve and is read whole.
        const QByteArray longText = QByteArray(30, '1') + ".25";
        // 30 digits and ".25" make 33 characters, more than twice the declared length.
        qputenv("FAKE_EUCP_BALANCE", longText);
        QString text;
        QCOMPARE(EucpGetBalance(QStringLiteral("0SDK1"), text).code, 0);
        QCOMPARE(text.toLatin1(), longText);
    }

    void balanceWithoutEnd()
    {
        qputenv("FAKE_EUCP_BALANCE_FILL", "256");
        QString text = QStringLiteral("before");
        const VendorResult result = EucpGetBalance(QStringLiteral("0SDK1"), text);
        // The failure is the program's own, with a reason, and the caller's text stays as it was.
        QCOMPARE(result.code, int(VendorBalanceUnreadable));
        QVERIFY(!result.reason.isEmpty());
        QCOMPARE(text, QStringLiteral("before"));
    }

    void receptionList()
    {
        // The first content holds "<" and "&", so the expected list below also shows that the text
        // is escaped on its way from the library.
        qputenv("FAKE_EUCP_SMS", SmsScript({{QStringLiteral("13800138000"), QStringLiteral("价格<100 & 包邮"),
                                             QStringLiteral("20110305142208")},
                                            {QStringLiteral("13900139000"), QStringLiteral("第二条"),
                                             QStringLiteral("20110305142309")}}));
        const VendorReception reception = EucpReceiveSms(QStringLiteral("0SDK互动"));
        QCOMPARE(reception.result.code, 1);
        QCOMPARE(reception.receptionList,
                 QStringLiteral("<loops>"
                                "<loop><Sender>13800138000</Sender><Content>价格&lt;100 &amp; 包邮</Content>"
                                "<Time>20110305142208</Time></loop>"
                                "<loop><Sender>13900139000</Sender><Content>第二条</Content>"
                                "<Time>20110305142309</Time></loop>"
                                "</loops>"));
        const QList<LoggedCall> calls = Calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().function, QByteArray("ReceiveSMS"));
        QCOMPARE(calls.first().texts, QList<QByteArray>{Gbk::Encode(QStringLiteral("0SDK互动"))});
    }

    void secondReceptionStartsEmpty()
    {
        qputenv("FAKE_EUCP_SMS", SmsScript({{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("t")}}));
        QVERIFY(!EucpReceiveSms(QStringLiteral("0SDK1")).receptionList.isEmpty());
        // With the script gone the fake has nothing to deliver. Reception still succeeds with 1,
        // and the empty list shows that nothing of the first call is carried over.
        qunsetenv("FAKE_EUCP_SMS");
        const VendorReception second = EucpReceiveSms(QStringLiteral("0SDK1"));
        QCOMPARE(second.result.code, 1);
        QCOMPARE(second.receptionList, QString());
    }

    void failedReceptionHandsNothingOver()
    {
        qputenv("FAKE_EUCP_SMS", SmsScript({{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("t")}}));
        // A message is waiting while the call fails, so the empty list shows that messages are
        // dropped when the code is not a success.
        qputenv("FAKE_EUCP_RESULT", "0");
        const VendorReception reception = EucpReceiveSms(QStringLiteral("0SDK1"));
        QCOMPARE(reception.result.code, -1);
        QCOMPARE(reception.receptionList, QString());
    }
};

// No window is needed, but an application object is: the default folders are checked against
// applicationDirPath().
QTEST_GUILESS_MAIN(TestVendorSms)
#include "tst_vendorsms.moc"
