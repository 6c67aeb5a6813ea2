// A held number stays held for the message it may have got: a send of the same message asks
// every time until the user says yes, and the hold ends only in the transaction that writes the
// number ahead in a run he said yes for; a different message goes without asking. A hold that
// names no message (an older version's) is asked about by every message. Held numbers of other
// kinds, and of other users, stay held.
#include "EmbeddedCommon.h"

#include "core/SendRecovery.h"
#include "core/SendRunHolds.h"

namespace {

const QString Sms = QStringLiteral("smssendlog");
const QString Fax = QStringLiteral("FaxSendLog");
const QString Held = QStringLiteral("13900000002");
const QStringList Numbers{QStringLiteral("13900000001"), Held};

QList<HeldRecipient> Recipients(const QString &messageKey)
{
    QList<HeldRecipient> recipients;
    for (const QString &number : Numbers)
        recipients.append({number, messageKey});
    return recipients;
}

} // namespace

class TestHeldNumbersUntilYes : public QObject
{
    Q_OBJECT

private slots:
    void heldUntilWrittenAheadAfterYes_data();
    void heldUntilWrittenAheadAfterYes();
    void answeredToldApartFromUnknown();
    void messageKeyIsOfWhatTheRecipientGets();
};

void TestHeldNumbersUntilYes::heldUntilWrittenAheadAfterYes_data()
{
    QTest::addColumn<QString>("heldFor");   // the message of the hold; empty: an older version's hold
    QTest::addColumn<QString>("sending");   // the message of the send
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("writeAhead"); // "none", "rolled back" (a kill before its commit), "committed"
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("heldAfter");    // asked again by the next send of the same message
    const QString a = SendMessageKey::Of({QStringLiteral("sms"), QStringLiteral("明天开会")});
    const QString b = SendMessageKey::Of({QStringLiteral("sms"), QStringLiteral("后天开会")});
    QTest::newRow("same message, no") << a << a << false << "none" << true << true;
    QTest::newRow("same message, no, run written ahead") << a << a << false << "committed" << true << true;
    QTest::newRow("same message, yes, killed before its write-ahead") << a << a << true << "none" << true << true;
    QTest::newRow("same message, yes, write-ahead rolled back") << a << a << true << "rolled back" << true << true;
    QTest::newRow("same message, yes, written ahead") << a << a << true << "committed" << true << false;
    QTest::newRow("different message: goes without asking") << a << b << false << "committed" << false << true;
    QTest::newRow("older hold, any message asks") << QString() << b << false << "none" << true << true;
    QTest::newRow("older hold, yes, written ahead") << QString() << b << true << "committed" << true << false;
}

