// The messaging gateway against a fake MobileSDK (bound as the running object), the fake vendor
// library and an embedded database: retries and pauses, number filters and caps, charges,
// balances, the vendor choice, the single calls, the settings read at start and the UDP link.

#include "FakeMobileSdk.h"
#include "NetCommonTestSupport.h"

#include "core/Gbk.h"
#include "core/IniFileRM.h"
#include "messaging/NetCommon.h"
#include "messaging/VendorResult.h"
#include "platform/com/ResultText.h"
#include "platform/com/RunningObjects.h"

#include <QUdpSocket>
#include <QtTest>

namespace {

// n numbers that pass IsMobileNumber, in order.
QStringList Numbers138(int count, int first = 0)
{
    QStringList numbers;
    // The counter is padded to eight digits after 138, which gives eleven in all: 5 becomes
    // 13800000005. A count of 0 gives an empty list.
    for (int i = 0; i < count; ++i)
        numbers << QStringLiteral("138%1").arg(first + i, 8, 10, QLatin1Char('0'));
    return numbers;
}

} // namespace

// The fixture puts a real TNetCommon between fakes: calls to the service land in sdk_, vendor
// calls and stored balances are read from world_, and time runs on clock_ alone. Tests script the
// fake's results, call the gateway, then compare the recorded calls, pauses and balances.
class TestNetCommon : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void retryRule_data();
    void retryRule();
    void pauseComesBeforeTheNextCall();
    void smsListIsFilteredAndCapped_data();
    void smsListIsFilteredAndCapped();
    void emptyListStillReachesTheLibrary();
    void priceText_data();
    void priceText();
    void vendorPrefixIsCaseSensitive_data();
    void vendorPrefixIsCaseSensitive();
    void vendorSmsUsesTheSecondAccount();
    void clientSeqIsUnsigned();
    void voiceFileSendsWithoutPauses_data();
    void voiceFileSendsWithoutPauses();
    void mmsAndFaxArguments();
    void refreshBalance_data();
    void refreshBalance();
    void deductSubtractsInTheDatabase();
    void proxyBlanks_data();
    void proxyBlanks();
    void singleCalls();
    void nothingGoesOutWithoutAccountOrServer_data();
    void nothingGoesOutWithoutAccountOrServer();
    void vendorChannelNeedsNoServer();
    void errorTexts();
    void settingsReadAtStart();
    void settingsDefaults();
    void unregisteredLibraryIsACreationError();
    void udpDatagramsReachTheHook();
    void takenPortIsReportedAndTheModuleRunsOn();

private:
    void MakeGateway();

    // Created before the gateway and released after it, as the gateway reads its settings and
    // charges its accounts here.
    std::unique_ptr<NetCommonWorld> world_;
    // A reference-counted object owned by the test through its first reference, hence a raw
    // pointer; cleanup deletes it once the other holders have let go.
    FakeMobileSdk *sdk_ = nullptr;
    // Names the registration in the running-object table and is needed to revoke it.
    std::uint32_t cookie_ = 0;
    std::unique_ptr<TNetCommon> gateway_;
    // The length in milliseconds of each pause the gateway asked for, in order; nothing really
    // sleeps.
    QList<int> pauses_;
    // The gateway's steady clock, moved on by its pauses and by the test.
    qint64 clock_ = 0;
    // Whether the library lock was free at every pause.
    bool lockFreeAtPauses_ = true;
};

void TestNetCommon::init()
{
    world_ = std::make_unique<NetCommonWorld>();
    QVERIFY(world_->IsReady());
    sdk_ = new FakeMobileSdk;
    // The registration must precede MakeGateway: the constructor looks the library up by its class
    // id and fails when it finds none.
    QCOMPARE(Com::RegisterActiveObject(sdk_, Sandrel::CLSID_MobileSDK, &cookie_), Com::S_OK);
    // Qt Test uses one object for all cases, so what an earlier case recorded has to be wiped
    // here.
    pauses_.clear();
    clock_ = 0;
    lockFreeAtPauses_ = true;
    MakeGateway();
}

void TestNetCommon::MakeGateway()
{
    // The old gateway goes first, since plain assignment would construct the new one while the old
    // still held the global NetCommon pointer and the UDP port.
    gateway_.reset();
    gateway_ = std::make_unique<TNetCommon>();
    QCOMPARE(NetCommon, gateway_.get());
    // Sends are refused with NoServerSet until the library has accepted a server, so every case
    // begins with one in place.
    QCOMPARE(gateway_->SetServer(QStringLiteral("127.0.0.1"), 80), 0);
    // Forgets the calls made while setting up, so that a test finds its own first call at index 0.
    sdk_->calls.clear();
    gateway_->Clock = [this] { return clock_; };
    gateway_->Pause = [this](int milliseconds) {
        pauses_ << milliseconds;
        // The pause moves the clock on by its own length, as real waiting would; otherwise the
        // gateway would still see the full second outstanding afterwards.
        clock_ += milliseconds;
        // tryLock answers at once, so a pause taken while the library lock is held is recorded as
        // a failure instead of hanging the test.
        const bool free = TNetCommon::LibraryLock().tryLock();
        if (free)
            TNetCommon::LibraryLock().unlock();
        // Once false, the flag stays false for the rest of the case, so a later good pause cannot
        // cover a bad one.
        lockFreeAtPauses_ = lockFreeAtPauses_ && free;
    };
}

