// The contact's history: the conditions of each tab for the administrator and for a user, the
// memo link by LinkManIds, the call duration texts, the path lists, and the panel's loading,
// order deletion with the order files, attachments and the rule for opening them.

#include "HistoryRows.h"
#include "LinkManTestDatabase.h"

#include "core/WindowOpeners.h"
#include "contacts/ContactDetailPanel.h"
#include "contacts/HistoryConditions.h"
#include "contacts/HistoryListModel.h"
#include "core/PathList.h"
#include "core/ListQuery.h"
#include "core/ShellOpen.h"
#include "core/SqlDialect.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QTableView>

namespace {

// The three lists hold user names already in SQL quotes, since they go into the in(...) conditions
// as they are. The first appears in the orders condition, the second in the work orders, the third
// in the memos; the second is shorter, so work orders that took either of the other lists would
// show in idConditions. The administrator gets the same lists, although no condition expected for
// him names a user.
HistoryViewer Viewer(bool isAdmin)
{
    return {isAdmin ? QStringLiteral("admin") : QStringLiteral("bob"), isAdmin, {"'bob'", "'amy'"}, {"'bob'"},
            {"'bob'", "'amy'"}};
}

// The panel with the questions and file choices of a test.
class TestPanel : public TContactDetailPanel
{
public:
    using TContactDetailPanel::TContactDetailPanel;
    // Filled by Inform in place of a message box, so a test can compare the exact texts and their
    // number.
    QStringList messages;
    QStringList questions;
    QStringList files;
    // The answer Confirm gives to each question; as true, a deletion goes ahead without a dialog.
    bool answer = true;

protected:
    void Inform(const QString &text, const QString &) override { messages.append(text); }
    bool Confirm(const QString &question) override
    {
        questions.append(question);
        return answer;
    }
    // Stands in for the file dialog: a test sets files before A2Click, and the panel takes them as
    // the user's choice, including paths that do not exist.
    QStringList ChooseFiles() override { return files; }
};

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot of the same name without that ending. Tests that need a database build their
// own LinkManTestDatabase, so rows, dropped tables and triggers do not carry over to the next test
// or row.
class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void numberConditions_data();
    void numberConditions();
    void numberLookUpsUseIndexes_data();
    void numberLookUpsUseIndexes();
    void idConditions_data();
    void idConditions();
    void memoLinkedByItsIds_data();
    void memoLinkedByItsIds();
    void durationTexts_data();
    void durationTexts();
    void moneyTexts_data();
    void moneyTexts();
    void openOnlyDocumentsAndWebLinks();

    void everyTabLoadsWhatItShows();
    void failuresAreShownAtThePanel_data();
    void failuresAreShownAtThePanel();
    void contactWithoutNumbersShowsNothing();
    void userSeesOwnSmsOnly();
    void deletingOrdersTakesTheirFiles();
    void failedFileDeleteKeepsTheOrders();
    void newOrderNeedsAContact();
    void attachmentsAreStoredAsPathList();
    void loggedMailReopensWithExistingAttachments();
    void newWorkOrderWithoutContact();
};

// Five tabs with both kinds of viewer give ten rows. Both are needed because a user's statement
// has the extra userid conditions, which can lead the database to another plan than the
// administrator's.
void TestHistory::numberLookUpsUseIndexes_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("isAdmin");
    QTest::addColumn<QString>("index");
    const std::pair<HistoryTab, const char *> tabs[] = {
        {HistoryTab::Calls, "ix_CallLog_CallId"},
        {HistoryTab::Sms, "ix_SendLogNumbers_手机号码"},
        {HistoryTab::Mail, "ix_EmailSendLogAddr_Email"},
        {HistoryTab::Fax, "ix_FaxSendLogNumbers_传真号码"},
        {HistoryTab::Voice, "ix_VoiceSendLogNumbers_电话号码"},
    };
    for (const auto &[tab, index] : tabs) {
        for (const bool isAdmin : {true, false}) {
            QTest::addRow("%s, %s", index, isAdmin ? "administrator" : "user")
                << int(tab) << isAdmin << QString::fromUtf8(index);
        }
    }
}

// The contact has all numbers but the second fixed line, so conditions joined with "or" are
// planned too, not just a single comparison. The statement is planned, not run, hence no log rows
// are needed.
void TestHistory::numberLookUpsUseIndexes()
{
    QFETCH(int, tab);
    QFETCH(bool, isAdmin);
    QFETCH(QString, index);
    LinkManTestDatabase db;
    HistoryContact contact;
    contact.mobile1 = QStringLiteral("13800138000");
    contact.mobile2 = QStringLiteral("13900139000");
    contact.phone1 = QStringLiteral("01012345678");
    contact.fax = QStringLiteral("0108888");
    contact.email = QStringLiteral("a@x.cn");
    const std::optional<QString> sql = NumberMatchSql(HistoryTab(tab), contact, Viewer(isAdmin), std::nullopt);
    QVERIFY(sql);
    const QString plan = db.QueryPlan(*sql);
    // The index is looked up by name in the plan's text, so renaming an index in the schema means
    // changing the table of tabs as well. The whole plan is printed on failure.
    QVERIFY2(plan.contains(index), qPrintable(plan));
}

