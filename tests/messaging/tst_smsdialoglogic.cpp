// The rules behind the SMS dialogs: the schedule text and its check against a given clock, the
// signature list in save.dat, the phrase library's visibility and delete rights, and the
// totals of the sent-SMS log.
#include "SmsTestDatabase.h"

#include "messaging/PhraseLibrary.h"
#include "messaging/SendLogQueries.h"
#include "messaging/SmsDraftStore.h"
#include "messaging/SmsSchedule.h"
#include "messaging/SmsWindowSettings.h"

class TestSmsDialogLogic : public QObject
{
    Q_OBJECT
private slots:
    void schTimeText();
    void scheduleCheck_data();
    void scheduleCheck();
    void signaturesRoundTrip();
    void emptySignatureListStoresEmptyText();
    void phraseVisibility();
    void phraseDeleteRights_data();
    void phraseDeleteRights();
    void sendLogTotals();
    void draftSavesMarkedAndTypedNumbers();
};

void TestSmsDialogLogic::schTimeText()
{
    // Hour and minute come as two-digit texts and are placed as they are; the seconds are 00.
    QCOMPARE(SmsSchedule::SchTimeText(QDate(2026, 1, 9), QStringLiteral("08"), QStringLiteral("05")),
             QStringLiteral("20260109080500"));
}

// The clock is passed in as a column, so the results do not depend on when the test runs.
void TestSmsDialogLogic::scheduleCheck_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<bool>("accepted");
    const QDate today(2026, 5, 20);
    QTest::newRow("default before eight") << QDateTime(today, QTime(7, 30)) << today << 8 << 0 << true;
    // One second past the chosen moment is already too late.
    QTest::newRow("default after eight") << QDateTime(today, QTime(8, 0, 1)) << today << 8 << 0 << false;
    // The chosen minute stands for its first second, 14:25:00, which is 30 seconds before this
    // clock.
    QTest::newRow("current minute") << QDateTime(today, QTime(14, 25, 30)) << today << 14 << 25 << false;
    // The limit itself is accepted: a moment equal to the clock is not yet past.
    QTest::newRow("exactly now") << QDateTime(today, QTime(14, 25)) << today << 14 << 25 << true;
    // Date and time are compared together, so 00:00 of the next day is later than 23:00 today.
    QTest::newRow("tomorrow early") << QDateTime(today, QTime(23, 0)) << today.addDays(1) << 0 << 0 << true;
}

void TestSmsDialogLogic::scheduleCheck()
{
    QFETCH(QDateTime, now);
    QFETCH(QDate, date);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QTEST(SmsSchedule::IsAccepted(SmsSchedule::Moment(date, hour, minute), now), "accepted");
}

void TestSmsDialogLogic::signaturesRoundTrip()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("save.dat"));
    // Texts that a careless list format would damage: a comma, a leading space, quotation marks
    // and a line of spaces alone.
    const QStringList lines{QStringLiteral("华信, 销售部"), QStringLiteral(" 前有空格"), QStringLiteral("说\"好\""),
                            QStringLiteral("   "), QStringLiteral("张三")};
    // An empty line is slipped in after the first signature and has to be gone on reading. The
    // line of three spaces stays, as it is not empty.
    SmsSignatures::Write(file, SmsSignatures::WithoutEmptyLines(QStringList{lines.at(0), QString()} + lines.mid(1)));
    QCOMPARE(SmsSignatures::Read(file), lines);
    // The window settings read the same file by another road and must agree with
    // SmsSignatures::Read().
    QCOMPARE(SmsWindowSettings::Read(file).signList, lines);
}

void TestSmsDialogLogic::emptySignatureListStoresEmptyText()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("save.dat"));
    // Something is stored first, so the second write has to replace it; otherwise an empty result
    // would prove nothing.
    SmsSignatures::Write(file, {QStringLiteral("a")});
    SmsSignatures::Write(file, SmsSignatures::WithoutEmptyLines({QString()}));
    QVERIFY(SmsSignatures::Read(file).isEmpty());
}

void TestSmsDialogLogic::phraseVisibility()
{
    SmsTestDatabase db;
    TCommon &common = db.Common();
    PhraseLibrary::AddCategory(common, QStringLiteral("公用"), QString(""));
    PhraseLibrary::AddCategory(common, QStringLiteral("bob的"), QStringLiteral("bob"));
    PhraseLibrary::AddCategory(common, QStringLiteral("amy的"), QStringLiteral("amy"));
    // bob gets the category without an owner and his own, in the order they were added, but not
    // amy's.
    QSqlQuery categories = common.ExecSql(PhraseLibrary::CategoriesSql(QStringLiteral("bob")));
    QStringList names;
    while (categories.next())
        names << categories.value(QStringLiteral("短语类别")).toString();
    QCOMPARE(names, (QStringList{QStringLiteral("公用"), QStringLiteral("bob的")}));

    // 1 is the number of the first category added. Both phrases are listed there, whoever wrote
    // them.
    PhraseLibrary::AddPhrase(common, 1, QStringLiteral("amy写的"), QStringLiteral("amy"));
    PhraseLibrary::AddPhrase(common, 1, QStringLiteral("bob写的"), QStringLiteral("bob"));
    QCOMPARE(db.Count(QStringLiteral("(") + PhraseLibrary::PhrasesSql(1) + QStringLiteral(") t")), 2);

    // A phrase without text makes three rows; DeleteEmptyPhrases() takes this one and leaves the
    // two with text.
    common.ExecSql(QStringLiteral("insert into MessageLib (短语类别编号,userId) values (1,'bob')"));
    PhraseLibrary::DeleteEmptyPhrases(common, QStringLiteral("bob"));
    QCOMPARE(db.Count(QStringLiteral("MessageLib")), 2);
    // The category takes its two phrases with it, while the other two categories stay.
    PhraseLibrary::DeleteCategory(common, 1);
    QCOMPARE(db.Count(QStringLiteral("MessageLib")), 0);
    QCOMPARE(db.Count(QStringLiteral("MessageLibType")), 2);
}