void TestNetCommon::cleanup()
{
    // The order matters: the gateway gives up its reference to the fake, then the revocation gives
    // up the table's, and one reference, the test's own, must be left. A higher count means
    // something leaked, and deleting the fake would leave a dangling pointer.
    gateway_.reset();
    QCOMPARE(NetCommon, nullptr);
    Com::RevokeActiveObject(cookie_);
    QCOMPARE(sdk_->references.load(), 1u);
    delete sdk_;
    world_.reset();
}

void TestNetCommon::retryRule_data()
{
    // results are the fake's answers in order, attempts the number of calls that should be made,
    // expected the value handed back to the caller.
    QTest::addColumn<int>("retryCount");
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("expected");
    QTest::newRow("no retries, accepted") << 0 << QList<int>{0} << 1 << 0;
    QTest::newRow("no retries, refused") << 0 << QList<int>{21} << 1 << 21;
    // Three retries make four attempts, so 21, 5, -107 and 17 are used up and the last of them is
    // returned; the 0 in fifth place must not be reached.
    QTest::newRow("three retries, always refused") << 3 << QList<int>{21, 5, -107, 17, 0} << 4 << 17;
    QTest::newRow("accepted on the second attempt") << 3 << QList<int>{21, 0} << 2 << 0;
    // The service may have sent and charged a request whose reply was lost: the user decides.
    QTest::newRow("no reply is not sent again") << 3 << QList<int>{-100, 0} << 1 << -100;
    QTest::newRow("no reply after a refusal") << 3 << QList<int>{21, -100, 0} << 2 << -100;
}

void TestNetCommon::retryRule()
{
    QFETCH(int, retryCount);
    QFETCH(QList<int>, results);
    QFETCH(int, attempts);
    QFETCH(int, expected);
    gateway_->RetryCount = retryCount;
    sdk_->results = results;
    // Not const, because the batch call filters the list it is given in place.
    QStringList numbers = Numbers138(3);
    std::uint32_t clientSeq = 0;
    QCOMPARE(gateway_->SendSmsBatch(numbers, QStringLiteral("hi"), clientSeq, QString(), false), expected);
    QCOMPARE(sdk_->Methods(), QStringList(attempts, QStringLiteral("SendSMS")));
    // The pause comes before each attempt after the first, never after the last one: the caller
    // logs at once what the call did. The next call waits for it.
    QCOMPARE(pauses_, QList<int>(attempts - 1, 1000));
    // The clock has not moved since the last call ended, so the full second is still owed and one
    // more pause of 1000 is recorded, making as many pauses as attempts.
    gateway_->AwaitSendPace();
    QCOMPARE(pauses_, QList<int>(attempts, 1000));
    QVERIFY(lockFreeAtPauses_);
    // Together with lockFreeAtPauses_ this pins the locking: held during each library call,
    // released while waiting, so that others can use the library between attempts.
    for (const FakeMobileSdk::Call &call : sdk_->calls)
        QVERIFY(call.lockHeld);
    // An accepted message charges once per number whatever the attempts: 3 at 0.1 leave 99.7. A
    // refusal or a missing reply charges nothing.
    QCOMPARE(world_->Stored("Balance"), expected == 0 ? 100 - 3 * 0.1 : 100.0);
}

// A second from the end of one paced call to the start of the next, whatever the caller did in
// between; a call later than that does not wait.
void TestNetCommon::pauseComesBeforeTheNextCall()
{
    std::uint32_t clientSeq = 0;
    QStringList numbers = Numbers138(2);
    QCOMPARE(gateway_->SendSmsBatch(numbers, QStringLiteral("a"), clientSeq, QString(), false), 0);
    // No earlier call exists, so the first one has nothing to wait for.
    QVERIFY(pauses_.isEmpty());
    clock_ += 300;
    QCOMPARE(gateway_->SendSmsBatch(numbers, QStringLiteral("b"), clientSeq, QString(), false), 0);
    // 300 ms of the second have passed since the last call ended, so 700 remain.
    QCOMPARE(pauses_, QList<int>{700});
    clock_ += 1500;
    QCOMPARE(gateway_->SendFaxBatch(numbers, QString(), QString(), QString(), QString(), QString(),
                                    QStringLiteral("/tmp/a.tif"), false, clientSeq),
             0);
    // 1500 ms is more than the second owed, so the fax adds no pause. Fax and SMS share one pace,
    // which the next step shows: the wait after the fax is counted from its end.
    QCOMPARE(pauses_, QList<int>{700});
    // A send loop waits ahead, and its call then starts at once.
    clock_ += 100;
    gateway_->AwaitSendPace();
    QCOMPARE(pauses_, (QList<int>{700, 900}));
    QCOMPARE(gateway_->SendSmsBatch(numbers, QStringLiteral("c"), clientSeq, QString(), false), 0);
    // The wait of 900 made ahead has used up the second, so the send itself adds none.
    QCOMPARE(pauses_.size(), 2);
    QCOMPARE(sdk_->Methods(), (QStringList{"SendSMS", "SendSMS", "SendFax", "SendSMS"}));
}

void TestNetCommon::smsListIsFilteredAndCapped_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("valid");
    QTest::addColumn<int>("expected");
    // The caps differ by kind: 200 numbers for an SMS batch and 500 for a push, counted after the
    // invalid ones are dropped.
    QTest::newRow("sms 250 with 10 invalid") << "sms" << 240 << 200;
    QTest::newRow("push 600 with 10 invalid") << "push" << 590 << 500;
    QTest::newRow("push under the cap") << "push" << 240 << 240;
}