// The expected statements are compared character by character, including line breaks and double
// spaces, so a change of layout in NumberMatchSql fails here even when the meaning is the same. An
// empty expected text stands for no statement at all.
void TestHistory::numberConditions_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("numbers"); // mobile1, mobile2, phone1, phone2, fax, email
    QTest::addColumn<bool>("isAdmin");
    QTest::addColumn<QVariant>("callNumber"); // a call window's number; none for the contact list
    QTest::addColumn<QString>("expected");

    // The second fixed line is empty, so the calls condition has three comparisons and not four
    // with an empty one. The quote in the mail address shows whether it is doubled inside the SQL
    // text.
    const QStringList all{"13800138000", "13900139000", "01012345678", "", "0108888", "o'neil@x.cn"};
    QTest::newRow("calls, administrator")
        << int(HistoryTab::Calls) << all << true << QVariant()
        << "select * from CallLog\n where  (CallId='13800138000' or CallId='13900139000' or CallId='01012345678' )\n"
           "order by [id] DESC";
    QTest::newRow("calls, user")
        << int(HistoryTab::Calls) << all << false << QVariant()
        << "select * from CallLog\n where  (CallId='13800138000' or CallId='13900139000' or CallId='01012345678' )\n"
           " and userId='bob'\norder by [id] DESC";
    // The user's number condition stands in brackets because "and" binds tighter than "or": with
    // two mobiles and no brackets, the user condition would hold for the last number only. The
    // user is checked both in the numbers table and in the log itself.
    QTest::newRow("SMS, mobile 2 only, user")
        << int(HistoryTab::Sms) << QStringList{"", "13900139000", "01012345678", "", "", ""} << false << QVariant()
        << "select * from smssendlog\n where 编号 in(select 短信编号 from SendLogNumbers where (手机号码='13900139000') "
           "and  userid='bob' )\n and userId='bob'\norder by 编号 DESC";
    // Without a user condition nothing follows the "or", so there are no brackets. The fixed line
    // in the contact is left out, as text messages are looked up by the mobiles alone.
    QTest::newRow("SMS, both mobiles, administrator")
        << int(HistoryTab::Sms) << all << true << QVariant()
        << "select * from smssendlog\n where 编号 in(select 短信编号 from SendLogNumbers where "
           "手机号码='13800138000' or 手机号码='13900139000' )\norder by 编号 DESC";
    QTest::newRow("mail, quoted, user")
        << int(HistoryTab::Mail) << all << false << QVariant()
        << "select * from EmailSendLog\n where [ID] in(select [邮件编号] from EmailSendLogAddr where "
           "(Email='o''neil@x.cn') and  userid='bob' )\n and userId='bob'\norder by [id] DESC";
    QTest::newRow("fax, administrator")
        << int(HistoryTab::Fax) << all << true << QVariant()
        << "select * from faxsendlog\n where [ID] in(select [ID] from FaxSendLogNumbers where 传真号码='0108888' )\n"
           "order by [id] DESC";
    // Only the second fixed line is filled: the empty numbers before it must leave no stray "or"
    // and no comparison with an empty text.
    QTest::newRow("voice, fixed line 2 only, administrator")
        << int(HistoryTab::Voice) << QStringList{"", "", "", "0208888", "", ""} << true << QVariant()
        << "select * from voicesendlog\n where [ID] in(select [ID] from voiceSendLogNumbers where 电话号码='0208888' )\n"
           "order by [id] DESC";
    // A mobile number does not count for the fax tab. With no fax number there is no statement,
    // rather than one without a number condition.
    QTest::newRow("no fax") << int(HistoryTab::Fax) << QStringList{"138", "", "", "", "", ""} << false << QVariant()
                            << QString();
    QTest::newRow("no numbers, user") << int(HistoryTab::Calls) << QStringList{"", "", "", "", "x", "y"} << false
                                      << QVariant() << QString();
    // The fax and mail fields are filled but play no part in voice. This matters most for the
    // administrator, whose statement has no user condition that would still narrow it.
    QTest::newRow("no numbers, administrator") << int(HistoryTab::Voice) << QStringList{"", "", "", "", "x", "y"}
                                               << true << QVariant() << QString();

    // A call window: the call's number leads, and the calls are listed by start time.
    const QStringList fixedLine{"", "", "057188886666", "", "", ""};
    // The call's number is put in front without a check for duplicates, so a number that is also
    // the contact's fixed line appears twice; the doubled "or" changes nothing in the result.
    QTest::newRow("call window: calls, user")
        << int(HistoryTab::Calls) << fixedLine << false << QVariant("057188886666")
        << "select * from CallLog\n where  (CallId='057188886666' or CallId='057188886666' )\n and userId='bob'\n"
           "order by [StartTime] DESC";
    // The call's number is compared as a mobile number even though the contact has it as a fixed
    // line; the contact's own mobile follows it.
    QTest::newRow("call window: SMS of a number found as fixed line")
        << int(HistoryTab::Sms) << QStringList{"13900139000", "", "057188886666", "", "", ""} << true
        << QVariant("057188886666")
        << "select * from smssendlog\n where 编号 in(select 短信编号 from SendLogNumbers where "
           "手机号码='057188886666' or 手机号码='13900139000' )\norder by 编号 DESC";
    // The contact has no fax number, so the call's number is the only comparison. Its quote is
    // doubled like that in a contact's address.
    QTest::newRow("call window: fax without contact")
        << int(HistoryTab::Fax) << QStringList{"", "", "", "", "", ""} << true << QVariant("0571'8")
        << "select * from faxsendlog\n where [ID] in(select [ID] from FaxSendLogNumbers where 传真号码='0571''8' )\n"
           "order by [id] DESC";
    // A number of blanks only counts as no number, and with an empty contact that leaves no
    // statement.
    QTest::newRow("call window: blank number, no contact")
        << int(HistoryTab::Calls) << QStringList{"", "", "", "", "", ""} << true << QVariant(" ") << QString();
}