void TestSmsDialogLogic::phraseDeleteRights_data()
{
    // The user asking is bob in every row; the last two columns are the expected rights to delete
    // the category and the phrase.
    QTest::addColumn<QString>("categoryOwner");
    QTest::addColumn<QString>("phraseOwner");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("category");
    QTest::addColumn<bool>("phrase");
    // Owning the category is enough to delete a phrase in it that somebody else wrote.
    QTest::newRow("own category") << "bob" << "amy" << false << true << true;
    // Owner names are compared without regard to case.
    QTest::newRow("own category, other case") << "BOB" << "bob" << false << true << true;
    // In a category without an owner a user may delete what he wrote himself, but not the
    // category.
    QTest::newRow("shared category, own phrase") << "" << "bob" << false << false << true;
    QTest::newRow("shared category, other's phrase") << "" << "amy" << false << false << false;
    QTest::newRow("administrator") << "" << "amy" << true << true << true;
}

void TestSmsDialogLogic::phraseDeleteRights()
{
    QFETCH(QString, categoryOwner);
    QFETCH(QString, phraseOwner);
    QFETCH(bool, admin);
    const PhraseUser user{QStringLiteral("bob"), admin};
    QTEST(PhraseLibrary::CanDeleteCategory(categoryOwner, user), "category");
    QTEST(PhraseLibrary::CanDeletePhrase(categoryOwner, phraseOwner, user), "phrase");
}

void TestSmsDialogLogic::sendLogTotals()
{
    SmsTestDatabase db;
    TCommon &common = db.Common();
    // Segments times recipients gives bob 3 × 100 + 1 × 5 = 305; amy's 2 × 7 = 14 bring the total
    // for everyone to 319.
    common.ExecSql(QStringLiteral("insert into smssendlog (短信内容,内容条数,接收号码个数,UserId) values "
                                  "('a',3,100,'bob'),('b',1,5,'bob'),('c',2,7,'amy')"));
    common.ExecSql(QStringLiteral("insert into SendLogNumbers (短信编号,手机号码) values (1,'13900000001'),(2,'13900000001')"));
    // A ready-made condition for the where clause; an empty text in its place means no restriction
    // by user.
    const QString bob = QStringLiteral(" userId='bob'");
    QCOMPARE(SendLogQueries::Total(common, QString(), bob), 305);
    QCOMPARE(SendLogQueries::Total(common, QString(), QString()), 319);
    QCOMPARE(SendLogQueries::Total(common, QStringLiteral("短信内容='none'"), bob), 0);
    // The number was sent both of bob's messages, so the recipient condition joined with his user
    // condition finds two log rows.
    const QString search = SendLogQueries::RecipientSearch(QStringLiteral(" 手机号码='13900000001'"));
    QCOMPARE(db.Count(QStringLiteral("smssendlog") + SendLogQueries::WhereClause(search, bob)), 2);
    QCOMPARE(SendLogQueries::TotalLabel(305), QStringLiteral("共发送305条短信"));
    // Message 1 goes together with its recipient row: 305 - 300 = 5 remain in the total and one
    // row in SendLogNumbers.
    SendLogQueries::DeleteMessage(common, 1);
    QCOMPARE(SendLogQueries::Total(common, QString(), bob), 5);
    QCOMPARE(db.Count(QStringLiteral("SendLogNumbers")), 1);
}

void TestSmsDialogLogic::draftSavesMarkedAndTypedNumbers()
{
    SmsTestDatabase db;
    db.QueueNumbers({QStringLiteral("13900000001"), QStringLiteral("13900000002")});
    // The second number stays in the queue but is no longer marked, so the draft must leave it
    // out.
    db.Common().ExecSql(QStringLiteral("update sendqueue set 发送=0 where 手机号码='13900000002'"));
    // A signature is given while the flag before it is false; the column is then expected to be
    // null, not to hold this text.
    SmsDraft draft{QStringLiteral("明天开会"), true, false, true, false, QStringLiteral("不写"), false, QString()};
    const qint64 list = OpenedComposerList(db.Common());
    // -1 saves a new draft, whose number comes back for later saves. One marked and one typed
    // recipient make the two rows counted next.
    const qint64 id = SmsDraftStore::Save(db.Common(), QStringLiteral("bob"), list, -1, draft, {QStringLiteral("13700000000")});
    QCOMPARE(db.Count(QStringLiteral("SmsOutboxNumbers where 编号=") + QString::number(id)), 2);
    QVERIFY(db.Value(QStringLiteral("select 签名 from smsoutbox")).isNull());
    draft.content = QStringLiteral("改期");
    // Saving under an existing number updates that draft and replaces its recipients: without
    // typed numbers just the marked one is left, where adding to the old rows would give three.
    QCOMPARE(SmsDraftStore::Save(db.Common(), QStringLiteral("bob"), list, id, draft, {}), id);
    QCOMPARE(db.Count(QStringLiteral("SmsOutboxNumbers")), 1);
    QCOMPARE(db.Value(QStringLiteral("select 短信内容 from smsoutbox")).toString(), QStringLiteral("改期"));
}

QTEST_GUILESS_MAIN(TestSmsDialogLogic)
#include "tst_smsdialoglogic.moc"