void TestNetCommon::smsListIsFilteredAndCapped()
{
    QFETCH(QString, operation);
    QFETCH(int, valid);
    QFETCH(int, expected);
    QStringList numbers = Numbers138(valid);
    // Ten invalid numbers spread through the list, the first among the first 200.
    const QStringList invalid{"12", "1380013800", "abc", "2345678", "139001380001", "", "0", "1", "9", "x1"};
    // The entries land at positions 1, 21 and so on up to 181, all within the first 200. Capping
    // before filtering would therefore leave 190 SMS numbers instead of 200. The underscore makes
    // even the empty entry a non-empty invalid one.
    for (int i = 0; i < invalid.size(); ++i)
        numbers.insert(i * 20 + 1, invalid.at(i) + QStringLiteral("_"));
    QStringList expectedList = Numbers138(valid).mid(0, expected);
    std::uint32_t clientSeq = 0;
    const int result = operation == QLatin1String("sms")
        ? gateway_->SendSmsBatch(numbers, QStringLiteral("hi"), clientSeq, QString(), true)
        : gateway_->SendPushBatch(numbers, QStringLiteral("hi"), QString(), QStringLiteral("http://a.b"), clientSeq, true);
    QCOMPARE(result, 0);
    // The caller's list is cut down to the numbers really sent, in their old order, so afterwards
    // it tells who was included.
    QCOMPARE(numbers, expectedList);
    // value(0) gives an empty record when no call was made, so the checks below fail cleanly
    // instead of indexing past the end.
    const QStringList arguments = sdk_->calls.value(0).arguments;
    QVERIFY(arguments.contains(expectedList.join(QLatin1Char(','))));
    QCOMPARE(arguments.last(), QStringLiteral("1")); // same block
    // The charge follows the capped list: 200 numbers at 0.1 leave 80, 500 leave 50, 240 leave 76.
    // The comparison is fuzzy because 0.1 has no exact binary form.
    QVERIFY(qFuzzyCompare(world_->Stored("Balance"), 100 - expected * 0.1));
}

void TestNetCommon::emptyListStillReachesTheLibrary()
{
    // With no retries the one scripted answer is enough, and the result -107 shows that it came
    // from the library and not from a check in the gateway.
    gateway_->RetryCount = 0;
    sdk_->results = {-107};
    QStringList numbers{QStringLiteral("abc")};
    std::uint32_t clientSeq = 0;
    QCOMPARE(gateway_->SendSmsBatch(numbers, QStringLiteral("hi"), clientSeq, QString(), false), -107);
    QVERIFY(numbers.isEmpty());
    QCOMPARE(sdk_->calls.value(0).arguments.value(4), QString());
}

void TestNetCommon::priceText_data()
{
    // The price comes from the library as text. Whatever cannot serve as a price falls back to 0.1
    // per number.
    QTest::addColumn<QString>("price");
    QTest::addColumn<double>("perNumber");
    QTest::newRow("0.05") << "0.05" << 0.05;
    QTest::newRow("empty") << "" << 0.1;
    QTest::newRow("not a number") << "abc" << 0.1;
    QTest::newRow("nan") << "nan" << 0.1;
    QTest::newRow("inf") << "inf" << 0.1;
}

void TestNetCommon::priceText()
{
    QFETCH(QString, price);
    QFETCH(double, perNumber);
    sdk_->price = price;
    QStringList numbers = Numbers138(40);
    std::uint32_t clientSeq = 0;
    QCOMPARE(gateway_->SendSmsBatch(numbers, QStringLiteral("hi"), clientSeq, QString(), false), 0);
    // At 0.05 the 40 numbers cost 2 and leave 98, and the ten charged directly below leave 97.5.
    // With the fallback price the figures are 96 and 95.
    QVERIFY(qFuzzyCompare(world_->Stored("Balance"), 100 - 40 * perNumber));
    QVERIFY(qFuzzyCompare(gateway_->DeductBalance(10, price), 100 - 50 * perNumber));
}

void TestNetCommon::vendorPrefixIsCaseSensitive_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("vendor");
    // An account beginning with exactly 0SDK goes through the vendor library. Lower case or a
    // shorter text leaves it with the ordinary service.
    QTest::newRow("0SDK") << "0SDK123" << true;
    QTest::newRow("0sdk") << "0sdk123" << false;
    QTest::newRow("short") << "0SD" << false;
}

void TestNetCommon::vendorPrefixIsCaseSensitive()
{
    QFETCH(QString, account);
    QFETCH(bool, vendor);
    // The account is changed after the gateway was built, so the choice of channel has to be made
    // at the time of the send.
    world_->common->ServiceAccountId = account;
    QStringList numbers = Numbers138(5);
    std::uint32_t clientSeq = 77;
    QCOMPARE(gateway_->SendSmsBatch(numbers, QStringLiteral("hi"), clientSeq, QStringLiteral("20260101120000"), false), 0);
    QCOMPARE(TNetCommon::IsVendorAccount(account), vendor);
    if (vendor) {
        QVERIFY(sdk_->calls.isEmpty());
        // A send time was given, so the scheduled call is expected; with an empty time the vendor
        // path uses SendSMS, as the next test shows.
        QCOMPARE(world_->VendorCalls(), QStringList{QStringLiteral("SendScheSMS")});
        QCOMPARE(world_->LastVendorArguments().value(0), account.toLatin1());
        QCOMPARE(world_->LastVendorArguments().value(3), QByteArray("20260101120000"));
        // The vendor path has no sequence number to report and must leave the caller's 77 as it
        // was.
        QCOMPARE(clientSeq, 77u);
    } else {
        QVERIFY(world_->VendorCalls().isEmpty());
        QCOMPARE(sdk_->Methods(), QStringList{QStringLiteral("SendSMS")});
        QCOMPARE(sdk_->calls.first().arguments.value(0), account);
    }
    // The vendor path names no price: 0.1 per number.
    QVERIFY(qFuzzyCompare(world_->Stored("Balance"), 100 - 5 * 0.1));
    // The charge follows the sending method, not the channel: SendSmsBatch draws on Balance even
    // when the vendor library carries the message.
    QCOMPARE(world_->Stored("Balance2"), 50.0);
}