void TestHistory::numberConditions()
{
    QFETCH(int, tab);
    QFETCH(QStringList, numbers);
    QFETCH(bool, isAdmin);
    QFETCH(QVariant, callNumber);
    QFETCH(QString, expected);
    // The fields are given by position: id, the six numbers in the column's order, then the
    // attachments. A field inserted in the middle of HistoryContact would shift the numbers here.
    const HistoryContact contact{7, numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5], {}};
    // An invalid QVariant becomes nullopt, the contact list's case. A valid one becomes a call
    // even when its text is blank, which the last row relies on.
    const std::optional<HistoryCall> call =
        callNumber.isValid() ? std::optional(HistoryCall{callNumber.toString()}) : std::nullopt;
    const std::optional<QString> sql = NumberMatchSql(HistoryTab(tab), contact, Viewer(isAdmin), call);
    QCOMPARE(sql.value_or(QString()), expected);
}

// Orders and memos are limited to bob and amy, work orders to bob alone, following the three lists
// in Viewer. The administrator's statements end after the contact condition.
void TestHistory::idConditions_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("isAdmin");
    QTest::addColumn<QString>("expected");
    QTest::newRow("orders, user") << int(HistoryTab::Orders) << false
                                  << "select * from Orders_v where LinkManId=7 and userId in('bob','amy')";
    QTest::newRow("orders, administrator") << int(HistoryTab::Orders) << true
                                           << "select * from Orders_v where LinkManId=7";
    QTest::newRow("work orders, user") << int(HistoryTab::WorkOrders) << false
                                       << "select * from WorkList_v where LinkManId=7 and userId in('bob')";
    // Commas are put around the stored list and around the id, so that only whole ids match: a
    // memo stored as '3,7' becomes ',3,7,' and contains ',7,', while '17,70' becomes ',17,70,' and
    // does not.
    QTest::newRow("memos, user") << int(HistoryTab::Memos) << false
                                 << "select * from Remind where ','+(LinkManIds)+',' like '%,7,%' and userId in('bob','amy')";
    QTest::newRow("memos, administrator") << int(HistoryTab::Memos) << true
                                          << "select * from Remind where ','+(LinkManIds)+',' like '%,7,%'";
}

void TestHistory::idConditions()
{
    QFETCH(int, tab);
    QFETCH(bool, isAdmin);
    QFETCH(QString, expected);
    // The dialect is passed in because joining texts is written differently from one database to
    // another; the "+" expected here is SQL Server's. memoLinkedByItsIds runs the statement with
    // the dialect of its own database.
    QCOMPARE(IdMatchSql(HistoryTab(tab), 7, Viewer(isAdmin), SqlServerDialect()), expected);
}

// The memo is stored with '3,14'. Contacts 3 and 14 find it; 1 and 4 are only digits within 14 and
// must not, since ',3,14,' contains neither ',1,' nor ',4,'.
void TestHistory::memoLinkedByItsIds_data()
{
    QTest::addColumn<int>("contactId");
    QTest::addColumn<int>("memos");
    QTest::newRow("3") << 3 << 1;
    QTest::newRow("14") << 14 << 1;
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("4") << 4 << 0;
}

