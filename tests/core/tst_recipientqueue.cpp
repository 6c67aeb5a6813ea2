// The recipient queues on the embedded database: what each fill takes, what it drops, which
// row of a repeated number stays, and the openers that drive the send windows.

#include "EmbeddedCommon.h"

#include "core/RecipientQueue.h"
#include "core/WindowOpeners.h"

namespace {

// Sms, Fax and Voice share the table sendqueue while Email has EmailSendQueue, so tests that run
// over several kinds choose table and column by this.
bool IsMail(RecipientQueueKind kind)
{
    return kind == RecipientQueueKind::Email;
}

// The composer's fill from the ticked contacts (voice: 移动电话1).
void FillFromTicked(TCommon &common, RecipientListQuery &list, RecipientQueueKind kind)
{
    // An empty condition narrowed to the marked contacts, so the one text serves all four fills.
    const QString ticked = RecipientQueue::MarkedOnly(QString());
    switch (kind) {
    case RecipientQueueKind::Sms:
        common.FillSmsSendQueue(list, ticked);
        break;
    case RecipientQueueKind::Fax:
        common.FillFaxSendQueue(list, ticked);
        break;
    case RecipientQueueKind::Voice:
        common.FillVoiceSendQueue(list, ticked, 1);
        break;
    case RecipientQueueKind::Email:
        common.FillEmailSendQueue(list, ticked);
        break;
    }
}

// The ids of the list's rows as its window shows them, read afresh.
QStringList ShownIds(TCommon &common, RecipientListQuery &list)
{
    // Reading again brings in what other windows did meanwhile. Ids are returned rather than
    // numbers, so a row that was deleted and inserted again with the same number shows as a
    // change.
    common.ShowSendQueue(list);
    QStringList ids;
    for (int row = 0; row < list.RecordCount(); ++row)
        ids << list.record(row).value(QStringLiteral("ID")).toString();
    return ids;
}

// A send window that records its run over the list the opener made, and empties it as the
// window's close does.
class FakeSendWindow : public SmsSendWindow
{
public:
    // The list of runs belongs to the test and has to outlive the window, which keeps only the
    // pointer.
    explicit FakeSendWindow(QStringList *runs, RecipientQueueKind kind = RecipientQueueKind::Sms)
        : queue(kind), runs_(runs)
    {
    }
    // The opener reaches the window's list through this and fills it before ShowModal() runs, so
    // the numbers recorded there are the ones it chose.
    RecipientListQuery &QueueQuery() override { return queue; }
    bool ShowModal() override
    {
        QStringList numbers;
        // Field 4 of the queue's select holds the number or address, whichever kind is listed; a
        // changed column order would break this.
        for (int row = 0; row < queue.RecordCount(); ++row)
            numbers << queue.record(row).value(4).toString();
        *runs_ << queue.Sql() + QStringLiteral(" => ") + numbers.join(u',');
        // Goes through the global Common, which must point to the session that made the list. It
        // runs after the numbers are recorded, as the rows are gone afterwards.
        Common->ClearSendQueue(queue);
        return true;
    }
    // Recorded in the same list as the run, so a test also sees that the setup came before the
    // window was shown.
    void Prepare(const SmsSendSetup &setup) override { *runs_ << QStringLiteral("mode %1").arg(setup.mode); }

    RecipientListQuery queue;

private:
    QStringList *runs_;
};

// A send window that runs what the test gives it while it is open.
class WorkingSendWindow : public SendWindow
{
public:
    // The work runs within ShowModal(), that is, while the opener is still in its call and holds
    // whatever it keeps open.
    explicit WorkingSendWindow(std::function<void()> work) : work_(std::move(work)) {}
    RecipientListQuery &QueueQuery() override { return queue; }
    bool ShowModal() override
    {
        work_();
        return true;
    }

    RecipientListQuery queue{RecipientQueueKind::Email};

private:
    std::function<void()> work_;
};

} // namespace

// Each test has a database of its own with bob as the current user. Contacts go in with plain SQL,
// the program's fills and openers run on them, and the queue tables are read back with plain SQL,
// so the results do not rest on the code under test.
class TestRecipientQueue : public QObject
{
    Q_OBJECT

    std::unique_ptr<EmbeddedCommon> db;