void TestNetCommon::vendorSmsUsesTheSecondAccount()
{
    gateway_->RetryCount = 2;
    QStringList numbers = Numbers138(4);
    // This call uses the interactive account, 0SDK200, and so charges Balance2 and leaves Balance
    // alone.
    QCOMPARE(gateway_->SendVendorSmsTo(QStringLiteral("13800000001"), QStringLiteral("互动"), QString()), 0);
    QCOMPARE(world_->VendorCalls(), QStringList{QStringLiteral("SendSMS")});
    // The text has to arrive GBK encoded; the account and the number are plain bytes.
    QCOMPARE(world_->LastVendorArguments(),
             (QList<QByteArray>{"0SDK200", "13800000001", Gbk::Encode(QStringLiteral("互动")), "1"}));
    QVERIFY(qFuzzyCompare(world_->Stored("Balance2"), 50 - 0.1));
    QCOMPARE(world_->Stored("Balance"), 100.0);
    QVERIFY(pauses_.isEmpty());

    QVERIFY(!gateway_->LastSendMayHaveGone());

    // A result of the library that does not say the message was not made is not sent again on
    // its own: it may have gone out. Nothing is charged for it.
    qputenv("FAKE_EUCP_RESULT", "-5");
    // RetryCount is 2, yet one attempt is made: -5 leaves open whether the message went out, and
    // repeating it could deliver and charge it twice.
    QCOMPARE(gateway_->SendVendorSms(numbers, QStringLiteral("x"), QString()), -5);
    QCOMPARE(world_->VendorCalls().size(), 1 + 1);
    QVERIFY(gateway_->LastSendMayHaveGone());
    QVERIFY(qFuzzyCompare(world_->Stored("Balance2"), 50 - 0.1));
    QVERIFY(sdk_->calls.isEmpty());

    // A send that never reached the library is made again.
    VendorLibrary::SetFolder(QStringLiteral(FAKE_VENDOR_PARTIAL_FOLDER));
    // The library in this folder lacks the function a scheduled send needs, so nothing can have
    // gone out and all three attempts are made. The recorded vendor calls stay at two.
    QCOMPARE(gateway_->SendVendorSms(numbers, QStringLiteral("x"), QStringLiteral("20260101120000")),
             int(VendorFunctionMissing));
    QCOMPARE(world_->VendorCalls().size(), 1 + 1);
    // A pause before the second send and before each of the three attempts of the third.
    QCOMPARE(pauses_.size(), 1 + 3);
    QVERIFY(!gateway_->LastSendMayHaveGone());
}

void TestNetCommon::clientSeqIsUnsigned()
{
    // The top bit is set, so the library's signed field holds a negative number. The gateway must
    // hand back the same bits unsigned, 4043440900, not a sign-extended or clipped value.
    sdk_->clientSeq = static_cast<std::int32_t>(0xF1020304u);
    std::uint32_t clientSeq = 0;
    QCOMPARE(gateway_->SendSmsTo(QStringLiteral("13800000001"), QStringLiteral("hi"), clientSeq, QString(), false), 0);
    QCOMPARE(clientSeq, 0xF1020304u);
}

void TestNetCommon::voiceFileSendsWithoutPauses_data()
{
    QTest::addColumn<QString>("soundPath");
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("pauses");
    // Both kinds are retried, four attempts for three retries, but with a sound file the attempts
    // follow each other without a pause.
    QTest::newRow("sound file") << "/tmp/voice.wav" << "SendVoice" << 0;
    QTest::newRow("spoken text") << "" << "SendContentVoice" << 3;
}

void TestNetCommon::voiceFileSendsWithoutPauses()
{
    QFETCH(QString, soundPath);
    QFETCH(QString, method);
    QFETCH(int, pauses);
    gateway_->RetryCount = 3;
    sdk_->defaultResult = 21;
    std::uint32_t clientSeq = 0;
    // A landline number must survive, since voice calls are not limited to the mobile numbers an
    // SMS batch accepts.
    const QStringList numbers{QStringLiteral("02088880000"), QStringLiteral("13800000001")};
    QCOMPARE(gateway_->SendVoiceBatch(numbers, QStringLiteral("你好"), QString(), soundPath, clientSeq), 21);
    QCOMPARE(sdk_->Methods(), QStringList(4, method));
    QCOMPARE(pauses_.size(), pauses);
    const QStringList arguments = sdk_->calls.first().arguments;
    QVERIFY(arguments.contains(QStringLiteral("02088880000,13800000001")));
    QVERIFY(arguments.contains(QStringLiteral("你好")));
    QCOMPARE(arguments.last(), QStringLiteral("0"));
    QCOMPARE(world_->Stored("Balance"), 100.0);
}