void TestHeldNumbersUntilYes::heldUntilWrittenAheadAfterYes()
{
    QFETCH(QString, heldFor);
    QFETCH(QString, sending);
    QFETCH(bool, yes);
    QFETCH(QString, writeAhead);
    QFETCH(bool, asked);
    QFETCH(bool, heldAfter);
    EmbeddedCommon db;
    TCommon &common = *db.common;
    const QString bob = QStringLiteral("bob");
    SendRecovery::Hold(common, bob, Sms, 7, {Held}, heldFor);
    SendRecovery::Hold(common, bob, Fax, 8, {Held}, heldFor);
    SendRecovery::Hold(common, QStringLiteral("ann"), Sms, 9, {Held}, heldFor);
    QList<QStringList> questions;
    const auto ask = [&questions, yes](const HeldNumbers &held) {
        questions << held.All();
        return yes;
    };

    const SendRecovery::HeldAnswer answer = SendRecovery::AskAboutHeld(common, bob, Sms, Recipients(sending), ask);
    QCOMPARE(questions, asked ? QList<QStringList>{{Held}} : QList<QStringList>());
    QCOMPARE(answer.leftOut, asked && !yes ? QStringList{Held} : QStringList());
    QCOMPARE(answer.confirmed.size(), asked && yes ? 1 : 0);
    // The question alone ends no hold.
    QCOMPARE(SendRecovery::HeldAmong(common, bob, Sms, Numbers), QStringList{Held});

    // The run writes ahead what goes (the held number only when it goes).
    const SendRunHolds holds(sending, answer.confirmed);
    const QStringList going = answer.leftOut.isEmpty() ? Numbers : QStringList{Numbers.first()};
    if (writeAhead != QLatin1String("none")) {
        SqlTransaction transaction(common, SqlTransaction::Durable);
        holds.WrittenAhead(common, bob, Sms, going);
        if (writeAhead == QLatin1String("committed"))
            transaction.Commit();
    }

    questions.clear();
    SendRecovery::AskAboutHeld(common, bob, Sms, Recipients(heldFor.isEmpty() ? sending : heldFor), ask);
    QCOMPARE(questions.size(), heldAfter ? 1 : 0);
    QCOMPARE(SendRecovery::HeldAmong(common, bob, Sms, Numbers), heldAfter ? QStringList{Held} : QStringList());
    QCOMPARE(SendRecovery::HeldAmong(common, bob, Fax, Numbers), QStringList{Held});
    QCOMPARE(SendRecovery::HeldAmong(common, QStringLiteral("ann"), Sms, Numbers), QStringList{Held});
}

// The question names the numbers the service answered (they went) apart from those whose answer
// was lost; a number answered once counts as went.
void TestHeldNumbersUntilYes::answeredToldApartFromUnknown()
{
    EmbeddedCommon db;
    TCommon &common = *db.common;
    const QString key = SendMessageKey::Of({QStringLiteral("sms"), QStringLiteral("x")});
    const QStringList numbers{QStringLiteral("13900000001"), QStringLiteral("13900000002"), QStringLiteral("13900000003")};
    SendRecovery::Hold(common, QStringLiteral("bob"), Sms, 1, {numbers.at(0), numbers.at(2)}, key, true);
    SendRecovery::Hold(common, QStringLiteral("bob"), Sms, 2, {numbers.at(1), numbers.at(2)}, key, false);
    QList<HeldRecipient> recipients;
    for (const QString &number : numbers)
        recipients.append({number, key});
    const HeldNumbers held = SendRecovery::HeldFor(common, QStringLiteral("bob"), Sms, recipients);
    QCOMPARE(held.answered, (QStringList{numbers.at(0), numbers.at(2)}));
    QCOMPARE(held.unknown, QStringList{numbers.at(1)});
}

void TestHeldNumbersUntilYes::messageKeyIsOfWhatTheRecipientGets()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("a.tif"));
    const QString copy = folder.filePath(QStringLiteral("copy of a.tif"));
    for (const QString &path : {file, copy}) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("page one");
    }
    const QString key = SendMessageKey::Of({QStringLiteral("fax"), QStringLiteral("报价")}, {file});
    QCOMPARE(key.size(), 64);
    // A copy of the same file (a pending fax keeps its own) is the same message.
    QCOMPARE(SendMessageKey::Of({QStringLiteral("fax"), QStringLiteral("报价")}, {copy}), key);
    QVERIFY(SendMessageKey::Of({QStringLiteral("fax"), QStringLiteral("报价单")}, {file}) != key);
    // Parts do not run into each other.
    QVERIFY(SendMessageKey::Of({QStringLiteral("ab"), QStringLiteral("c")})
            != SendMessageKey::Of({QStringLiteral("a"), QStringLiteral("bc")}));
    QFile out(file);
    QVERIFY(out.open(QIODevice::Append));
    out.write(" and two");
    out.close();
    QVERIFY(SendMessageKey::Of({QStringLiteral("fax"), QStringLiteral("报价")}, {file}) != key);
}

QTEST_MAIN(TestHeldNumbersUntilYes)
#include "tst_heldnumbersuntilyes.moc"