void TestHistory::memoLinkedByItsIds()
{
    QFETCH(int, contactId);
    QFETCH(int, memos);
    LinkManTestDatabase db;
    db.Run("insert into Remind (提醒标题, LinkManIds, UserId) values ('回访', '3,14', 'bob')");
    // The same contacts, but another user's memo. The count of 1 for contacts 3 and 14 would be 2
    // if the list of users were not applied.
    db.Run("insert into Remind (提醒标题, LinkManIds, UserId) values ('别人的', '3,14', 'carl')");
    // The login comes before RemindUsers is read, so that the list used is the one for bob.
    db.LogIn(QStringLiteral("bob"));
    const HistoryViewer viewer{QStringLiteral("bob"), false, {}, {}, db.Common().RemindUsers};
    // The statement is wrapped as a subquery and run for real, so the count does not depend on the
    // columns of the memo table.
    QSqlQuery query = db.Common().ExecSql(QStringLiteral("select count(*) from (")
                                          + IdMatchSql(HistoryTab::Memos, contactId, viewer, db.Common().Dialect())
                                          + QStringLiteral(") linked"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), memos);
}

// Seconds are split by 60: 75 is 1 minute and 15 seconds. Below 60 only seconds are shown, from 60
// on both parts, even with 0 seconds. There are no hours, so 3600 gives 60 minutes. Empty text
// stays empty, and text that is no number is passed through unchanged.
void TestHistory::durationTexts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("45") << "45" << "45秒";
    QTest::newRow("60") << "60" << "1分0秒";
    QTest::newRow("75") << "75" << "1分15秒";
    QTest::newRow("3600") << "3600" << "60分0秒";
    QTest::newRow("0") << "0" << "0秒";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("already text") << "2分5秒" << "2分5秒";
}

void TestHistory::durationTexts()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(CallDurationText(stored), shown);
}

// The consumption and work-order tabs show money with two decimals and every digit; other
// numbers as they are.
void TestHistory::moneyTexts_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    // Six significant digits, the usual default for turning a double into text, would give
    // 1.23457e+06 here.
    QTest::newRow("总金额 of seven whole digits") << int(HistoryTab::Orders) << "Amount" << QVariant(1234567.8) << "1234567.80";
    // The value is rounded to two decimals for display, not cut off: 12345.6789 would otherwise
    // end in .67.
    QTest::newRow("销售价格 of four decimals") << int(HistoryTab::Orders) << "SalePrice" << QVariant(12345.6789) << "12345.68";
    // With six significant digits this would be rounded up to 100000, a different amount.
    QTest::newRow("结算单价 just below 100000") << int(HistoryTab::Orders) << "SettlementPrice" << QVariant(99999.99) << "99999.99";
    QTest::newRow("其它费用 whole") << int(HistoryTab::Orders) << "OtherFee" << QVariant(7.0) << "7.00";
    QTest::newRow("呈报价格") << int(HistoryTab::WorkOrders) << "呈报价格" << QVariant(1234567.8) << "1234567.80";
    QTest::newRow("折扣 is no money") << int(HistoryTab::Orders) << "discount" << QVariant(0.85) << "0.85";
}

void TestHistory::moneyTexts()
{
    QFETCH(int, tab);
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    // QTEST takes the expected text straight from the "shown" column, which is why that column is
    // not fetched above.
    QTEST(HistoryCellText(HistoryTab(tab), field, stored), "shown");
}

// The files are really written, so that a refusal comes from what they are and not from their
// absence. Local documents and web addresses come back as a valid URL; whatever must not be opened
// comes back as an invalid one.
void TestHistory::openOnlyDocumentsAndWebLinks()
{
    QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("报价单.txt"));
    const QString script = folder.filePath(QStringLiteral("run.sh"));
    const QString launcher = folder.filePath(QStringLiteral("app.desktop"));
    // Named like a document but made executable below: the ending alone does not decide.
    const QString program = folder.filePath(QStringLiteral("report.pdf"));
    for (const QString &path : {document, script, launcher, program}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(path == script ? "#!/bin/sh\necho hi\n"
                   : path == launcher ? "[Desktop Entry]\nType=Application\nExec=xterm\n"
                                      : "text\n");
    }
    // Each file was closed at the end of its turn in the loop, so the permissions are set on a
    // finished file.
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(OpenableTarget(document), QUrl::fromLocalFile(document));
    QVERIFY(!OpenableTarget(script).isValid());
    QVERIFY(!OpenableTarget(launcher).isValid());
    QVERIFY(!OpenableTarget(program).isValid());
    QVERIFY(!OpenableTarget(folder.path()).isValid());
    // The same script written as a file URL: the rule for local files applies to this form too.
    QVERIFY(!OpenableTarget(QStringLiteral("file://") + script).isValid());
    QCOMPARE(OpenableTarget(QStringLiteral("https://www.example.cn/a?b=1")), QUrl(QStringLiteral("https://www.example.cn/a?b=1")));
    QCOMPARE(OpenableTarget(QStringLiteral(" www.example.cn ")), QUrl(QStringLiteral("http://www.example.cn")));
    QVERIFY(!OpenableTarget(QStringLiteral("javascript:alert(1)")).isValid());
    QVERIFY(!OpenableTarget(QStringLiteral("smb://server/share")).isValid());
    QVERIFY(!OpenableTarget(QString()).isValid());
}

