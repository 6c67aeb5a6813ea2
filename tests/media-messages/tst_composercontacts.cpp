// The fax and MMS composers' 加入联系人: the picked contacts join the recipient queue, a missing
// picker is told as not installed, and a database error is told after the composer's own prefix.
#include "MediaTestSupport.h"

#include "core/ListWindow.h"
#include "core/WindowOpeners.h"
#include "messaging/HandlerErrors.h"

namespace {
enum class PickedComposer { Fax, Mms };

// The composer's informed texts, and its 加入联系人 command.
struct ContactPickTarget
{
    // Owns the form. The two functions hold a plain pointer to it, so they may be called only
    // while window lives.
    std::unique_ptr<QDialog> window;
    std::function<void()> addContacts;
    std::function<QStringList()> informed;
};

// Hides the two form types behind one target, so the test body is the same for both. The form is
// created by its concrete type, because the closures need members that QDialog lacks.
ContactPickTarget OpenPickTarget(PickedComposer kind, TCommon &common, MediaGateway &gateway, const QString &settings)
{
    ContactPickTarget target;
    if (kind == PickedComposer::Fax) {
        auto *fax = new ScriptedFaxSendForm(nullptr, common, gateway, settings);
        target.window.reset(fax);
        target.addContacts = [fax] { fax->AddContactsClick(); };
        target.informed = [fax] { return fax->informed; };
    } else {
        auto *mms = new ScriptedMmsSendForm(nullptr, common, gateway, settings);
        target.window.reset(mms);
        target.addContacts = [mms] { mms->AddContactsClick(); };
        target.informed = [mms] { return mms->informed; };
    }
    return target;
}
} // namespace

class TestComposerContacts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pickedContactsJoinTheQueue_data();
    void pickedContactsJoinTheQueue();

private:
    std::unique_ptr<SmsTestDatabase> db_;
    FakeMediaGateway gateway_;
};

// Runs before each data row. Both contacts match the 单位 filter used below, but only 张三 has 选择 set,
// so a queue of one proves that the tick counts too.
void TestComposerContacts::init()
{
    db_ = std::make_unique<SmsTestDatabase>();
    db_->Common().ExecSql(QStringLiteral("insert into addrbook (姓名,单位,传真,移动电话1,选择,userId) values "
                                         "('张三','华信','01066668888','13911112222',1,'bob'),"
                                         "('李四','华信','01066669999','13911113333',0,'bob')"));
}

// The factories are shared by the whole program; a picker left in place would spoil the next row's
// first step, which needs it missing.
void TestComposerContacts::cleanup()
{
    WindowOpeners::Factories().PickContacts = nullptr;
    db_.reset();
}

// The same database error is expected behind a different prefix in each composer.
void TestComposerContacts::pickedContactsJoinTheQueue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("errorPrefix");
    QTest::newRow("fax") << int(PickedComposer::Fax) << ListMessage::LoadFailed;
    QTest::newRow("mms") << int(PickedComposer::Mms) << HandlerError::QueryFailed;
}

void TestComposerContacts::pickedContactsJoinTheQueue()
{
    QFETCH(int, kind);
    QFETCH(QString, errorPrefix);
    ContactPickTarget target =
        OpenPickTarget(PickedComposer(kind), db_->Common(), gateway_, db_->DataFolder() + QStringLiteral("/save.dat"));

    // No picker is set yet, so this click must add the first notice.
    target.addContacts();
    QCOMPARE(target.informed(), QStringList{WindowOpeners::NotInstalledText()});

    // Only the ticked contact of the picked ones joins.
    WindowOpeners::Factories().PickContacts = [](QWidget *, const std::function<void(const QString &)> &take) {
        // The picker hands over a where clause, not the contacts; the composer does the selecting.
        take(QStringLiteral(" where 单位='华信'"));
        return true;
    };
    target.addContacts();
    QCOMPARE(db_->Count(QStringLiteral("sendqueue where 姓名='张三'")), 1);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 1);
    // Still the one notice from the first click: a successful pick tells nothing.
    QCOMPARE(target.informed().size(), 1);

    // Throws in place of a failing query. Nothing here catches it, so the composer's own handler
    // has to, or the test fails.
    WindowOpeners::Factories().PickContacts = [](QWidget *, const std::function<void(const QString &)> &) -> bool {
        throw SqlError(QStringLiteral("disk I/O error"));
    };
    target.addContacts();
    QCOMPARE(target.informed().constLast(), errorPrefix + QStringLiteral("disk I/O error"));
}

QTEST_MAIN(TestComposerContacts)
#include "tst_composercontacts.moc"