    // One contact: name, owner, marked, 移动电话1, 移动电话2, 传真, 电子邮件地址.
    void AddContact(const QString &name, const QVariant &owner, bool marked, const QString &mobile1,
                    const QString &mobile2 = QString(), const QString &fax = QString(),
                    const QString &email = QString())
    {
        // The owner is a QVariant so that a test can store null, which the ownership rule treats
        // differently from an empty text.
        db->Run(QStringLiteral("insert into addrbook (姓名, UserId, 选择, 移动电话1, 移动电话2, 传真, 电子邮件地址) "
                               "values (?, ?, ?, ?, ?, ?, ?)"),
                {name, owner, marked ? 1 : 0, mobile1, mobile2, fax, email});
    }
    QStringList Queue(const QString &column = QStringLiteral("手机号码"), const QString &table = QStringLiteral("sendqueue"))
    {
        // Reads bob's rows of all lists in the order they were inserted. Column and table are
        // joined into the text because SQL cannot bind names as values.
        return db->Column(QStringLiteral("select ") + column + QStringLiteral(" from ") + table
                          + QStringLiteral(" where userid='bob' order by ID"));
    }

private slots:
    void init()
    {
        db = std::make_unique<EmbeddedCommon>();
        QVERIFY2(db->common->IsConnected(), qPrintable(db->common->ConnectionError()));
    }
    void cleanup()
    {
        db.reset();
        // The factories are shared by the whole process and capture local variables of a test by
        // reference, so they are dropped here before the next test could call one whose variables
        // are gone.
        WindowOpeners::Factories() = WindowFactories();
    }