namespace {

// Used both as the mobile and as the fax number in RowsContact, so one number links the contact to
// rows on several tabs.
const QString Number = QStringLiteral("13800138000");

// The id 5 must stay the same as in the attachment query of failuresAreShownAtThePanel, which
// reads the address book row with that number.
HistoryContact RowsContact(const QString &attachment)
{
    return {5, Number, {}, {}, {}, Number, QStringLiteral("wang@huayu.cn"), attachment};
}

} // namespace

// The file and the rows are made before SetContact, which does the loading, and the temporary
// folder lives until the checks are over. No message may appear, as a failed load would report
// one.
void TestHistory::everyTabLoadsWhatItShows()
{
    LinkManTestDatabase db;
    QTemporaryDir folder;
    const QString attachment = HistoryRows::AttachedFile(folder.path());
    HistoryRows::Add(db, Number, attachment);
    TestPanel panel(db.Common());
    panel.SetContact(RowsContact(attachment));
    HistoryRows::CheckEveryPage(panel.Page1());
    QVERIFY(panel.messages.isEmpty());
}

// Each row breaks only what its tab needs. For SMS, mail, fax and voice it is the numbers or
// address table of the inner select, not the log itself. The attachments fail on storing instead:
// a trigger aborts the update of the address book.
void TestHistory::failuresAreShownAtThePanel_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    const QString loadFailed = ListMessage::LoadFailed;
    QTest::newRow("calls") << int(HistoryTab::Calls) << "drop table CallLog" << loadFailed;
    QTest::newRow("SMS") << int(HistoryTab::Sms) << "drop table SendLogNumbers" << loadFailed;
    QTest::newRow("orders") << int(HistoryTab::Orders) << "drop view orders_v" << loadFailed;
    QTest::newRow("memos") << int(HistoryTab::Memos) << "drop table Remind" << loadFailed;
    QTest::newRow("mail") << int(HistoryTab::Mail) << "drop table EmailSendLogAddr" << loadFailed;
    QTest::newRow("fax") << int(HistoryTab::Fax) << "drop table FaxSendLogNumbers" << loadFailed;
    QTest::newRow("voice") << int(HistoryTab::Voice) << "drop table VoiceSendLogNumbers" << loadFailed;
    QTest::newRow("work orders") << int(HistoryTab::WorkOrders) << "drop view workList_v" << loadFailed;
    QTest::newRow("storing attachments")
        << int(HistoryTab::Attachments)
        << "create trigger keep_attachments before update on addrbook begin select raise(abort, 'locked'); end"
        << QStringLiteral("保存失败，原因：");
}

void TestHistory::failuresAreShownAtThePanel()
{
    QFETCH(int, tab);
    QFETCH(QString, failure);
    QFETCH(QString, message);
    LinkManTestDatabase db;
    QTemporaryDir folder;
    const QString attachment = HistoryRows::AttachedFile(folder.path());
    HistoryRows::Add(db, Number, attachment);
    TestPanel panel(db.Common());
    // The order counts: the tab is chosen first, then its table is dropped, then the contact is
    // set, so that the load meets the missing table. The rows must be in before that, as they
    // could not be inserted afterwards.
    panel.Page1()->setCurrentWidget(panel.Page(HistoryTab(tab)));
    db.Run(failure);
    panel.SetContact(RowsContact(attachment));
    if (HistoryTab(tab) == HistoryTab::Attachments) {
        panel.files = {folder.filePath(QStringLiteral("附件标记.txt"))};
        panel.A2Click();
        // The list shows what is stored.
        QCOMPARE(panel.ListView1()->count(), 1);
        // The update was aborted, so the old path is still stored, and the list has gone back to
        // that one file instead of keeping the one just chosen.
        QCOMPARE(db.Scalar(QStringLiteral("select 附件 from addrbook where 编号=5")).toString(), attachment);
    } else {
        // After a failed load the data set is closed and the count is 0, so nothing from an
        // earlier contact can pass for this one's history.
        QVERIFY(!panel.DataSet(HistoryTab(tab))->IsOpen());
        QVERIFY(panel.CountLabel(HistoryTab(tab))->text().contains(QStringLiteral("共0条")));
    }
    // One failure gives one message. It begins with the fixed text and must be longer than it,
    // which means that the reason follows.
    QCOMPARE(panel.messages.size(), 1);
    QVERIFY2(panel.messages.first().startsWith(message), qPrintable(panel.messages.first()));
    QVERIFY(panel.messages.first().size() > message.size());
}

