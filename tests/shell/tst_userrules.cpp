/*
 * Checks the rules for a user's fields, the password digest, the visibility lists and the names of
 * contact operations, using plain values and no database. The functions ending in _data fill a
 * table, and Qt Test runs the function of the same name once for each row. The field check is
 * compared by both the field it reports and the message, so a right text reported for the wrong
 * field fails as well.
 */
#include "core/Md5.h"
#include "shell/ContactChangeLog.h"
#include "shell/UserRecord.h"

#include <QtTest>

class TestUserRules : public QObject
{
    Q_OBJECT
private slots:
    void checkFields_data();
    void checkFields();
    void passwordDigest();
    void visibilityLists();
    void operationNames_data();
    void operationNames();
};

void TestUserRules::checkFields_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    // The field column is an int, so the enum values are converted once here and again on the
    // result in checkFields.
    const int none = int(UserField::None);
    const int id = int(UserField::UserId);
    QTest::newRow("letters and digits of both cases") << "AbC9z" << "张三" << "pw" << true << none << QString();
    QTest::newRow("empty id") << "" << "张三" << "pw" << true << id << UserMessage::EmptyId;
    QTest::newRow("blank id") << "   " << "张三" << "pw" << true << id << UserMessage::EmptyId;
    QTest::newRow("underscore") << "a_b" << "张三" << "pw" << true << id << UserMessage::BadId;
    QTest::newRow("inner blank") << "a b" << "张三" << "pw" << true << id << UserMessage::BadId;
    QTest::newRow("chinese") << "张三" << "张三" << "pw" << true << id << UserMessage::BadId;
    // Upper-casing this letter gives a plain I, so a check that upper-cases first and then tests
    // for A to Z would let it through.
    QTest::newRow("dotless i upper-cases to I") << QStringLiteral("ı") << "n" << "pw" << true << id << UserMessage::BadId;
    // Unicode counts this as a letter, so a general letter test is too wide; ids take ASCII
    // letters and digits.
    QTest::newRow("full-width letter") << QStringLiteral("ａ") << "n" << "pw" << true << id << UserMessage::BadId;
    QTest::newRow("empty name") << "bob" << " " << "pw" << true << int(UserField::UserName) << UserMessage::EmptyName;
    QTest::newRow("new user without password")
        << "bob" << "Bob" << "" << true << int(UserField::Password) << UserMessage::EmptyPassword;
    // For a stored user, blanks count as an attempt to set a password and are refused, while the
    // entirely empty text in the next row means no change.
    QTest::newRow("blanks are no password")
        << "bob" << "Bob" << "  " << false << int(UserField::Password) << UserMessage::EmptyPassword;
    QTest::newRow("stored user keeps his password") << "bob" << "Bob" << "" << false << none << QString();
}

void TestUserRules::checkFields()
{
    QFETCH(QString, userId);
    QFETCH(QString, userName);
    QFETCH(QString, password);
    QFETCH(bool, isNew);
    QFETCH(int, field);
    QFETCH(QString, message);
    const UserFieldCheck check = CheckUserFields(userId, userName, password, isNew);
    QCOMPARE(int(check.field), field);
    QCOMPARE(check.message, message);
}

// An empty entry returns the stored digest as it is, not the digest of an empty text; anything
// else typed is digested anew, Chinese characters included.
void TestUserRules::passwordDigest()
{
    const QString stored = Md5Hex(QStringLiteral("old"));
    QCOMPARE(PasswordDigestToStore(QString(), stored), stored);
    QCOMPARE(PasswordDigestToStore(QStringLiteral("新pw"), stored), Md5Hex(QStringLiteral("新pw")));
}

void TestUserRules::visibilityLists()
{
    // Splitting an empty text at commas would normally yield one empty id; the list has to be
    // empty instead.
    QVERIFY(VisibleUserIds(QString()).isEmpty());
    QCOMPARE(VisibleUserIds(QStringLiteral("bob,carol")), QStringList({"bob", "carol"}));
    QCOMPARE(VisibilityText({}), QString());
    QCOMPARE(VisibilityText({"bob", "carol"}), QStringLiteral("bob,carol"));
}

void TestUserRules::operationNames_data()
{
    QTest::addColumn<int>("opType");
    QTest::addColumn<QString>("name");
    QTest::newRow("added") << 0 << QStringLiteral("增加");
    QTest::newRow("edited") << 1 << QStringLiteral("修改");
    QTest::newRow("deleted") << 2 << QStringLiteral("删除");
    // Codes outside 0 to 2 give an empty name, on either side of the range.
    QTest::newRow("other") << 7 << QString();
    QTest::newRow("negative") << -1 << QString();
}

void TestUserRules::operationNames()
{
    QFETCH(int, opType);
    QFETCH(QString, name);
    QCOMPARE(ContactOperationName(opType), name);
}

QTEST_MAIN(TestUserRules)
#include "tst_userrules.moc"
