// Numbers put into the SMS recipient queue on an embedded database: contacts found in batches
// of 2000, a shared number queued once, unknown numbers to the typed box, duplicates removed.
#include "SmsTestDatabase.h"

#include "core/Utils.h"
#include "messaging/SmsQueueFill.h"

// Each test fills the address book, runs Add() and then looks at the two places a number can go:
// the sendqueue table for known contacts and typed_ for the rest.
class TestSmsQueueFill : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyTextGivesMinusOne();
    void lookupsInBatches();
    void sharedNumberQueuedOnce();
    void unknownNumbersToTypedBox();
    void queuedNumberKeptOnceNewest();
    void validationDropsBadNumbers();
    void otherUsersContactsAreNotFound();

private:
    // Runs one filler over the numbers as user bob, with the test's members standing in for the
    // window: numbers refused by validation land in invalid_, unknown ones in typed_.
    SmsQueueFiller::Result Add(const QStringList &numbers, bool validate = false);
    void AddContact(const QString &name, const QString &mobile1, const QString &mobile2,
                    const QString &owner = QStringLiteral("bob"));

    std::unique_ptr<SmsTestDatabase> db_;
    // Plays the typed box in both directions: its lines are given to the filler before the run,
    // and new ones are added through the callback.
    QStringList typed_;
    QStringList invalid_;
    // Handed to the filler, which sets it once something has been queued. It keeps its value
    // between calls in one test, as the window would.
    bool queueOpen_ = false;
};

void TestSmsQueueFill::init()
{
    db_ = std::make_unique<SmsTestDatabase>();
    typed_.clear();
    invalid_.clear();
    queueOpen_ = false;
}

void TestSmsQueueFill::cleanup()
{
    db_.reset();
}

SmsQueueFiller::Result TestSmsQueueFill::Add(const QStringList &numbers, bool validate)
{
    // The 7 has to match the ListId that queuedNumberKeptOnceNewest() writes, or the row put there
    // beforehand would not belong to this filler's list.
    SmsQueueFiller filler(db_->Common(), {QStringLiteral("bob"), false, 7});
    SmsQueueFiller::Host host;
    host.invalidNumber = [this](const QString &number) { invalid_ << number; };
    host.typedLines = typed_;
    host.addTypedLine = [this](const QString &number) { typed_ << number; };
    return filler.Add(ToCommaText(numbers), validate, queueOpen_, host);
}

void TestSmsQueueFill::AddContact(const QString &name, const QString &mobile1, const QString &mobile2,
                                  const QString &owner)
{
    db_->Common().ExecSql(QStringLiteral("insert into addrbook (姓名,单位,移动电话1,移动电话2,userId) values (?,?,?,?,?)"),
                          {name, QStringLiteral("华信"), mobile1, mobile2, owner});
}

void TestSmsQueueFill::emptyTextGivesMinusOne()
{
    // No numbers at all gives -1, which differs from 0, the result when numbers were given but
    // none was new.
    QCOMPARE(Add({}).added, -1);
}

void TestSmsQueueFill::lookupsInBatches()
{
    AddContact(QStringLiteral("甲"), QStringLiteral("13900004499"), QString());
    // With batches of 2000, the 4500 numbers need 2000 + 2000 + 500, so three lookups. One number
    // is a contact and goes to the queue, the other 4499 go to the typed box, and the added count
    // covers both.
    const SmsQueueFiller::Result result = Add(MobileNumbers(4500));
    QCOMPARE(result.lookups, 3);
    QCOMPARE(result.added, 4500);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 1);
    QCOMPARE(typed_.size(), 4499);
}

void TestSmsQueueFill::sharedNumberQueuedOnce()
{
    AddContact(QStringLiteral("甲"), QStringLiteral("13900000001"), QString());
    // The second contact holds the number in its other mobile field, so the two are found through
    // different columns. One queue row must result, under the name of the contact added first.
    AddContact(QStringLiteral("乙"), QString(), QStringLiteral("13900000001"));
    const SmsQueueFiller::Result result = Add({QStringLiteral("13900000001")});
    QCOMPARE(result.added, 1);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 1);
    QCOMPARE(db_->Value(QStringLiteral("select 姓名 from sendqueue")).toString(), QStringLiteral("甲"));
    QVERIFY(queueOpen_);
    QVERIFY(typed_.isEmpty());
}

void TestSmsQueueFill::unknownNumbersToTypedBox()
{
    // This number is in the typed box already, so it is neither repeated nor counted: two numbers
    // given, one added.
    typed_ << QStringLiteral("13700000000");
    const SmsQueueFiller::Result result = Add({QStringLiteral("13700000000"), QStringLiteral("13700000001")});
    QCOMPARE(typed_, (QStringList{QStringLiteral("13700000000"), QStringLiteral("13700000001")}));
    QCOMPARE(result.added, 1);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 0);
}

void TestSmsQueueFill::queuedNumberKeptOnceNewest()
{
    AddContact(QStringLiteral("甲"), QStringLiteral("13900000001"), QString());
    // The window lists the number already.
    db_->QueueNumbers({QStringLiteral("13900000001")});
    // Moves the prepared row onto the list that Add() works with, so that it counts as a duplicate
    // there.
    db_->Common().ExecSql(QStringLiteral("update sendqueue set ListId=7"));
    queueOpen_ = true;
    const SmsQueueFiller::Result result = Add({QStringLiteral("13900000001")});
    // The number was on the list before, so nothing counts as added. A single row remains, and it
    // carries the contact's name.
    QCOMPARE(result.added, 0);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 1);
    QCOMPARE(db_->Value(QStringLiteral("select 姓名 from sendqueue")).toString(), QStringLiteral("甲"));
}

void TestSmsQueueFill::validationDropsBadNumbers()
{
    // The first number starts with 2 and is refused by the validation, then reported through the
    // callback. The good one has no contact and therefore goes to the typed box.
    const SmsQueueFiller::Result result = Add({QStringLiteral("23900000001"), QStringLiteral("13900000001")}, true);
    QCOMPARE(invalid_, QStringList{QStringLiteral("23900000001")});
    QCOMPARE(result.added, 1);
    QCOMPARE(typed_, QStringList{QStringLiteral("13900000001")});
}

void TestSmsQueueFill::otherUsersContactsAreNotFound()
{
    AddContact(QStringLiteral("甲"), QStringLiteral("13900000001"), QString(), QStringLiteral("amy"));
    // A contact with an empty owner is shared and found by bob too, while amy's is not, so her
    // number is treated as unknown and typed.
    AddContact(QStringLiteral("公用"), QStringLiteral("13900000002"), QString(), QString(""));
    Add({QStringLiteral("13900000001"), QStringLiteral("13900000002")});
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 1);
    QCOMPARE(typed_, QStringList{QStringLiteral("13900000001")});
}

// No widget is created here, so the test runs on a plain QCoreApplication without a display.
QTEST_GUILESS_MAIN(TestSmsQueueFill)
#include "tst_smsqueuefill.moc"