// Both viewers are tried because the administrator's statements have no user condition: an empty
// set of numbers must not end up listing the whole log for him.
void TestHistory::contactWithoutNumbersShowsNothing()
{
    LinkManTestDatabase db;
    for (const QString &user : {QStringLiteral("admin"), QStringLiteral("bob")}) {
        db.LogIn(user);
        TestPanel panel(db.Common());
        HistoryContact contact;
        contact.id = 1;
        for (HistoryTab tab : {HistoryTab::Calls, HistoryTab::Sms, HistoryTab::Voice, HistoryTab::Fax, HistoryTab::Mail}) {
            // The shared call log is opened on the whole table before each turn, so the panel
            // starts with a data set left open by earlier work and must not show its rows.
            db.Common().CallLog.SetSql(QStringLiteral("select * from CallLog"));
            db.Common().CallLog.Open();
            panel.Page1()->setCurrentWidget(panel.Page(tab));
            panel.SetContact(contact);
            QCOMPARE(panel.CountLabel(tab)->text(), QStringLiteral("(共0条)"));
            QVERIFY(!panel.DataSet(tab)->IsOpen());
        }
    }
}

// Two messages went to the same number, one from bob and one from amy. The contact has it as the
// second mobile only, so this also shows that an empty first mobile does not stop the search.
void TestHistory::userSeesOwnSmsOnly()
{
    LinkManTestDatabase db;
    db.Run("insert into smssendlog (编号, 短信内容, 发送时间, UserId) values (1, '鲍勃的', '2026-01-02 08:00:00', 'bob')");
    db.Run("insert into smssendlog (编号, 短信内容, 发送时间, UserId) values (2, '艾米的', '2026-01-03 08:00:00', 'amy')");
    db.Run("insert into SendLogNumbers (短信编号, 手机号码, UserId) values (1, '13800138000', 'bob')");
    db.Run("insert into SendLogNumbers (短信编号, 手机号码, UserId) values (2, '13800138000', 'amy')");
    HistoryContact contact;
    contact.id = 1;
    contact.mobile2 = QStringLiteral("13800138000");

    db.LogIn(QStringLiteral("bob"));
    TestPanel panel(db.Common());
    panel.Page1()->setCurrentWidget(panel.Page(HistoryTab::Sms));
    panel.SetContact(contact);
    QCOMPARE(panel.CountLabel(HistoryTab::Sms)->text(), QStringLiteral("(共1条)"));
    QCOMPARE(panel.Grid(HistoryTab::Sms)->model()->index(0, 0).data().toString(), QStringLiteral("鲍勃的"));
    // The stored time 2026-01-02 08:00:00 is shown with a two-digit year.
    QCOMPARE(panel.Grid(HistoryTab::Sms)->model()->index(0, 1).data().toString(), QStringLiteral("26-01-02 08:00:00"));

    db.LogIn(QStringLiteral("admin"));
    // The panel is kept across the change of login, and setting the contact again must load with
    // the new user's rights instead of those from when the panel was made.
    panel.SetContact(contact);
    QCOMPARE(panel.CountLabel(HistoryTab::Sms)->text(), QStringLiteral("(共2条)"));
    // Messages are sorted by falling number, so amy's, number 2, comes first.
    QCOMPARE(panel.Grid(HistoryTab::Sms)->model()->index(0, 0).data().toString(), QStringLiteral("艾米的"));
}

