// The sent-SMS log window on an embedded database: totals, the recipients of the current
// message, own rows for a non-administrator, the recipient search, delete and the picker. With
// PELMARK_SCREENSHOT set to a file name the filled window is also saved as a picture.
#include "../core/FakeListSession.h"
#include "../core/GridExercise.h"
#include "GridTestSupport.h"
#include "SmsTestDatabase.h"

#include "core/ListQuery.h"
#include "core/XlsxExport.h"
#include "messaging/SendLogForm.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSqlQueryModel>
#include <QTableView>

namespace {
// The list session over the test's TCommon connection.
class CommonSession : public FakeListSession
{
public:
    explicit CommonSession(TCommon &common) : common_(common) {}
    // The form reads the same connection the tests fill and count on, so each side sees the
    // other's rows at once.
    QSqlDatabase Connection() const override { return common_.Database(); }
    QString ExecSql(const QString &sql) override
    {
        // Recorded before it runs, so a statement that fails is in the list as well.
        statements << sql;
        try {
            common_.ExecSql(sql);
        } catch (const std::exception &error) {
            // A failure is handed back as text instead of being thrown; the empty string below
            // means success.
            return QString::fromUtf8(error.what());
        }
        return QString();
    }

private:
    // Not owned: the SmsTestDatabase behind it has to outlive the session, which is why cleanup()
    // drops the session first.
    TCommon &common_;
};

// Replaces the form's three dialogs with plain fields, so no modal window stops a test run. A test
// sets confirm and chosenFile before it triggers an action and reads informed and asked
// afterwards.
class QuietSendLogForm : public TSendLogForm
{
public:
    using TSendLogForm::TSendLogForm;
    QStringList informed;
    QStringList asked;
    bool confirm = true;
    QString chosenFile;

protected:
    QString ChooseNumbersFile() override { return chosenFile; }
    void Inform(const QString &text) override { informed << text; }
    bool Confirm(const QString &question) override
    {
        // Kept whatever the answer is, so a refused question can be checked too.
        asked << question;
        return confirm;
    }
};
} // namespace

class TestSendLogForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void totalsAndRecipients();
    void ownRowsOnly();
    void deleteRemovesRecipients();
    void pickerTakesText();
    void exportWritesWorkbook();
    void numbersExportAsksBeforeReplacingTheFileWritten_data();
    void numbersExportAsksBeforeReplacingTheFileWritten();
    void gridsShowCaptions_data();
    void gridsShowCaptions();
    void deleteUsesItsOwnTexts();
    void deleteIsAllOrNothing();
    void failuresAreShown();

private:
    std::unique_ptr<SmsTestDatabase> db_;
    std::unique_ptr<CommonSession> session_;
};

// Qt Test runs this before every test function and every data row, so each starts with the same
// messages and recipients, whatever an earlier one deleted or dropped.
void TestSendLogForm::init()
{
    db_ = std::make_unique<SmsTestDatabase>(QStringLiteral("admin"));
    TCommon &common = db_->Common();
    // A message counts segments times recipients: admin has 3 × 100 + 1 × 5 = 305, amy 1 × 7 = 7.
    // The tests rely on the messages being numbered 1 to 3 in this order.
    common.ExecSql(QStringLiteral("insert into smssendlog (短信内容,发送时间,说明,内容条数,接收号码个数,UserId) values "
                                  "('三条的通知','2026-03-01 10:00:00','普通短信',3,100,'admin'),"
                                  "('一条的通知','2026-03-02 10:00:00','普通短信',1,5,'admin'),"
                                  "('别人的','2026-03-03 10:00:00','普通短信',1,7,'amy')"));
    // Message 2 gets two recipients, message 1 one and message 3 none. The totals do not come from
    // these rows but from the recipient counts stored above.
    common.ExecSql(QStringLiteral("insert into SendLogNumbers (短信编号,姓名,手机号码,单位,UserId) values "
                                  "(2,'王小明','13911112222','华信','admin'),(2,'','13600001111','新号码','admin'),"
                                  "(1,'王小明','13911112222','华信','admin')"));
    session_ = std::make_unique<CommonSession>(common);
    session_->userId = QStringLiteral("admin");
    session_->users = {UserEntry{QStringLiteral("admin"), QStringLiteral("管理员")},
                       UserEntry{QStringLiteral("amy"), QStringLiteral("艾米")}};
}