void TestNetCommon::mmsAndFaxArguments()
{
    sdk_->clientSeq = 4242;
    // Each of the two sends below lists two entries, so 4 at 0.5 cost 2 and leave 98.
    sdk_->price = QStringLiteral("0.5");
    // "bad" is there to show that MMS and fax lists are passed on as they stand, unlike those for
    // SMS and push.
    const QStringList numbers{QStringLiteral("02088880000"), QStringLiteral("bad")};
    QCOMPARE(gateway_->SendMmsBatch(QStringLiteral("标题"), numbers, QStringLiteral("/tmp/p.mms"), 3, true), 0);
    QCOMPARE(sdk_->calls.last().arguments,
             (QStringList{"SN100", "pw100", "/tmp/p.mms", "", "02088880000,bad", "", "标题", "3", "1"}));
    std::uint32_t clientSeq = 0;
    QCOMPARE(gateway_->SendFaxBatch(numbers, QStringLiteral("我"), QStringLiteral("你"), QStringLiteral("t"),
                                    QStringLiteral("c"), QStringLiteral("20260101120000"), QStringLiteral("/tmp/d.doc"),
                                    false, clientSeq),
             0);
    QCOMPARE(sdk_->calls.last().arguments,
             (QStringList{"SN100", "pw100", "/tmp/d.doc", "我", "你", "t", "c", "20260101120000", "02088880000,bad", "",
                          "0"}));
    QCOMPARE(clientSeq, 4242u);
    // Unfiltered lists are charged for every entry.
    QVERIFY(qFuzzyCompare(world_->Stored("Balance"), 100 - 4 * 0.5));
}

void TestNetCommon::refreshBalance_data()
{
    // expected is what RefreshBalance returns, failure what BalanceFailureCode gives afterwards,
    // and the last two columns are the balances then stored for the two accounts.
    QTest::addColumn<QString>("account");
    QTest::addColumn<QByteArray>("vendorResult"); // FAKE_EUCP_RESULT; empty: success
    QTest::addColumn<QByteArray>("vendorBalance");
    QTest::addColumn<double>("serviceBalance");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("failure");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("balance2");
    QTest::newRow("service") << "SN100" << QByteArray() << QByteArray() << 33.5 << 33.5 << 0 << 33.5 << 50.0;
    // The service reports failure as a negative balance. It becomes the failure code, the caller
    // gets -1, and the stored 100 must not be overwritten.
    QTest::newRow("service failure code") << "SN100" << QByteArray() << QByteArray() << -103.0 << -1.0 << -103 << 100.0
                                          << 50.0;
    QTest::newRow("service no reply") << "SN100" << QByteArray() << QByteArray() << -100.0 << -1.0 << -100 << 100.0
                                      << 50.0;
    // The account given decides which balance is updated: 0SDK200 is the second one, so Balance2
    // becomes 12.5 and Balance stays at 100.
    QTest::newRow("vendor second account") << "0SDK200" << QByteArray() << QByteArray("12.5") << 0.0 << 12.5 << 0
                                           << 100.0 << 12.5;
    // The library offers a balance of 9 along with a failing result; the result decides, and the 9
    // must not be stored.
    QTest::newRow("vendor failure") << "0SDK200" << QByteArray("0") << QByteArray("9") << 0.0 << -1.0 << -1 << 100.0
                                    << 50.0;
    QTest::newRow("vendor text not a number") << "0SDK200" << QByteArray() << QByteArray("abc") << 0.0 << -1.0
                                              << int(VendorBalanceUnreadable) << 100.0 << 50.0;
    // As with prices, "nan" and "-inf" would pass as parsed numbers, so they have to be refused as
    // unreadable on their own account.
    QTest::newRow("vendor text nan") << "0SDK200" << QByteArray() << QByteArray("nan") << 0.0 << -1.0
                                     << int(VendorBalanceUnreadable) << 100.0 << 50.0;
    QTest::newRow("vendor text inf") << "0SDK200" << QByteArray() << QByteArray("-inf") << 0.0 << -1.0
                                     << int(VendorBalanceUnreadable) << 100.0 << 50.0;
}

void TestNetCommon::refreshBalance()
{
    QFETCH(QString, account);
    QFETCH(QByteArray, vendorResult);
    QFETCH(QByteArray, vendorBalance);
    QFETCH(double, serviceBalance);
    QFETCH(double, expected);
    QFETCH(int, failure);
    QFETCH(double, balance);
    QFETCH(double, balance2);
    // An empty column leaves the variable alone, and the fake library then answers as for a
    // success.
    if (!vendorResult.isEmpty())
        qputenv("FAKE_EUCP_RESULT", vendorResult);
    if (!vendorBalance.isEmpty())
        qputenv("FAKE_EUCP_BALANCE", vendorBalance);
    sdk_->balance = serviceBalance;
    QCOMPARE(gateway_->RefreshBalance(account, QStringLiteral("pw")), expected);
    QCOMPARE(gateway_->BalanceFailureCode(), failure);
    QCOMPARE(world_->Stored("Balance"), balance);
    QCOMPARE(world_->Stored("Balance2"), balance2);
    // Each failure in the table must have a text to show the user; 0 is exempt, being no failure.
    QVERIFY(!gateway_->ErrorText(failure).isEmpty() || failure == 0);
}

void TestNetCommon::deductSubtractsInTheDatabase()
{
    TCommon &common = *world_->common;
    common.BindUserQueries();
    // The open dataset now holds 100 in memory, which the update below makes out of date.
    common.AccountQue.Open();
    QCOMPARE(common.AccountQue.Value(QStringLiteral("Balance")).toDouble(), 100.0);
    // Another PC charges the shared row meanwhile.
    common.ExecSql(QStringLiteral("update account set Balance = 80 where UserId = 'bob'"));
    // 80 less 10 at 0.5 is 75. Subtracting from the 100 held in memory would give 95 and wipe out
    // the other PC's charge.
    QVERIFY(qFuzzyCompare(gateway_->DeductBalance(10, QStringLiteral("0.5")), 75.0));
    QVERIFY(qFuzzyCompare(world_->Stored("Balance"), 75.0));
    // The open dataset must follow too, or windows reading it would go on showing the old balance.
    QVERIFY(qFuzzyCompare(common.AccountQue.Value(QStringLiteral("Balance")).toDouble(), 75.0));
}