namespace {

// Four orders of contact 5, a day apart, each with one file. OrderFile.OrderId holds the order's
// ID, such as 'ID1', and not its OrderId '260101'; a deletion that linked the two by OrderId would
// leave the files behind. The single arg(i) fills each %1, and the date pattern holds only for one
// digit.
void AddOrders(LinkManTestDatabase &db)
{
    for (int i = 1; i <= 4; ++i) {
        db.Run(QStringLiteral("insert into orders (ID, OrderId, LinkManId, rDate, UserId) values ('ID%1', '26010%1', 5, "
                              "'2026-01-0%1 10:00:00', 'admin')")
                   .arg(i));
        db.Run(QStringLiteral("insert into OrderFile (OrderId, FileName) values ('ID%1', 'f%1.doc')").arg(i));
    }
}

void SelectOrders(TestPanel &panel)
{
    // Rows are newest first: ID4, ID3, ID2, ID1. Two selected, the cursor on a third.
    QTableView *grid = panel.Grid(HistoryTab::Orders);
    QAbstractItemModel *model = grid->model();
    grid->selectionModel()->select(model->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(model->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the cursor without selecting the row or clearing the other two, so the
    // selection and the cursor differ on purpose.
    grid->selectionModel()->setCurrentIndex(model->index(2, 0), QItemSelectionModel::NoUpdate);
}

} // namespace

void TestHistory::deletingOrdersTakesTheirFiles()
{
    LinkManTestDatabase db;
    AddOrders(db);
    TestPanel panel(db.Common());
    HistoryContact contact;
    contact.id = 5;
    panel.Page1()->setCurrentWidget(panel.Page(HistoryTab::Orders));
    panel.SetContact(contact);
    // The brackets are full-width here and half-width after the deletion below; the texts are
    // compared exactly, so the two cannot be swapped.
    QCOMPARE(panel.CountLabel(HistoryTab::Orders)->text(), QStringLiteral("（共4条）"));
    SelectOrders(panel);

    panel.NewSpeedButton3Click();
    // Three, not two: the row under the cursor, ID2, is deleted together with the selected ID4 and
    // ID3.
    QCOMPARE(panel.questions, QStringList{QStringLiteral("是否确定要删除已经选中的3条记录？")});
    QCOMPARE(db.Scalar(QStringLiteral("select group_concat(ID) from orders")).toString(), QStringLiteral("ID1"));
    // Only the file of the remaining order is left, so the files went with exactly the orders
    // deleted.
    QCOMPARE(db.Scalar(QStringLiteral("select group_concat(OrderId) from OrderFile")).toString(), QStringLiteral("ID1"));
    QCOMPARE(panel.CountLabel(HistoryTab::Orders)->text(), QStringLiteral("(共1条)"));
}

void TestHistory::failedFileDeleteKeepsTheOrders()
{
    LinkManTestDatabase db;
    AddOrders(db);
    // The trigger makes the database refuse any deletion of an order file, while the orders
    // themselves could still be deleted.
    db.Run("create trigger keep_files before delete on OrderFile begin select raise(abort, 'locked'); end");
    TestPanel panel(db.Common());
    HistoryContact contact;
    contact.id = 5;
    panel.Page1()->setCurrentWidget(panel.Page(HistoryTab::Orders));
    panel.SetContact(contact);
    SelectOrders(panel);
    panel.NewSpeedButton3Click();
    QCOMPARE(panel.messages.size(), 1);
    QVERIFY(panel.messages.first().startsWith(QStringLiteral("保存失败，原因：")));
    // All four orders and all four files remain: a refused file deletion must not leave orders
    // gone with their files still there, or some files gone.
    QCOMPARE(db.Scalar(QStringLiteral("select count(*) from orders")).toInt(), 4);
    QCOMPARE(db.Scalar(QStringLiteral("select count(*) from OrderFile")).toInt(), 4);
}

void TestHistory::newOrderNeedsAContact()
{
    LinkManTestDatabase db;
    TestPanel panel(db.Common());
    panel.Page1()->setCurrentWidget(panel.Page(HistoryTab::Orders));
    // No contact at all, unlike a contact without numbers. A new order is refused because it would
    // have nobody to belong to, and editing because there is no current order.
    panel.SetContact(std::nullopt);
    panel.NewSpeedButton1Click();
    QCOMPARE(panel.messages, QStringList{QStringLiteral("当前客户资料为空，请先增加客户资料")});
    panel.NewSpeedButton2Click();
    QCOMPARE(panel.messages.last(), QStringLiteral("当前记录为空，无法操作"));
}

void TestHistory::attachmentsAreStoredAsPathList()
{
    LinkManTestDatabase db;
    db.Run("insert into addrbook (编号, 姓名, 附件) values (9, '张三', '')");
    QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("合同.doc"));
    const QString blank = folder.filePath(QStringLiteral("报价 单.xls"));
    for (const QString &path : {plain, blank}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TestPanel panel(db.Common());
    HistoryContact contact;
    contact.id = 9;
    panel.Page1()->setCurrentWidget(panel.Page(HistoryTab::Attachments));
    panel.SetContact(contact);
    const QString missing = folder.filePath(QStringLiteral("没有.txt"));
    // The missing file stands between the two others, so its message must not stop the files after
    // it from being added.
    panel.files = {plain, missing, blank};
    panel.A2Click();
    QCOMPARE(panel.messages, QStringList{missing + QStringLiteral(" 文件不存在")});
    // The path without a blank ends in a star and stands before the first bar; the path with a
    // blank follows it and ends in a bar. Once the first path is removed below, its star goes but
    // the first bar stays, giving a bar, the second path and a bar.
    const QString stored = plain + QStringLiteral("*|") + blank + QStringLiteral("|");
    QCOMPARE(db.Scalar(QStringLiteral("select 附件 from addrbook where 编号=9")).toString(), stored);
    QCOMPARE(panel.ListView1()->count(), 2);
    QCOMPARE(panel.ListView1()->item(1)->text(), QStringLiteral("报价 单.xls"));

    // The panel takes the attachments from the contact it is given, so the copy here must get the
    // stored text before it is set again; with the old empty text the list would have no first
    // item to select.
    contact.attachments = stored;
    panel.SetContact(contact);
    panel.ListView1()->item(0)->setSelected(true);
    panel.D2Click();
    QCOMPARE(db.Scalar(QStringLiteral("select 附件 from addrbook where 编号=9")).toString(),
             QStringLiteral("|") + blank + QStringLiteral("|"));
    panel.E1Click();
    QCOMPARE(db.Scalar(QStringLiteral("select 附件 from addrbook where 编号=9")).toString(), QString());
}

void TestHistory::loggedMailReopensWithExistingAttachments()
{
    LinkManTestDatabase db;
    QTemporaryDir folder;
    const QString kept = folder.filePath(QStringLiteral("价目表.pdf"));
    QFile file(kept);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Never written, so the logged mail names one file that is there and one that is gone.
    const QString gone = folder.filePath(QStringLiteral("旧 图.png"));
    db.Common().ExecSql(QStringLiteral("insert into EmailSendLog (ID, 标题, 内容, 附件, UserId) values (3, '报价', '<p>您好</p>', ?, 'admin')"),
                        {WritePathList({kept, gone})});
    db.Run("insert into EmailSendLogAddr (Email, 邮件编号, UserId) values ('wang@huayu.cn', 3, 'admin')");
    // Another window of the user lists an address of its own.
    db.Run("insert into EmailSendQueue (Email, UserId, ListId) values ('other@x.cn', 'admin', 42)");
    QVariantMap composed;
    // The opener stands in for the mail window and keeps the arguments. It writes to a local
    // variable by reference, so it has to be unregistered before this function ends.
    WindowOpeners::Register(WindowOpeners::Names::ComposeMail, [&composed](QWidget *, const QVariantMap &arguments) {
        composed = arguments;
        return true;
    });
    TestPanel panel(db.Common());
    HistoryContact contact;
    contact.id = 1;
    contact.email = QStringLiteral("wang@huayu.cn");
    panel.Page1()->setCurrentWidget(panel.Page(HistoryTab::Mail));
    panel.SetContact(contact);
    QCOMPARE(panel.CountLabel(HistoryTab::Mail)->text(), QStringLiteral("(共1条)"));
    panel.DBGridEh8DblClick();
    WindowOpeners::Unregister(WindowOpeners::Names::ComposeMail);
    // The missing file is reported but does not stop the mail from opening; only the existing one
    // is handed over.
    QCOMPARE(panel.messages, QStringList{QStringLiteral("'") + gone + QStringLiteral("'文件不存在，无法加载该文件")});
    QCOMPARE(composed.value(QStringLiteral("Addresses")).toString(), QStringLiteral("wang@huayu.cn"));
    QCOMPARE(composed.value(QStringLiteral("Subject")).toString(), QStringLiteral("报价"));
    QCOMPARE(composed.value(QStringLiteral("Html")).toString(), QStringLiteral("<p>您好</p>"));
    QCOMPARE(composed.value(QStringLiteral("Attachments")).toStringList(), QStringList{kept});
    // Reopening a mail must leave the address list of another window alone, even though it belongs
    // to the same user.
    QCOMPARE(db.Scalar(QStringLiteral("select count(*) from EmailSendQueue where ListId=42")).toInt(), 1);
}

void TestHistory::newWorkOrderWithoutContact()
{
    LinkManTestDatabase db;
    QVariantMap opened;
    // The opener answers false, yet no message may follow: the text about a window that is not
    // installed is for the case where nothing is registered, which the second click checks.
    WindowOpeners::Register(WindowOpeners::Names::NewWorkOrder, [&opened](QWidget *, const QVariantMap &arguments) {
        opened = arguments;
        return false;
    });
    TestPanel panel(db.Common());
    panel.Page1()->setCurrentWidget(panel.Page(HistoryTab::WorkOrders));
    panel.SetContact(std::nullopt);
    panel.NewSpeedButton4Click();
    WindowOpeners::Unregister(WindowOpeners::Names::NewWorkOrder);
    QVERIFY(panel.messages.isEmpty());
    // Unlike a new order, a work order may be started without a contact; it is then passed as
    // number 0.
    QCOMPARE(opened.value(QStringLiteral("LinkManId")).toInt(), 0);
    panel.NewSpeedButton4Click();
    QCOMPARE(panel.messages, QStringList{WindowOpeners::NotInstalledText()});
}

// QTEST_MAIN creates the application object that the panel's widgets need before the tests run.
// The moc file is included because the class with Q_OBJECT is declared in this source file and not
// in a header.
QTEST_MAIN(TestHistory)
#include "tst_history.moc"
