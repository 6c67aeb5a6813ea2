// A held number is asked about once: the next send that includes it names it, and the answer
// ends its hold either way (yes sends it, no leaves it out of that send). Held numbers of other
// kinds, and of other users, stay held.
#include "EmbeddedCommon.h"

#include "core/SendRecovery.h"

class TestHeldNumbersAskedOnce : public QObject
{
    Q_OBJECT

private slots:
    void askedOnce_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("leftOut");
        QTest::newRow("yes: sent") << true << QStringList();
        QTest::newRow("no: left out of this send") << false << QStringList{QStringLiteral("13900000002")};
    }
    void askedOnce()
    {
        QFETCH(bool, yes);
        QFETCH(QStringList, leftOut);
        EmbeddedCommon db;
        TCommon &common = *db.common;
        const QString sms = QStringLiteral("smssendlog");
        const QString fax = QStringLiteral("FaxSendLog");
        SendRecovery::Hold(common, QStringLiteral("bob"), sms, 7, {QStringLiteral("13900000002")});
        SendRecovery::Hold(common, QStringLiteral("bob"), fax, 8, {QStringLiteral("13900000002")});
        SendRecovery::Hold(common, QStringLiteral("ann"), sms, 9, {QStringLiteral("13900000002")});
        const QStringList numbers{QStringLiteral("13900000001"), QStringLiteral("13900000002")};
        QList<QStringList> asked;
        const auto ask = [&asked, yes](const QStringList &held) {
            asked << held;
            return yes;
        };

        QCOMPARE(SendRecovery::AskOnceAboutHeld(common, QStringLiteral("bob"), sms, numbers, ask), leftOut);
        QCOMPARE(asked, QList<QStringList>{{QStringLiteral("13900000002")}});
        // The next send of the kind asks nothing and leaves nothing out.
        QCOMPARE(SendRecovery::AskOnceAboutHeld(common, QStringLiteral("bob"), sms, numbers, ask), QStringList());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(SendRecovery::HeldAmong(common, QStringLiteral("bob"), fax, numbers),
                 QStringList{QStringLiteral("13900000002")});
        QCOMPARE(SendRecovery::HeldAmong(common, QStringLiteral("ann"), sms, numbers),
                 QStringList{QStringLiteral("13900000002")});
    }
};

QTEST_MAIN(TestHeldNumbersAskedOnce)
#include "tst_heldnumbersaskedonce.moc"