void TestNetCommon::proxyBlanks_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("expected");
    // An empty user name and password reach the library as one space each, while the host stays
    // empty and the port becomes 0.
    QTest::newRow("empty") << "" << "" << QStringList{"", " ", " ", "0"};
    QTest::newRow("given") << "u" << "p w" << QStringList{"proxy", "u", "p w", "8080"};
}

void TestNetCommon::proxyBlanks()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QStringList, expected);
    // Host and port are derived from the user column, so an empty user stands for no proxy at all.
    const QString host = user.isEmpty() ? QString() : QStringLiteral("proxy");
    QCOMPARE(gateway_->ApplyProxy(host, user.isEmpty() ? 0 : 8080, user, password), 0);
    QCOMPARE(sdk_->calls.last().method, QStringLiteral("SetProxy"));
    QCOMPARE(sdk_->calls.last().arguments, expected);
    QVERIFY(sdk_->calls.last().lockHeld);
}

void TestNetCommon::singleCalls()
{
    // If these calls were retried, the refusal 9 would produce four entries each in the list below
    // instead of one.
    gateway_->RetryCount = 3;
    sdk_->defaultResult = 9;
    QCOMPARE(gateway_->RechargeAccount(QStringLiteral("card"), QStringLiteral("cpw")), 9);
    QCOMPARE(gateway_->SetMOTransfer(QStringLiteral("13800000001 13800000002"), true), 9);
    // Switching forwarding off goes to a method of its own, which takes the account and password;
    // the number given here is not passed on.
    QCOMPARE(gateway_->SetMOTransfer(QStringLiteral("13800000001"), false), 9);
    QCOMPARE(gateway_->ServiceCodeFor(QStringLiteral("01")), QStringLiteral("106501"));
    QCOMPARE(gateway_->SetServer(QStringLiteral("10.0.0.1"), 8080), 9);
    // Single calls are not retried and do not pause.
    QCOMPARE(sdk_->Methods(), (QStringList{"ChargeBalance", "MOTransfer", "CancelMOTransfer", "GetServiceCode", "SetIP"}));
    QCOMPARE(sdk_->calls.at(0).arguments, (QStringList{"SN100", "pw100", "card", "cpw"}));
    QCOMPARE(sdk_->calls.at(1).arguments, (QStringList{"SN100", "pw100", "13800000001 13800000002"}));
    QCOMPARE(sdk_->calls.at(2).arguments, (QStringList{"SN100", "pw100"}));
    QCOMPARE(sdk_->calls.at(3).arguments, (QStringList{"SN100", "pw100", "01"}));
    QCOMPARE(sdk_->calls.at(4).arguments, (QStringList{"10.0.0.1", "8080"}));
    // A server the library refused is no server.
    QVERIFY(!gateway_->ServerSet());
    QVERIFY(pauses_.isEmpty());
    QCOMPARE(gateway_->MessagePrice(QStringLiteral("any")), 0.1);
    QCOMPARE(world_->Stored("Balance"), 100.0);
}

void TestNetCommon::nothingGoesOutWithoutAccountOrServer_data()
{
    QTest::addColumn<bool>("accountMissing");
    QTest::addColumn<QString>("operation");
    // Every operation is run under both conditions, two times nine rows, so a new kind of send
    // needs an entry here and a branch in the test.
    for (const bool accountMissing : {true, false})
        for (const char *operation : {"sms", "push", "mms", "fax", "voice", "balance", "recharge", "forwarding", "service code"})
            QTest::addRow("%s, %s", accountMissing ? "no account" : "no server", operation)
                << accountMissing << QString::fromLatin1(operation);
}

void TestNetCommon::nothingGoesOutWithoutAccountOrServer()
{
    QFETCH(bool, accountMissing);
    QFETCH(QString, operation);
    if (accountMissing) {
        // The server set in MakeGateway stays in place, so the account is the one thing lacking;
        // the other branch keeps the account and loses the server.
        world_->common->ServiceAccountId.clear();
    } else {
        sdk_->results = {-101};
        QCOMPARE(gateway_->SetServer(QString(), 0), -101);
        QVERIFY(!gateway_->ServerSet());
        // The refused SetIP call is forgotten, so that the empty call list demanded at the end
        // speaks of the operation alone.
        sdk_->calls.clear();
    }
    const int expected = accountMissing ? int(NoAccountSet) : int(NoServerSet);
    gateway_->RetryCount = 3;
    QStringList numbers = Numbers138(2);
    std::uint32_t clientSeq = 9;
    int result = 0;
    if (operation == QLatin1String("sms"))
        result = gateway_->SendSmsBatch(numbers, QStringLiteral("x"), clientSeq, QString(), false);
    else if (operation == QLatin1String("push"))
        result = gateway_->SendPushBatch(numbers, QStringLiteral("x"), QString(), QStringLiteral("http://a.b"), clientSeq, false);
    else if (operation == QLatin1String("mms"))
        result = gateway_->SendMmsBatch(QStringLiteral("t"), numbers, QStringLiteral("/tmp/p.mms"), 1, false);
    else if (operation == QLatin1String("fax"))
        result = gateway_->SendFaxBatch(numbers, {}, {}, {}, {}, {}, QStringLiteral("/tmp/d.doc"), false, clientSeq);
    else if (operation == QLatin1String("voice"))
        result = gateway_->SendVoiceBatch(numbers, QStringLiteral("x"), QString(), QString(), clientSeq);
    else if (operation == QLatin1String("balance")) {
        QCOMPARE(gateway_->RefreshBalance(world_->common->ServiceAccountId, QStringLiteral("pw")), -1.0);
        // RefreshBalance returns -1 for every failure, so the reason has to be read separately.
        result = gateway_->BalanceFailureCode();
    } else if (operation == QLatin1String("recharge"))
        result = gateway_->RechargeAccount(QStringLiteral("card"), QStringLiteral("pw"));
    else if (operation == QLatin1String("forwarding"))
        result = gateway_->SetMOTransfer(QStringLiteral("13800000001"), true);
    else {
        // This call returns a text and no code: an empty one is its failure. result is set to the
        // expected value so that the shared comparison below holds.
        QCOMPARE(gateway_->ServiceCodeFor(QStringLiteral("01")), QString());
        result = expected;
    }
    QCOMPARE(result, expected);
    // One server serves every kind: a fax or a voice message is not told of an SMS server.
    if (!accountMissing)
        QVERIFY2(!gateway_->ErrorText(result).contains(QStringLiteral("短信")), qPrintable(gateway_->ErrorText(result)));
    QVERIFY(sdk_->calls.isEmpty());
    // With RetryCount at 3 a pause would show that the refusal had gone through the retry loop; it
    // must come before that.
    QVERIFY(pauses_.isEmpty());
    QCOMPARE(clientSeq, 9u);
    QCOMPARE(world_->Stored("Balance"), 100.0);
}