void TestSendLogForm::cleanup()
{
    session_.reset();
    db_.reset();
}

void TestSendLogForm::totalsAndRecipients()
{
    QuietSendLogForm form(*session_, db_->Common(), 0, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    // The window opens on the administrator's own messages, so amy's 7 are not in the 305.
    QCOMPARE(form.Label2->text(), QStringLiteral("共发送305条短信"));
    QCOMPARE(form.CountLabel()->text(), QStringLiteral("（共2条）"));
    // Newest first: the 1-segment message, with its two recipients.
    QCOMPARE(form.Label7->text(), QStringLiteral("（共2条）"));
    // Row 1 is the older message, which has one recipient; moving the current row has to reload
    // the recipients and their label.
    form.Grid()->setCurrentIndex(form.Grid()->model()->index(1, 1));
    QCOMPARE(form.Label7->text(), QStringLiteral("（共1条）"));
    // The first entry of the user choice lifts the owner filter: 305 + 7 = 312.
    form.UserChoice()->setCurrentIndex(0);
    QCOMPARE(form.Label2->text(), QStringLiteral("共发送312条短信"));
    if (const QByteArray file = qgetenv("PELMARK_SCREENSHOT"); !file.isEmpty()) {
        form.resize(900, 420);
        form.show();
        // Gives the event loop time to lay out and paint the window before it is grabbed.
        QTest::qWait(200);
        QVERIFY(form.grab().save(QString::fromLocal8Bit(file)));
    }
}

void TestSendLogForm::ownRowsOnly()
{
    // The user is held both in the TCommon and in the session, so both are changed, and before the
    // form is built, because it is already filled when the constructor returns.
    db_->Common().CurrentUserId = QStringLiteral("amy");
    session_->userId = QStringLiteral("amy");
    QuietSendLogForm form(*session_, db_->Common(), 0, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    QCOMPARE(form.Model()->rowCount(), 1);
    QCOMPARE(form.Label2->text(), QStringLiteral("共发送7条短信"));
    // QAction::isVisible() reports the action's own flag, so the form need not be shown for this.
    QVERIFY(!form.ExportAction()->isVisible());
    QVERIFY(!form.ExportNumbersAction->isVisible());
    QVERIFY(!form.DeleteAction()->isVisible());
}

void TestSendLogForm::deleteRemovesRecipients()
{
    QuietSendLogForm form(*session_, db_->Common(), 0, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    // No row is selected first: the current one is the newest, message 2, and the default yes lets
    // it go.
    form.DeleteClick();
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers where 短信编号=2")), 0);
    // The recipient left is message 1's. The total falls by 1 × 5, from 305 to 300.
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers")), 1);
    QCOMPARE(form.Label2->text(), QStringLiteral("共发送300条短信"));
}

void TestSendLogForm::pickerTakesText()
{
    QuietSendLogForm form(*session_, db_->Common(), 1, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    QSignalSpy finished(&form, &TSendLogForm::PickFinished);
    // The signal is emitted by hand, so neither a shown window nor a mouse position is needed.
    emit form.Grid()->doubleClicked(form.Model()->index(0, 1));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(form.PickedKind, 1);
    QCOMPARE(form.PickedText(), QStringLiteral("一条的通知"));
    // Row 1 is the second recipient of message 2, the one without a name. PickedKind tells the
    // picks apart: 1 for a message text, 2 for a number.
    form.DBGridEh2->setCurrentIndex(form.DBGridEh2->model()->index(1, 1));
    emit form.DBGridEh2->doubleClicked(form.DBGridEh2->currentIndex());
    QCOMPARE(form.PickedKind, 2);
    QCOMPARE(form.PickedText(), QStringLiteral("13600001111"));
}

void TestSendLogForm::exportWritesWorkbook()
{
    QuietSendLogForm form(*session_, db_->Common(), 0, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    const QString path = db_->DataFolder() + QStringLiteral("/log.xlsx");
    // Write() answers with an error text that is empty on success; the last check uses the same
    // rule with a folder that does not exist.
    QCOMPARE(XlsxExport::Write(*form.Model(), path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An .xlsx file is a ZIP archive, and those begin with the letters PK.
    QCOMPARE(file.read(2), QByteArray("PK"));
    QVERIFY(!XlsxExport::Write(*form.Model(), db_->DataFolder() + QStringLiteral("/no/such/log.xlsx")).isEmpty());
}

void TestSendLogForm::numbersExportAsksBeforeReplacingTheFileWritten_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("existing"); // the .xlsx of that name is there already
    QTest::addColumn<bool>("confirm");
    // Whether the form puts its own question, apart from the file dialog's.
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");
    // With confirm false a question would block the write, so this row also proves that none is
    // asked for a new file.
    QTest::newRow("x.xls, new") << "numbers.xls" << false << false << false << true;
    QTest::newRow("x.xls over x.xlsx, yes") << "numbers.xls" << true << true << true << true;
    QTest::newRow("x.xls over x.xlsx, no") << "numbers.xls" << true << false << true << false;
    QTest::newRow("x, over x.xlsx, no") << "numbers" << true << false << true << false;
    // The dialog itself asked about this very name.
    QTest::newRow("x.xlsx over itself") << "numbers.xlsx" << true << false << false << true;
}

// "x.xls" is written as "x.xlsx" (never "x.xls.xlsx"); an existing x.xlsx is replaced only on the
// user's word, since the dialog asked about another name.
void TestSendLogForm::numbersExportAsksBeforeReplacingTheFileWritten()
{
    QFETCH(QString, typed);
    QFETCH(bool, existing);
    QFETCH(bool, confirm);
    QFETCH(bool, asked);
    QFETCH(bool, written);
    QuietSendLogForm form(*session_, db_->Common(), 0, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    const QString target = db_->DataFolder() + QStringLiteral("/numbers.xlsx");
    if (existing) {
        // Leaving the block closes the file, and so flushes it, before the export starts.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    form.chosenFile = db_->DataFolder() + u'/' + typed;
    form.confirm = confirm;
    form.ExportNumbersClick();
    QCOMPARE(form.asked.size(), asked ? 1 : 0);
    QVERIFY(!QFile::exists(db_->DataFolder() + QStringLiteral("/numbers.xls.xlsx")));
    QFile result(target);
    // The file must exist in every row: either freshly written or the old one left by a refusal.
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll() != "old", written);
    QCOMPARE(form.informed, written ? QStringList{ListMessage::ExportDone} : QStringList());
}

void TestSendLogForm::gridsShowCaptions_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("captions");
    const QStringList own{QStringLiteral("短信内容"), QStringLiteral("发送时间"), QStringLiteral("内容条数"),
                          QStringLiteral("说明")};
    QTest::newRow("administrator") << "admin" << own + QStringList{QStringLiteral("所属用户")};
    QTest::newRow("user") << "amy" << own;
}

void TestSendLogForm::gridsShowCaptions()
{
    QFETCH(QString, user);
    QFETCH(QStringList, captions);
    db_->Common().CurrentUserId = user;
    session_->userId = user;
    QuietSendLogForm form(*session_, db_->Common(), 0, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    form.resize(1000, 420);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QStringList recipients{QStringLiteral("姓名"), QStringLiteral("手机号码"), QStringLiteral("单位")};
    // QCOMPARE returns from the lambda alone, so a mismatch marks the test as failed but the lines
    // after check() still run.
    auto check = [&] {
        QCOMPARE(ShownCaptions(*form.Grid()), captions);
        QCOMPARE(ShownCaptions(*form.DBGridEh2), recipients);
    };
    check();
    const QStringList newest = ShownRow(*form.Grid(), 0);
    // Cutting after four columns leaves out the administrator's owner column, so one comparison
    // serves both users. The newest row is message 2 for admin and message 3 for amy.
    QCOMPARE(newest.mid(0, 4), (QStringList{user == QLatin1String("admin") ? QStringLiteral("一条的通知") : QStringLiteral("别人的"),
                                            user == QLatin1String("admin") ? QStringLiteral("2026-03-02 10:00:00")
                                                                           : QStringLiteral("2026-03-03 10:00:00"),
                                            QStringLiteral("1"), QStringLiteral("普通短信")}));
    form.RefreshClick();
    check();
    ExerciseGrid(*form.Grid(), {5, true, [&form] { form.RefreshClick(); }});
    ExerciseGrid(*form.DBGridEh2, {5, true, [&form] { form.LoadNumbers(); }});
    check();
    QVERIFY(form.informed.isEmpty());
}

void TestSendLogForm::deleteUsesItsOwnTexts()
{
    QuietSendLogForm form(*session_, db_->Common(), 0, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    form.confirm = false;
    form.DeleteClick();
    QCOMPARE(form.asked, QStringList{QStringLiteral("是否确定要该条删除记录？")});
    QCOMPARE(db_->Count(QStringLiteral("smssendlog")), 3);
    form.confirm = true;
    // The action and the direct call remove one message each, which empties admin's list.
    form.DeleteAction()->trigger();
    form.DeleteClick();
    QCOMPARE(db_->Count(QStringLiteral("smssendlog where UserId='admin'")), 0);
    form.DeleteClick();
    // The whole list is compared, so neither the refusal nor the two successful deletes may have
    // shown a message.
    QCOMPARE(form.informed, QStringList{QStringLiteral("无记录可删除")});
    QCOMPARE(form.Label2->text(), QStringLiteral("共发送0条短信"));
}

void TestSendLogForm::deleteIsAllOrNothing()
{
    // The database now refuses to delete a log row but would still delete recipients, so a delete
    // done by halves would show as missing recipients.
    db_->Common().ExecSql(QStringLiteral("create trigger keep_log before delete on smssendlog "
                                         "begin select raise(abort, '记录已锁定'); end"));
    QuietSendLogForm form(*session_, db_->Common(), 0, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    form.DeleteClick();
    QCOMPARE(form.informed.size(), 1);
    QVERIFY(form.informed.first().startsWith(QStringLiteral("删除失败，原因：记录已锁定")));
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers where 短信编号=2")), 2);
    QCOMPARE(form.Model()->rowCount(), 2);
}

void TestSendLogForm::failuresAreShown()
{
    QuietSendLogForm form(*session_, db_->Common(), 0, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    // Dropped after the form is built, so the first load succeeds and the failure falls on the
    // refresh.
    db_->Common().ExecSql(QStringLiteral("drop table SendLogNumbers"));
    form.RefreshClick();
    QVERIFY(!form.informed.isEmpty());
    for (const QString &text : std::as_const(form.informed))
        QVERIFY2(text.startsWith(QStringLiteral("查询失败\r\n原因：")), qPrintable(text));
    // Cleared so that first() below is the delete's message and not one of the refresh.
    form.informed.clear();
    form.DeleteClick();
    QVERIFY(form.informed.first().startsWith(QStringLiteral("删除失败，原因：")));
    QCOMPARE(db_->Count(QStringLiteral("smssendlog")), 3);
}

QTEST_MAIN(TestSendLogForm)
#include "tst_sendlogform.moc"