    void conditionShapes_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("expected");
        // Without a condition there must be no leading "and" and no empty pair of parentheses.
        QTest::newRow("empty") << "" << " where 传真<>''";
        QTest::newRow("marked") << " where 选择=1" << " where (选择=1) and 传真<>''";
        // "and" binds tighter than "or": without the parentheses, a row with a=1 would be taken
        // even when it has no fax number.
        QTest::newRow("or kept inside") << "where a=1 or b=2" << " where (a=1 or b=2) and 传真<>''";
        QTest::newRow("id list") << "where 编号 In(1,2)" << " where (编号 In(1,2)) and 传真<>''";
    }
    void conditionShapes()
    {
        QFETCH(QString, condition);
        QFETCH(QString, expected);
        // The given condition may begin with a blank or directly with "where"; the result has the
        // same shape either way.
        QCOMPARE(RecipientQueue::NarrowCondition(condition, {QStringLiteral("传真<>''")}), expected);
    }

    // The SQL Server texts as that server runs them.
    void sqlServerStatements()
    {
        // For a user who is no administrator, each of the two mobile columns has its own insert,
        // and one delete follows them both, so that a number repeated across the columns is found.
        // The quote in the name is doubled wherever it appears. The delete touches only rows that
        // no run carries: such a row goes if a carried row has the same number, or if a free one
        // with a higher id does.
        const QStringList sms = RecipientQueue::FillStatements(SqlServerDialect(), RecipientQueueKind::Sms, QString(),
                                                               {QStringLiteral("o'neil"), false, 11});
        QCOMPARE(sms, (QStringList{
            "Insert into sendqueue (编号,姓名,单位,手机号码,userid,ListId) select addrbook.编号,addrbook.姓名,addrbook.单位,"
            "addrbook.移动电话1 as 手机号码,'o''neil' as userId,11 as ListId from addrbook where 移动电话1<>'' and "
            "(userId='o''neil' or userid='')",
            "Insert into sendqueue (编号,姓名,单位,手机号码,userid,ListId) select addrbook.编号,addrbook.姓名,addrbook.单位,"
            "addrbook.移动电话2 as 手机号码,'o''neil' as userId,11 as ListId from addrbook where 移动电话2<>'' and "
            "(userId='o''neil' or userid='')",
            "delete sendqueue from sendqueue a where a.userId='o''neil' and a.ListId=11 and a.InFlight is null and "
            "(exists (select 1 from sendqueue b where a.手机号码=b.手机号码 and b.userId='o''neil' and b.ListId=11 and "
            "b.InFlight is not null) or a.id<>(select max(id) from sendqueue b where a.手机号码=b.手机号码 and "
            "b.userId='o''neil' and b.ListId=11 and b.InFlight is null))"}));
        // An administrator gets no ownership condition, and one address column needs only one
        // insert. The delete follows the same rule as for Sms, with EMail compared in place of the
        // number.
        const QStringList mail = RecipientQueue::FillStatements(SqlServerDialect(), RecipientQueueKind::Email,
                                                                QStringLiteral(" where 选择=1"),
                                                                {QStringLiteral("admin"), true, 12});
        QCOMPARE(mail, (QStringList{
            "Insert into EmailSendQueue (编号,姓名,单位,EMail,userid,ListId) select AddrBook.编号,AddrBook.姓名,AddrBook.单位,"
            "AddrBook.电子邮件地址 as Email ,'admin' as userId,12 as ListId from AddrBook where (选择=1) and "
            "电子邮件地址<>''",
            "delete EmailSendQueue from EmailSendQueue a where a.userId='admin' and a.ListId=12 and a.InFlight is null "
            "and (exists (select 1 from EmailSendQueue b where a.EMail=b.EMail and b.userId='admin' and b.ListId=12 "
            "and b.InFlight is not null) or a.id<>(select max(id) from EmailSendQueue b where a.EMail=b.EMail and "
            "b.userId='admin' and b.ListId=12 and b.InFlight is null))"}));
    }

    void smsNumberInBothColumnsQueuedOnce()
    {
        AddContact(QStringLiteral("张三"), QStringLiteral("bob"), false, QStringLiteral("13800000001"),
                   QStringLiteral("13800000001"));
        AddContact(QStringLiteral("李四"), QStringLiteral("bob"), false, QStringLiteral("13800000002"));
        RecipientListQuery query(RecipientQueueKind::Sms);
        db->common->FillSmsSendQueue(query, QString());
        // The first insert adds a row for 张三 and one for 李四, the second adds 张三 again. Dropping
        // the earlier of the two equal numbers leaves 李四 ahead.
        QCOMPARE(Queue(), (QStringList{"13800000002", "13800000001"}));
        // The row that stays is the one inserted last, from 移动电话2.
        QCOMPARE(db->Column(QStringLiteral("select ID from sendqueue where 手机号码='13800000001'")),
                 db->Column(QStringLiteral("select max(ID) from sendqueue")));
        // The fill leaves the query open on the finished list, so a caller need not open it again.
        QVERIFY(query.IsOpen());
        QCOMPARE(query.RecordCount(), 2);
        QCOMPARE(query.Sql(), RecipientQueue::SelectSql(RecipientQueueKind::Sms, QStringLiteral("bob"), query.ListId()));
    }

    void duplicatesKeepTheHighestId()
    {
        // This row names no list. The fill has to take it in before it drops duplicates, or it
        // would still stand beside 张三 below.
        db->Run(QStringLiteral("insert into sendqueue (编号, 姓名, 手机号码, userid) values (0, 'typed', '13800000001', 'bob')"));
        // The same number under another user, to show that duplicates are looked for only within
        // one user's rows.
        db->Run(QStringLiteral("insert into sendqueue (编号, 姓名, 手机号码, userid) values (0, 'other', '13800000001', 'amy')"));
        AddContact(QStringLiteral("张三"), QStringLiteral("bob"), false, QStringLiteral("13800000001"));
        RecipientListQuery query(RecipientQueueKind::Sms);
        db->common->FillSmsSendQueue(query, QString());
        QCOMPARE(Queue(QStringLiteral("姓名")), QStringList{"张三"});
        // Another user's queue is his own.
        QCOMPARE(db->Column(QStringLiteral("select 姓名 from sendqueue where userid='amy'")), QStringList{"other"});
    }

    void faxLengthRuleAndSharedNumber()
    {
        AddContact(QStringLiteral("a"), QStringLiteral("bob"), false, QString(), QString(), QStringLiteral("01088886666"));
        AddContact(QStringLiteral("b"), QStringLiteral("bob"), false, QString(), QString(), QStringLiteral("01088886666"));
        AddContact(QStringLiteral("c"), QStringLiteral("bob"), false, QString(), QString(), QStringLiteral("88886666"));
        AddContact(QStringLiteral("d"), QStringLiteral("bob"), false, QString(), QString(),
                   QStringLiteral("010-88886666-123456"));
        AddContact(QStringLiteral("e"), QStringLiteral("bob"), false, QString(), QString(),
                   QStringLiteral("010-88886666-12345"));
        RecipientListQuery query(RecipientQueueKind::Fax);
        db->common->FillFaxSendQueue(query, QString());
        // Of a and b, which share a number, the later row stays. The 8 characters of c are too few
        // and the 19 of d too many, while e with 18 is just kept.
        QCOMPARE(Queue(QStringLiteral("姓名")), (QStringList{"b", "e"}));
        QCOMPARE(query.record().fieldName(4), QStringLiteral("传真号码"));
    }

    void nonAdministratorTakesOwnAndSharedOnly_data()
    {
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("user") << false << "" << QStringList{"own", "shared"};
        QTest::newRow("user, marked") << false << " where 选择=1" << QStringList{"own", "shared"};
        // If the ownership rule were joined on without parentheses, it would bind only to the
        // second half, and the marked contacts of amy and of nobody would slip in through the
        // first.
        QTest::newRow("user, condition with or") << false << "where 选择=1 or 姓名='amys'" << QStringList{"own", "shared"};
        QTest::newRow("administrator") << true << "" << QStringList{"own", "shared", "amys", "ownerless"};
    }
    void nonAdministratorTakesOwnAndSharedOnly()
    {
        QFETCH(bool, isAdmin);
        QFETCH(QString, condition);
        QFETCH(QStringList, expected);
        AddContact(QStringLiteral("own"), QStringLiteral("bob"), true, QStringLiteral("13800000001"));
        AddContact(QStringLiteral("shared"), QStringLiteral(""), true, QStringLiteral("13800000002"));
        AddContact(QStringLiteral("amys"), QStringLiteral("amy"), true, QStringLiteral("13800000003"));
        // A null owner equals neither 'bob' nor the empty text, so only an administrator's fill,
        // which does not ask for the owner, takes this contact.
        AddContact(QStringLiteral("ownerless"), QVariant(QMetaType(QMetaType::QString)), true, QStringLiteral("13800000004"));
        db->common->IsAdmin = isAdmin;
        RecipientListQuery query(RecipientQueueKind::Sms);
        db->common->FillSmsSendQueue(query, condition);
        QStringList names = Queue(QStringLiteral("姓名"));
        // Both sides are sorted because this test is about which contacts are taken, not their
        // order.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
    }

    void emailQueueOncePerAddress()
    {
        AddContact(QStringLiteral("a"), QStringLiteral("bob"), false, QString(), QString(), QString(), QStringLiteral("x@y.cn"));
        AddContact(QStringLiteral("b"), QStringLiteral("bob"), false, QString(), QString(), QString(), QStringLiteral("X@Y.cn"));
        AddContact(QStringLiteral("c"), QStringLiteral("bob"), false, QString());
        RecipientListQuery query(RecipientQueueKind::Email);
        db->common->FillEmailSendQueue(query, QString());
        // The addresses of a and b differ only in case and count as one, so the later row stays; c
        // has no address and is never queued.
        QCOMPARE(Queue(QStringLiteral("姓名"), QStringLiteral("EmailSendQueue")), QStringList{"b"});
        db->common->ClearSendQueue(query);
        QVERIFY(Queue(QStringLiteral("姓名"), QStringLiteral("EmailSendQueue")).isEmpty());
    }

    void voiceTakesTheChosenField_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("移动电话1") << 1 << QStringList{"13800000001"};
        QTest::newRow("移动电话2") << 2 << QStringList{"13900000002"};
        QTest::newRow("固定电话1") << 3 << QStringList{"01066665555"};
        // Its 8 digits fall to the length rule, so the list is opened but empty.
        QTest::newRow("固定电话2 too short") << 4 << QStringList{};
        // Field 0 names no column: nothing is queued, and the query gets no SQL and stays closed.
        QTest::newRow("none") << 0 << QStringList{};
    }
    void voiceTakesTheChosenField()
    {
        QFETCH(int, field);
        QFETCH(QStringList, expected);
        db->Run(QStringLiteral("insert into addrbook (UserId, 移动电话1, 移动电话2, 固定电话1, 固定电话2) values "
                               "('bob', '13800000001', '13900000002', '01066665555', '66665555')"));
        RecipientListQuery query(RecipientQueueKind::Voice);
        db->common->FillVoiceSendQueue(query, QString(), field);
        QCOMPARE(Queue(), expected);
        // Tells an empty list apart from no list at all, which the queued rows alone cannot do.
        QCOMPARE(query.IsOpen(), field != 0);
        if (field == 0)
            QVERIFY(query.Sql().isEmpty());
    }

    void unregisteredWindowIsReported()
    {
        // Already queued, to show that an opener without its window leaves the queue as it was.
        db->Run(QStringLiteral("insert into sendqueue (手机号码, userid) values ('13800000001', 'bob')"));
        db->common->OpenFaxSendForm(1, QString());
        QVERIFY(!db->common->OpenSmsSendForm(0, 1, QString(), QString(), QStringLiteral("普通短信")));
        db->common->QuickDial(QStringLiteral("123"), true);
        // One message for each of the three calls. The fax opener and the dialler are not asked
        // for a result here, so the message is what shows that they stopped.
        QCOMPARE(db->messages, QStringList(3, QStringLiteral("|该功能尚未安装")));
        QCOMPARE(Queue().size(), 1);
    }

    void openersTakeTheMarkedContacts()
    {
        QStringList runs;
        // Each factory makes a new window over the same local list, so runs of both kinds are
        // recorded in the order they happened.
        WindowOpeners::Factories().FaxSend = [&runs] {
            return std::make_unique<FakeSendWindow>(&runs, RecipientQueueKind::Fax);
        };
        WindowOpeners::Factories().SmsSend = [&runs] { return std::make_unique<FakeSendWindow>(&runs); };
        AddContact(QStringLiteral("a"), QStringLiteral("bob"), true, QStringLiteral("13800000001"), QString(),
                   QStringLiteral("01088886661"));
        AddContact(QStringLiteral("b"), QStringLiteral("bob"), false, QStringLiteral("13800000002"), QString(),
                   QStringLiteral("01088886662"));
        // Another window of the user lists a number of its own.
        db->Run(QStringLiteral("insert into sendqueue (手机号码, userid, ListId) values ('13900000009', 'bob', 42)"));

        // Only a is marked, so b's fax number must be missing from the run.
        db->common->OpenFaxSendForm(1, QString());
        // The recorded text starts with the SQL, which holds a list id that differs between
        // windows, so only its end is compared.
        QVERIFY(runs.takeFirst().endsWith(QStringLiteral(" => 01088886661")));
        // A greeting takes every contact of its condition, marked or not.
        QVERIFY(db->common->OpenSmsSendForm(1, 1, QStringLiteral("where 编号 In(1,2)"), QString(), QString()));
        QCOMPARE(runs.takeFirst(), QStringLiteral("mode 1"));
        // Contact 2 is b, which is not marked; its number shows that a condition is taken as given
        // here, without narrowing it to the marked ones.
        QVERIFY(runs.takeFirst().endsWith(QStringLiteral(" => 13800000001,13800000002")));
        // Not from the contacts: a list of its own, empty.
        QVERIFY(db->common->OpenSmsSendForm(0, 0, QString(), QString(), QString()));
        QCOMPARE(runs.takeFirst(), QStringLiteral("mode 0"));
        // Nothing after the arrow means no rows, although a marked contact stands ready in the
        // address book.
        QVERIFY(runs.takeFirst().endsWith(QStringLiteral(" => ")));
        QVERIFY(db->messages.isEmpty());
        // Three windows have opened and cleared their lists by now, and none took this row or
        // deleted it.
        QCOMPARE(db->Column(QStringLiteral("select 手机号码 from sendqueue where ListId=42")),
                 QStringList{"13900000009"});
    }

    void voiceOpenerFillsTheChosenField()
    {
        QStringList runs;
        WindowOpeners::Factories().VoiceSend = [&runs] {
            return std::make_unique<FakeSendWindow>(&runs, RecipientQueueKind::Voice);
        };
        db->Run(QStringLiteral("insert into addrbook (UserId, 选择, 移动电话1, 固定电话1) values "
                               "('bob', 1, '13800000001', '01066665555')"));
        // Field 3 is 固定电话1, so the mobile number of the same contact must not be dialled.
        db->common->OpenVoiceSendForm(1, QString(), 3);
        QCOMPARE(runs.size(), 1);
        QVERIFY(runs.first().endsWith(QStringLiteral(" => 01066665555")));
    }

    void contactEditorGetsTheContact()
    {
        db->Run(QStringLiteral("insert into addrbook (编号, 姓名, UserId) values (42, '张三', 'bob')"));
        QString shown;
        // The window gets the data set already standing on the contact, and the number it returns
        // is handed on as the opener's own result.
        WindowOpeners::Factories().ShowContact = [&shown](SqlDataSet &contact) {
            shown = contact.Value(QStringLiteral("姓名")).toString();
            return 1;
        };
        QCOMPARE(db->common->ShowContact(42), 1);
        QCOMPARE(shown, QStringLiteral("张三"));
    }

    void mailOpenerWithoutMailboxShowsTheSettings()
    {
        int settingsShown = 0;
        WindowOpeners::Factories().ShowMailSettings = [&settingsShown] { ++settingsShown; };
        db->common->OpenEmailSendForm(1, QString());
        // No mail window is registered either, yet only the mailbox is reported: that check ends
        // the opener before a missing window could be.
        QCOMPARE(db->messages, QStringList{QStringLiteral("|邮箱还未设置，请先设置")});
        QCOMPARE(settingsShown, 1);
    }

    void mailOpenerFillsTheWindowsOwnList()
    {
        QStringList runs;
        WindowOpeners::Factories().EmailSend = [&runs] {
            return std::make_unique<FakeSendWindow>(&runs, RecipientQueueKind::Email);
        };
        // Without an enabled mailbox the opener would show the settings and make no window.
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, Enabled, UserId) values ('me@x.cn', 1, 'bob')"));
        db->Run(QStringLiteral("insert into EmailSendQueue (EMail, userid, ListId) values ('other@x.cn', 'bob', 42)"));
        AddContact(QStringLiteral("a"), QStringLiteral("bob"), true, QString(), QString(), QString(), QStringLiteral("a@x.cn"));
        AddContact(QStringLiteral("b"), QStringLiteral("bob"), false, QString(), QString(), QString(), QStringLiteral("b@x.cn"));
        db->common->OpenEmailSendForm(1, QString());
        QCOMPARE(runs.size(), 1);
        QVERIFY(runs.takeFirst().endsWith(QStringLiteral(" => a@x.cn")));
        // Not from the contacts: a list of its own, empty; the other window's row stays its own.
        db->common->OpenEmailSendForm(0, QString());
        QCOMPARE(runs.size(), 1);
        QVERIFY(runs.first().endsWith(QStringLiteral(" => ")));
        QCOMPARE(Queue(QStringLiteral("EMail"), QStringLiteral("EmailSendQueue")), QStringList{"other@x.cn"});
        QVERIFY(db->messages.isEmpty());
    }

    void mailComposerWritesAfterAnotherComputerWrote()
    {
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, Enabled, UserId) values ('me@x.cn', 1, 'bob')"));
        QString failure;
        WindowOpeners::Factories().EmailSend = [this, &failure] {
            // With SQLite, a read the opener left unfinished would get in the way here: depending
            // on the journal mode, either the other connection's write or the later one on this
            // connection would be refused.
            return std::make_unique<WorkingSendWindow>([this, &failure] {
                // Another computer logs in and writes while the composer is open.
                {
                    // The inner block ends the life of the database object and its query before
                    // removeDatabase(), which Qt requires to drop a connection cleanly.
                    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other computer"));
                    other.setDatabaseName(db->common->Database().databaseName());
                    // A QVERIFY that fails in here leaves only this lambda; the failure is
                    // recorded and the test goes on after the opener returns.
                    QVERIFY(other.open());
                    QSqlQuery write(other);
                    QVERIFY(write.exec(QStringLiteral("insert into EmailSendQueue (EMail, userid) values ('amy@x.cn', 'amy')")));
                }
                QSqlDatabase::removeDatabase(QStringLiteral("other computer"));
                // Caught on the spot, so that the error reaches the comparison below as text
                // instead of passing through the opener.
                try {
                    db->common->ExecSql(QStringLiteral("insert into EmailSendQueue (EMail, userid) values ('a@x.cn', 'bob')"));
                } catch (const SqlError &error) {
                    failure = error.Text();
                }
            });
        };
        db->common->OpenEmailSendForm(0, QString());
        QCOMPARE(failure, QString());
        QCOMPARE(Queue(QStringLiteral("EMail"), QStringLiteral("EmailSendQueue")), QStringList{"a@x.cn"});
    }

    void windowsOfOneUserKeepTheirLists_data()
    {
        // The kind travels as an int, which a test column can hold without registering the enum,
        // and is cast back in the test.
        QTest::addColumn<int>("kindNumber");
        QTest::newRow("sms") << int(RecipientQueueKind::Sms);
        QTest::newRow("fax") << int(RecipientQueueKind::Fax);
        QTest::newRow("voice") << int(RecipientQueueKind::Voice);
        QTest::newRow("email") << int(RecipientQueueKind::Email);
    }
    // Two windows of one user, here in two sessions of the program on one database, each filled
    // from the same ticked contacts: no fill and no close of one changes the other's list.
    void windowsOfOneUserKeepTheirLists()
    {
        QFETCH(int, kindNumber);
        const auto kind = RecipientQueueKind(kindNumber);
        for (int i = 1; i <= 3; ++i)
            AddContact(QStringLiteral("客户%1").arg(i), QStringLiteral("bob"), true, QStringLiteral("1380000000%1").arg(i),
                       QString(), QStringLiteral("0108888666%1").arg(i), QStringLiteral("k%1@x.cn").arg(i));
        TCommon other;
        other.CurrentUserId = QStringLiteral("bob");
        // Set after the second session is made, so that code going through the global works with
        // the first.
        Common = db->common.get();
        const QString table = IsMail(kind) ? QStringLiteral("EmailSendQueue") : QStringLiteral("sendqueue");
        const QString rows = QStringLiteral("select count(*) from ") + table;

        // Each query is bound to the connection of its own session, so the two meet only in the
        // database.
        RecipientListQuery first(kind, db->common->ConnectionName());
        RecipientListQuery second(kind, other.ConnectionName());
        FillFromTicked(*db->common, first, kind);
        const QStringList firstRows = ShownIds(*db->common, first);
        QCOMPARE(firstRows.size(), 3);
        FillFromTicked(other, second, kind);
        const QStringList secondRows = ShownIds(other, second);
        QCOMPARE(secondRows.size(), 3);
        // Equal ids, not just an equal count, show that the second fill neither deleted nor
        // replaced a row of the first list, though all the numbers are the same.
        QCOMPARE(ShownIds(*db->common, first), firstRows);

        // The first window fills again from the same contacts: its list keeps each number once.
        FillFromTicked(*db->common, first, kind);
        // Here only the count can be compared: of equal numbers the highest id stays, so the new
        // rows have taken the place of the old ones.
        const QStringList refilled = ShownIds(*db->common, first);
        QCOMPARE(refilled.size(), 3);
        QCOMPARE(ShownIds(other, second), secondRows);

        // The second window closes: the first still lists all it had.
        other.ClearSendQueue(second);
        QCOMPARE(ShownIds(*db->common, first), refilled);
        // Counts the whole table: three rows of the first list and none left over from the second.
        QCOMPARE(db->Column(rows), QStringList{"3"});
        db->common->ClearSendQueue(first);
        QCOMPARE(db->Column(rows), QStringList{"0"});
    }

    void rowsWithoutListJoinTheFirstWindow_data()
    {
        // One kind for each of the two tables.
        QTest::addColumn<int>("kindNumber");
        QTest::newRow("sms") << int(RecipientQueueKind::Sms);
        QTest::newRow("email") << int(RecipientQueueKind::Email);
    }
    // Rows an older version queued carry no list: the user's first window that opens takes them
    // (nothing is lost by the update), the next one does not; another user's rows and a row a run
    // carries are not taken.
    void rowsWithoutListJoinTheFirstWindow()
    {
        QFETCH(int, kindNumber);
        const auto kind = RecipientQueueKind(kindNumber);
        const QString table = IsMail(kind) ? QStringLiteral("EmailSendQueue") : QStringLiteral("sendqueue");
        const QString number = IsMail(kind) ? QStringLiteral("Email") : QStringLiteral("手机号码");
        // n1 and n2 are free to be taken; n3 belongs to another user and n4 is carried by a run.
        db->Run(QStringLiteral("insert into %1 (%2, userid, InFlight) values ('n1', 'bob', null), ('n2', 'bob', null), "
                               "('n3', 'amy', null), ('n4', 'bob', 'smssendlog:9')")
                    .arg(table, number));
        RecipientListQuery first(kind);
        RecipientListQuery second(kind);
        // The order matters: whichever list is shown first takes the rows, so the second finds
        // none.
        QCOMPARE(ShownIds(*db->common, first).size(), 2);
        QCOMPARE(ShownIds(*db->common, second).size(), 0);
        QCOMPARE(first.record(0).value(number).toString(), QStringLiteral("n1"));
        QCOMPARE(first.record(1).value(number).toString(), QStringLiteral("n2"));
        const QString unlisted = QStringLiteral("select %1 from %2 where ListId is null order by ID").arg(number, table);
        QCOMPARE(db->Column(unlisted), (QStringList{"n3", "n4"}));
        // The first window's close takes them out with its list.
        db->common->ClearSendQueue(first);
        QCOMPARE(db->Column(QStringLiteral("select %1 from %2 order by ID").arg(number, table)), (QStringList{"n3", "n4"}));
    }

    // What a window of this program that is gone left (the program was killed, or its close could
    // not empty the list) joins the next window of its kind opened here, so that nothing listed is
    // lost; a window still open keeps its list, and so do a window of another kind and a window of
    // another program (on another computer); a row a run carries stays the run's.
    void whatAGoneWindowLeftJoinsTheNextOne()
    {
        // Held by pointer so that these two windows can be made to go away in the middle of the
        // test, while the others live on.
        auto gone = std::make_unique<RecipientListQuery>(RecipientQueueKind::Sms);
        auto goneFax = std::make_unique<RecipientListQuery>(RecipientQueueKind::Fax);
        RecipientListQuery open(RecipientQueueKind::Sms);
        // A list of the same kind of another program: the bits that name the program differ.
        const qint64 otherProgram = gone->ListId() ^ (qint64(1) << 40);
        // The order is used below: first() is the list of the gone window, and mid(1) the three
        // that must stay whole.
        const QList<qint64> lists{gone->ListId(), goneFax->ListId(), open.ListId(), otherProgram};
        for (const qint64 list : lists)
            db->Run(QStringLiteral("insert into sendqueue (手机号码,userid,ListId) values ('13800000001','bob',?),"
                                   "('13800000002','bob',?)"),
                    {list, list});
        // Of the gone window's two rows, one is now carried by a run and only the other can be
        // handed on.
        db->Run(QStringLiteral("update sendqueue set InFlight='smssendlog:4' where ListId=? and 手机号码='13800000002'"),
                {gone->ListId()});
        // Done while the other windows still exist. Later, this one could itself take the row that
        // next is meant to find.
        db->common->UseSendQueue(open);
        gone.reset();
        goneFax.reset();
        RecipientListQuery next(RecipientQueueKind::Sms);
        // Only the free row came over. Its number is in the other lists too, so the counts below
        // are needed to show that it was not taken from one of them.
        QCOMPARE(ShownIds(*db->common, next).size(), 1);
        QCOMPARE(next.record(0).value(QStringLiteral("手机号码")).toString(), QStringLiteral("13800000001"));
        QCOMPARE(ShownIds(*db->common, open).size(), 2);
        // The fax window is gone as well, yet its rows stay, since next is of another kind.
        for (const qint64 list : lists.mid(1))
            QCOMPARE(db->Column(QStringLiteral("select count(*) from sendqueue where ListId=%1").arg(list)),
                     QStringList{"2"});
        // The free row now goes under the id of next, so the carried one is all that is left under
        // the old id.
        QCOMPARE(db->Column(QStringLiteral("select InFlight from sendqueue where ListId=%1").arg(lists.first())),
                 QStringList{"smssendlog:4"});
    }

    void missingContactGivesMinusOne()
    {
        // The address book is empty and no contact window is registered. The silent -1 shows that
        // the missing contact ends the call before the missing window could be reported.
        QCOMPARE(db->common->ShowContact(42), -1);
        QVERIFY(db->messages.isEmpty());
    }
};

QTEST_MAIN(TestRecipientQueue)
#include "tst_recipientqueue.moc"