void TestNetCommon::vendorChannelNeedsNoServer()
{
    sdk_->results = {-101};
    QCOMPARE(gateway_->SetServer(QString(), 0), -101);
    qputenv("FAKE_EUCP_BALANCE", "12.5");
    // The server belongs to the service library alone, so a vendor account can fetch its balance
    // and send without one.
    QCOMPARE(gateway_->RefreshBalance(QStringLiteral("0SDK200"), QString()), 12.5);
    QCOMPARE(gateway_->SendVendorSmsTo(QStringLiteral("13800000001"), QStringLiteral("x"), QString()), 0);
    QCOMPARE(world_->VendorCalls(), (QStringList{QStringLiteral("GetBalance"), QStringLiteral("SendSMS")}));

    // Without the second account the vendor channel has no one to send as.
    world_->common->InteractiveAccountId.clear();
    QCOMPARE(gateway_->SendVendorSmsTo(QStringLiteral("13800000001"), QStringLiteral("x"), QString()), int(NoAccountSet));
    // Still the two calls from before: the missing account is noticed before the vendor library is
    // reached.
    QCOMPARE(world_->VendorCalls().size(), 2);
}

void TestNetCommon::errorTexts()
{
    // The gateway's own codes and no reply in the program's words: what is wrong, what to do.
    for (const int code : {int(NoAccountSet), int(NoServerSet), -100})
        QVERIFY2(gateway_->ErrorText(code).contains(QStringLiteral("系统设置")), qPrintable(gateway_->ErrorText(code)));
    QVERIFY(gateway_->ErrorText(NoAccountSet).contains(QStringLiteral("帐号")));
    QVERIFY(gateway_->ErrorText(NoServerSet).contains(QStringLiteral("服务器地址")));
    QVERIFY(gateway_->ErrorText(-100).contains(QStringLiteral("服务器没有响应")));
    QVERIFY(gateway_->ErrorText(-100).contains(QStringLiteral("网络")));
    // These texts must be made without the library, since they are needed when it cannot be used
    // or its service does not answer.
    QVERIFY(sdk_->calls.isEmpty());

    // Vendor codes have their own text source. Other codes, such as -103 below, are asked of the
    // service library, under the lock like other calls.
    QCOMPARE(gateway_->ErrorText(VendorLibraryNotLoaded), VendorFailureText(VendorLibraryNotLoaded));
    QVERIFY(sdk_->calls.isEmpty());
    QCOMPARE(gateway_->ErrorText(-103), QStringLiteral("错误-103"));
    QVERIFY(sdk_->calls.last().lockHeld);

    // A vendor library that cannot be loaded is a failed send with its reason.
    VendorLibrary::SetFolder(world_->home.filePath(QStringLiteral("nothing-here")));
    world_->common->ServiceAccountId = QStringLiteral("0SDK1");
    gateway_->RetryCount = 1;
    std::uint32_t clientSeq = 0;
    const int result = gateway_->SendSmsTo(QStringLiteral("13800000001"), QStringLiteral("x"), clientSeq, QString(), false);
    QCOMPARE(result, int(VendorLibraryNotLoaded));
    // A library that cannot be loaded cannot have sent anything, so the one retry is made, with
    // its pause, and nothing is charged.
    QCOMPARE(pauses_.size(), 1);
    QCOMPARE(world_->Stored("Balance"), 100.0);
}

