/*
 * Runs UserStore against a database made anew for each test and checks the rows it leaves behind.
 * The helpers fill the tables for a user, count his rows and build a new user record, so the tests
 * of deletion can compare counts before and after. Besides adding, loading and updating, the tests
 * cover what must not happen: a half-finished delete, the loss of the administrator, and changes
 * by anyone else. Refusals arrive as SqlError, whose text is compared with the messages in
 * UserMessage where the reason matters.
 */
#include "AdminTestSupport.h"
#include "shell/UserStore.h"

#include <QtTest>

namespace {

// Rows of every table a user owns, for the users given, and rows that stay with the user.
void SeedOwnedRows(AdminDatabase &db, const QString &userId)
{
    // Ties file rows to their parents: for bob the order is bob-1, and its OrderFile row carries
    // the same text.
    const QString key = userId + QStringLiteral("-1");
    // The tables come from UserStore itself, so one added to its list is filled here without a
    // change. CallLog is the exception that is given its ID explicitly.
    for (const QString &table : UserStore::OwnedTables()) {
        if (table == QLatin1String("CallLog"))
            db.Run(QStringLiteral("insert into CallLog (ID, UserId) values (?, ?)"), {key, userId});
        else
            db.Run(QStringLiteral("insert into ") + table + QStringLiteral(" (userId) values (?)"), {userId});
    }
    db.Run(QStringLiteral("insert into orders (ID, UserId) values (?, ?)"), {key, userId});
    db.Run(QStringLiteral("insert into OrderFile (OrderId) values (?)"), {key});
    db.Run(QStringLiteral("insert into KnowLedge (ID, UserId) values (?, ?)"), {key, userId});
    db.Run(QStringLiteral("insert into KnowLedgeFile (KlId) values (?)"), {key});
    for (const char *parent : {"Produce", "WorkList"})
        db.Run(QStringLiteral("insert into %1 (UserId) values (?)").arg(QLatin1String(parent)), {userId});
    // Produce and WorkList were filled without an ID, so the file rows fetch the one the database
    // assigned.
    db.Run(QStringLiteral("insert into ProduceFile (ProduceId) select ID from Produce where UserId=?"), {userId});
    db.Run(QStringLiteral("insert into WorkFile (WorkId) select ID from WorkList where UserId=?"), {userId});
    db.Run(QStringLiteral("insert into QueryScm (UserId) values (?)"), {userId});
    // Remove has to leave this row and the next one in place; deleteCascade checks both, and
    // OwnedRowCount does not add them up.
    db.Run(QStringLiteral("insert into mmssendlog (UserId) values (?)"), {userId});
    db.Run(QStringLiteral("insert into UserAddrBookOpLog (UserId, LinkMan) values (?, 'x')"), {userId});
}

// Rows of the user in every table he owns, file tables through their parents.
int OwnedRowCount(AdminDatabase &db, const QString &userId)
{
    int rows = 0;
    QStringList tables = UserStore::OwnedTables();
    // These tables are cleared by Remove as well but are added here by name; userInfo makes the
    // user's own record part of the count.
    tables << QStringLiteral("orders") << QStringLiteral("KnowLedge") << QStringLiteral("Produce")
           << QStringLiteral("WorkList") << QStringLiteral("QueryScm") << QStringLiteral("userInfo");
    for (const QString &table : tables)
        rows += db.Value(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where userId=?"), {userId}).toInt();
    // The file rows are found by the fixed key and not through a join, so rows orphaned by a
    // deleted parent still count.
    const QString key = userId + QStringLiteral("-1");
    rows += db.Value(QStringLiteral("select count(*) from OrderFile where OrderId=?"), {key}).toInt();
    rows += db.Value(QStringLiteral("select count(*) from KnowLedgeFile where KlId=?"), {key}).toInt();
    return rows;
}

// Rights and line are left at their defaults, which addOwnsPersonalGroup expects to find stored as
// no rights and a null line.
UserRecord NewUser(const QString &userId)
{
    UserRecord user;
    user.userId = userId;
    user.userName = QStringLiteral("新用户");
    user.passwordDigest = Md5Hex(QStringLiteral("pw"));
    return user;
}

} // namespace

class TestUserStore : public QObject
{
    Q_OBJECT
private slots:
    void addOwnsPersonalGroup();
    void idsCompareWithoutCase();
    void updateWritesEditedColumns();
    void deleteCascade();
    void deleteRolledBackWhole();
    void administratorIsNeverDeleted();
    void onlyAdministratorWrites();
};

void TestUserStore::addOwnsPersonalGroup()
{
    AdminDatabase db;
    UserStore store(*db.common);
    store.Add(NewUser(QStringLiteral("Carol9")));
    const UserRecord stored = store.Load(QStringLiteral("Carol9"));
    QCOMPARE(stored.userId, QStringLiteral("Carol9"));
    // The outer parentheses are needed: without them the macro would take the comma between the
    // template arguments as the start of another argument.
    QCOMPARE(stored.rights, (std::array<bool, UserRightCount>{}));
    QVERIFY(stored.lineId.isNull());
    // Name and parent are joined into one text per row, so this also proves that exactly one group
    // was created.
    QCOMPARE(db.Column(QStringLiteral("select 分组名称 || '/' || 父级分组编号 from addrbookgroup where userid='Carol9'")),
             QStringList{QStringLiteral("个人地址簿/1")});
}

void TestUserStore::idsCompareWithoutCase()
{
    AdminDatabase db;
    UserStore store(*db.common);
    QVERIFY(store.IdTaken(QStringLiteral("ADMIN")));
    QVERIFY(!store.IdTaken(QStringLiteral("admin2")));
    // Neither the user nor his group stays behind when the id is taken.
    QVERIFY_THROWS_EXCEPTION(SqlError, store.Add(NewUser(QStringLiteral("Admin"))));
    // The one group is the administrator's own, found although the case differs. A group left
    // behind by the refused Add would make it 2.
    QCOMPARE(db.Value(QStringLiteral("select count(*) from addrbookgroup where userid='Admin'")).toInt(), 1);
}

void TestUserStore::updateWritesEditedColumns()
{
    AdminDatabase db;
    db.AddUser(QStringLiteral("bob"));
    db.Run(QStringLiteral("insert into Lines (ID, PhoneNums) values (4, '8001')"));
    // These two columns are set behind the store's back; Update must not clear or overwrite them.
    db.Run(QStringLiteral("update userInfo set RemindUserId='x', Content='公告' where UserId='bob'"));
    UserStore store(*db.common);
    UserRecord bob = store.Load(QStringLiteral("bob"));
    bob.userName = QStringLiteral("鲍勃");
    bob.rights[2] = true;
    bob.visibility[5] = QStringLiteral("admin");
    bob.lineId = 4;
    store.Update(bob);
    QCOMPARE(store.Load(QStringLiteral("bob")).userName, QStringLiteral("鲍勃"));
    QCOMPARE(store.Load(QStringLiteral("bob")).rights[2], true);
    QCOMPARE(db.Column(QStringLiteral("select CallLogUserId || LineId || RemindUserId || Content from userInfo where UserId='bob'")),
             QStringList{QStringLiteral("admin4x公告")});
    // A null QVariant takes the line away from the user, and it must come back as null, not as 0.
    bob.lineId = QVariant();
    store.Update(bob);
    QVERIFY(store.Load(QStringLiteral("bob")).lineId.isNull());
}

void TestUserStore::deleteCascade()
{
    AdminDatabase db;
    db.AddUser(QStringLiteral("bob"));
    db.AddUser(QStringLiteral("carol"));
    SeedOwnedRows(db, QStringLiteral("bob"));
    SeedOwnedRows(db, QStringLiteral("carol"));
    // Carol has the same kinds of rows as bob. Her count is taken before the delete, so a
    // statement that lacks its user condition shows up as a loss here.
    const int carolRows = OwnedRowCount(db, QStringLiteral("carol"));
    UserStore(*db.common).Remove(QStringLiteral("bob"));
    QCOMPARE(OwnedRowCount(db, QStringLiteral("bob")), 0);
    QCOMPARE(OwnedRowCount(db, QStringLiteral("carol")), carolRows);
    // His MMS log and the contact change log keep his rows.
    QCOMPARE(db.Value(QStringLiteral("select count(*) from mmssendlog where UserId='bob'")).toInt(), 1);
    QCOMPARE(db.Value(QStringLiteral("select count(*) from UserAddrBookOpLog where UserId='bob'")).toInt(), 1);
}

void TestUserStore::deleteRolledBackWhole()
{
    AdminDatabase db;
    db.AddUser(QStringLiteral("bob"));
    SeedOwnedRows(db, QStringLiteral("bob"));
    const int rows = OwnedRowCount(db, QStringLiteral("bob"));
    // A statement late in the sequence fails: every earlier delete is undone.
    db.Run(QStringLiteral("alter table EMailSet rename to EMailSetAway"));
    QVERIFY_THROWS_EXCEPTION(SqlError, UserStore(*db.common).Remove(QStringLiteral("bob")));
    // The table gets its name back before the rows are counted, since the count addresses tables
    // by name.
    db.Run(QStringLiteral("alter table EMailSetAway rename to EMailSet"));
    QCOMPARE(OwnedRowCount(db, QStringLiteral("bob")), rows);
}

void TestUserStore::administratorIsNeverDeleted()
{
    AdminDatabase db;
    try {
        // Written with a capital although the stored id is admin, so the refusal cannot depend on
        // the spelling.
        UserStore(*db.common).Remove(QStringLiteral("Admin"));
        // QFAIL reports the failure without raising SqlError, so the handler below sees only what
        // Remove itself threw.
        QFAIL("the administrator was deleted");
    } catch (const SqlError &error) {
        QCOMPARE(error.Text(), UserMessage::DeleteAdministrator);
    }
    QCOMPARE(db.Value(QStringLiteral("select count(*) from userInfo where UserId='admin'")).toInt(), 1);
}

void TestUserStore::onlyAdministratorWrites()
{
    AdminDatabase db;
    db.AddUser(QStringLiteral("bob"));
    db.AddUser(QStringLiteral("carol"));
    db.LogInAs(QStringLiteral("bob"), false);
    UserStore store(*db.common);
    // Loading is open to a user who is not the administrator; the refusal concerns the three
    // writes.
    UserRecord carol = store.Load(QStringLiteral("carol"));
    // With all rights set, an Update that slipped through would turn carol0 into carol1 in the
    // final check.
    carol.rights.fill(true);
    // Each lambda has its own type, so the list names std::function explicitly to hold the three
    // together.
    for (const auto &write : std::initializer_list<std::function<void()>>{
             [&] { store.Add(NewUser(QStringLiteral("eve"))); }, [&] { store.Update(carol); },
             [&] { store.Remove(QStringLiteral("carol")); }}) {
        try {
            write();
            QFAIL("a user who is not the administrator changed users");
        } catch (const SqlError &error) {
            QCOMPARE(error.Text(), UserMessage::AdministratorOnly);
        }
    }
    // Checks all three refusals at once: eve was not added, carol is still there, and her SMS
    // right is still 0.
    QCOMPARE(db.Column(QStringLiteral("select UserId || smsP from userInfo order by UserId")),
             QStringList({"admin1", "bob0", "carol0"}));
}

QTEST_MAIN(TestUserStore)
#include "tst_userstore.moc"