void TestNetCommon::settingsReadAtStart()
{
    // The settings are read during construction, so the old gateway is dropped, the file written
    // and a new one built. Changing the file under a living gateway would not be a test of the
    // start.
    gateway_.reset();
    TIniFileRM saveDat(world_->home.filePath(QStringLiteral("save.dat")));
    saveDat.WriteBool(QStringLiteral("SMS"), QStringLiteral("AutoReceive"), true);
    saveDat.WriteBool(QStringLiteral("Server"), QStringLiteral("AutoReceiveStatusReport"), true);
    saveDat.WriteInteger(QStringLiteral("SMS"), QStringLiteral("ReceiveInterval"), 7);
    saveDat.WriteBool(QStringLiteral("Sound"), QStringLiteral("PlayMsgReceive"), false);
    saveDat.WriteInteger(QStringLiteral("Server"), QStringLiteral("ErrReSendTimes"), 1);
    saveDat.WriteString(QStringLiteral("Server"), QStringLiteral("OnlineMsgURL"), QStringLiteral("http://n.example"));
    MakeGateway();
    TNetCommon &module = *gateway_;
    QVERIFY(module.Timer1.isActive());
    // The interval is stored in minutes, 7 here, and the timer runs in milliseconds: 420000.
    QCOMPARE(module.Timer1.interval(), 7 * 60000);
    QVERIFY(module.RecStatusRptTimer.isActive());
    // Status reports run on a fixed 20 minutes; ReceiveInterval does not change them.
    QCOMPARE(module.RecStatusRptTimer.interval(), 1200000);
    QVERIFY(!module.PlayReceiveSound);
    QCOMPARE(module.RetryCount, 1);
    // The setting holds the base address, to which the gateway adds the fixed path.
    QCOMPARE(module.NoticeUrl, QStringLiteral("http://n.example/software/imnotify/client-improduct.html"));

    // The retry count read at start governs the sends.
    sdk_->defaultResult = 21;
    std::uint32_t clientSeq = 0;
    module.SendSmsTo(QStringLiteral("13800000001"), QStringLiteral("x"), clientSeq, QString(), false);
    // One retry read from the file means two attempts at a send that is always refused.
    QCOMPARE(sdk_->calls.size(), 2);
}

void TestNetCommon::settingsDefaults()
{
    TNetCommon &module = *gateway_;
    QVERIFY(!module.Timer1.isActive());
    // The interval is set even though receiving is off, so the timer has a sensible value when it
    // is switched on later.
    QCOMPARE(module.Timer1.interval(), 5 * 60000);
    QVERIFY(!module.RecStatusRptTimer.isActive());
    QVERIFY(module.BoardTimer.isActive());
    QCOMPARE(module.BoardTimer.interval(), 40000);
    QVERIFY(module.PlayReceiveSound);
    QCOMPARE(module.RetryCount, 3);
    QVERIFY(module.NoticeUrl.isEmpty());
    QCOMPARE(module.CtiListenPort, 9877);
    QVERIFY(!module.SmsReceiveRunning);
}

void TestNetCommon::unregisteredLibraryIsACreationError()
{
    gateway_.reset();
    // Nothing must be left for the constructor to find: the gateway is already gone, and this
    // removes the table's entry for the fake.
    Com::RevokeActiveObject(cookie_);
    try {
        TNetCommon module;
        QFAIL("created without a registered library");
    } catch (const TNetCommon::CreationError &error) {
        QCOMPARE(error.Result, Com::REGDB_E_CLASSNOTREG);
        QCOMPARE(std::string(error.what()), Com::ResultText(Com::REGDB_E_CLASSNOTREG));
    }
    // A constructor that throws must not leave the global pointing at an object that never came to
    // be.
    QCOMPARE(NetCommon, nullptr);
    // Registered again because cleanup revokes cookie_ and expects the reference count to come
    // down to one.
    QCOMPARE(Com::RegisterActiveObject(sdk_, Sandrel::CLSID_MobileSDK, &cookie_), Com::S_OK);
}

void TestNetCommon::udpDatagramsReachTheHook()
{
    // The fixed port may be taken by another test run: listen on a free one instead.
    gateway_->CtiListenPort = 0;
    QCOMPARE(gateway_->RestartCtiServer(), QString());
    // Port 0 lets the system choose, so the real number has to be read back from the socket.
    const quint16 port = gateway_->IdUDPServer1.localPort();
    QVERIFY(port != 0);
    QUdpSocket peer;
    // The sender is bound explicitly so that its port is known and can be compared with the one
    // the hook is given.
    QVERIFY(peer.bind(QHostAddress::LocalHost, 0));

    // Without a handler datagrams are read and dropped.
    peer.writeDatagram("dropped", QHostAddress::LocalHost, port);
    // The first datagram must be gone before the handler is set; still pending, it could reach the
    // hook and spoil the comparison of what was received.
    QTRY_VERIFY(!gateway_->IdUDPServer1.hasPendingDatagrams());

    QList<QByteArray> received;
    gateway_->IdUDPServer1UDPRead = [&](const QByteArray &data, const QHostAddress &sender, quint16 senderPort) {
        received << data;
        QCOMPARE(sender.toIPv4Address(), QHostAddress(QHostAddress::LocalHost).toIPv4Address());
        QCOMPARE(senderPort, peer.localPort());
    };
    peer.writeDatagram("hello", QHostAddress::LocalHost, port);
    QTRY_COMPARE(received, QList<QByteArray>{"hello"});
}

void TestNetCommon::takenPortIsReportedAndTheModuleRunsOn()
{
    // The gateway itself may hold the port, so it goes before the holder binds.
    gateway_.reset();
    QUdpSocket holder;
    // The result is left unchecked: if the bind fails because another program has the port, the
    // port is taken all the same, which is what the test needs.
    holder.bind(QHostAddress::AnyIPv4, 9877, QAbstractSocket::DontShareAddress);
    MakeGateway();
    QVERIFY(gateway_->StartupError().contains(QStringLiteral("9877")));
    QVERIFY(gateway_->StartupError().contains(QStringLiteral("端口已被其他程序占用")));
    std::uint32_t clientSeq = 0;
    // A taken port costs the UDP link alone: construction succeeds, the reason is kept in
    // StartupError, and messages still go out.
    QCOMPARE(gateway_->SendSmsTo(QStringLiteral("13800000001"), QStringLiteral("x"), clientSeq, QString(), false), 0);
}

QTEST_MAIN(TestNetCommon)
#include "tst_netcommon.moc"
