// The fax log on an embedded database: its two views, the administrator's user choice and the
// numbers of another user's fax, a failed search, delete, the numbers turned into a contact
// group, the documents and the resend set-up.
#include "MediaTestSupport.h"

#include "media-messages/FaxSendLogForm.h"
#include "messaging/PendingSms.h"
#include "tests/core/GridExercise.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {
// Stands in for the fax log in these tests. It answers the form's three overridable prompts
// without opening a window: messages are collected, confirmations return a preset answer, and the
// composer's set-up is stored for the test to inspect.
class QuietFaxLog : public TFaxSendLogForm
{
public:
    using TFaxSendLogForm::TFaxSendLogForm;
    QStringList informed;
    // Set to true, so DeleteMessageClick goes through; a test of a refused delete would set it to
    // false first.
    bool confirm = true;
    QList<ResendSetup> resends;

    void ResendNow() { Resend(); }

protected:
    void Inform(const QString &text) override { informed << text; }
    bool Confirm(const QString &) override { return confirm; }
    void RunComposer(const ResendSetup &setup) override { resends << setup; }
};

int Rows(const QTableView *grid)
{
    return grid->model()->rowCount();
}
} // namespace

// Each test starts from the rows init() inserts and opens its own form through Open(). The
// expected counts depend on those rows, so adding or changing one there can alter several tests at
// once.
class TestFaxSendLogForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pendingViewOfTheUser();
    void administratorSeesOtherUsersNumbers();
    void failedSearchLoadsOnceWithoutIt();
    void deleteAndNumbersToGroup();
    void resendFromPendingView();
    void gridSurvivesTheUser();

private:
    std::unique_ptr<QuietFaxLog> Open(const QString &userId, bool sentView);

    std::unique_ptr<SmsTestDatabase> db_;
    std::unique_ptr<MediaCommonSession> session_;
    QTemporaryDir files_;
    QString document_;
};

// Runs before each test. 状态 decides the view: 1 is listed as sent, 2 as pending, and row 5 with 3
// appears in neither. The two placeholders fill rows 1 and 2; row 2's list holds two documents,
// the second of which does not exist on disk.
void TestFaxSendLogForm::init()
{
    db_ = std::make_unique<SmsTestDatabase>(QStringLiteral("bob"));
    document_ = MakeDocument(files_.path(), QStringLiteral("报价.doc"), 20);
    TCommon &common = db_->Common();
    common.ExecSql(QStringLiteral("insert into FaxSendLog (ID,标题,简要内容,传真文档,发送时间,状态,UserId) values "
                                  "(1,'已发一','内容一',?,'2026-12-01 10:00:00',1,'bob'),"
                                  "(2,'待发一','内容二',?,null,2,'bob'),"
                                  "(3,'待发二','',' ',null,2,'bob'),"
                                  "(4,'艾米的','内容四','','2026-12-02 10:00:00',1,'amy'),"
                                  "(5,'运行中','','',null,3,'bob')"),
                   {QStringLiteral("|") + document_ + QStringLiteral("|"),
                    QStringLiteral("|") + document_ + QStringLiteral("|*|/gone/旧.doc|")});
    common.ExecSql(QStringLiteral("insert into FaxSendLogNumbers (ID,姓名,单位,传真号码,UserId) values "
                                  "(2,'张三','华信','01066668888','bob'),(2,'','新传真号码','01066669999','bob'),"
                                  "(4,'李四','某司','02100001111','amy')"));
    session_ = std::make_unique<MediaCommonSession>(common);
    // The order matters: the user choice lists these after its "all users" entry, so admin ends up
    // at index 1.
    session_->users = {UserEntry{QStringLiteral("admin"), QStringLiteral("管理员")},
                       UserEntry{QStringLiteral("bob"), QStringLiteral("鲍勃")},
                       UserEntry{QStringLiteral("amy"), QStringLiteral("艾米")}};
}

void TestFaxSendLogForm::cleanup()
{
    // The hook outlives the test object's use of it and its lambda captures this, so it is cleared
    // here, where it also happens after a failed check has left the test early.
    PendingSms::AddContactGroup() = nullptr;
    // The session was built on the database's TCommon, so it goes first.
    session_.reset();
    db_.reset();
}

// Sets the user in both TCommon and the session before the form is built, so that the two agree.
// The form keeps working on db_ and session_, so the caller must let it go before cleanup(); a
// local variable in the test does that.
std::unique_ptr<QuietFaxLog> TestFaxSendLogForm::Open(const QString &userId, bool sentView)
{
    db_->Common().CurrentUserId = userId;
    session_->userId = userId;
    auto form = std::make_unique<QuietFaxLog>(*session_, db_->Common(), sentView, nullptr,
                                              db_->DataFolder() + QStringLiteral("/save.dat"));
    form->SetView(sentView, sentView ? QStringLiteral("已发送传真") : QStringLiteral("待发送传真"));
    return form;
}

void TestFaxSendLogForm::pendingViewOfTheUser()
{
    auto form = Open(QStringLiteral("bob"), false);
    // Rows 2 and 3. Row 1 is sent, row 4 is amy's and row 5 has status 3.
    QCOMPARE(Rows(form->Grid()), 2);
    // Newest first, the pending rows of the user only.
    QCOMPARE(form->CurrentMessageId(), 3);
    QCOMPARE(form->SendAction->text(), QStringLiteral("发送(&G)"));
    QCOMPARE(form->CountLabel()->text(), QStringLiteral("（共2条）"));
    QVERIFY(!form->UserChoice()->isVisible());
    QCOMPARE(form->Grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("传真标题"));
    QCOMPARE(form->Grid()->model()->columnCount(), 5);
    // A blank document list shows no document.
    QVERIFY(form->ListView1->isHidden());
    // Neither pending row has a 发送时间 and ID 3 came first, so index 1 is ID 2, the row with numbers
    // and documents.
    form->Grid()->setCurrentIndex(form->Grid()->model()->index(1, 0));
    QCOMPARE(form->CurrentMessageId(), 2);
    QCOMPARE(form->NumbersCountLabel->text(), QStringLiteral("（共2条）"));
    QCOMPARE(form->ContentMemo->toPlainText(), QStringLiteral("内容二"));
    // The stored list "|a|*|b|" gives two entries; the missing file is still listed here and is
    // only reported on a resend.
    QCOMPARE(form->ListView1->topLevelItemCount(), 2);
    QCOMPARE(form->ListView1->topLevelItem(0)->text(0), QStringLiteral("报价.doc"));

    form->SetView(true, QStringLiteral("已发送传真"));
    QCOMPARE(Rows(form->Grid()), 1);
    QCOMPARE(form->SendAction->text(), QStringLiteral("再次发送(&G)"));
    // Without the log-delete right the sent view offers no delete.
    QVERIFY(!form->DeleteAction()->isVisible());
}

void TestFaxSendLogForm::administratorSeesOtherUsersNumbers()
{
    auto form = Open(QStringLiteral("admin"), true);
    QCOMPARE(form->UserChoice()->itemText(0), QStringLiteral("所有用户"));
    QCOMPARE(form->UserChoice()->currentIndex(), 1);
    // No row belongs to admin, so the view starts empty until all users are chosen.
    QCOMPARE(Rows(form->Grid()), 0);
    form->UserChoice()->setCurrentIndex(0);
    // Rows 1 and 4, the sent faxes of bob and amy. Row 4 is a day later, so it becomes the current
    // one.
    QCOMPARE(Rows(form->Grid()), 2);
    // Index 5 is a sixth column, which bob's five-column view does not have.
    QCOMPARE(form->Grid()->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("所属用户"));
    QCOMPARE(form->CurrentMessageId(), 4);
    QCOMPARE(form->NumbersOfCurrent(), QStringList{QStringLiteral("02100001111")});
}

void TestFaxSendLogForm::failedSearchLoadsOnceWithoutIt()
{
    auto form = Open(QStringLiteral("bob"), false);
    // The text becomes part of the query, so an unknown column makes the database refuse it.
    form->Filters().search = QStringLiteral("no_such_column=1");
    form->LoadRecords();
    // Exactly one message: the reload after the failure drops the search and must not fail again.
    QCOMPARE(form->informed.size(), 1);
    QVERIFY(form->informed.first().startsWith(QStringLiteral("查询失败\r\n原因：")));
    QVERIFY(form->Filters().search.isEmpty());
    QCOMPARE(Rows(form->Grid()), 2);
    QVERIFY(form->SearchResultLabel()->isHidden());
}

void TestFaxSendLogForm::deleteAndNumbersToGroup()
{
    auto form = Open(QStringLiteral("bob"), false);
    form->Grid()->setCurrentIndex(form->Grid()->model()->index(1, 0));
    QCOMPARE(form->CurrentMessageId(), 2);
    // Plays the user who creates a group: it inserts one and returns its number, the highest in
    // the table.
    PendingSms::AddContactGroup() = [this] {
        db_->Common().ExecSql(QStringLiteral("insert into addrbookgroup (分组名称,父级分组编号,userid) values ('传真客户',1,'bob')"));
        return db_->Value(QStringLiteral("select max(编号) from addrbookgroup")).toInt();
    };
    form->NumbersToGroupClick();
    // Both numbers must be filed in the new group, including the one whose 姓名 is empty.
    QCOMPARE(db_->Count(QStringLiteral("addrbook where 传真 in ('01066668888','01066669999') and userid='bob' and "
                                       "分组编号=(select max(编号) from addrbookgroup)")),
             2);
    form->DeleteMessageClick();
    // The current row is still ID 2 after the group was made, and its numbers must go with it,
    // leaving only ID 3.
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLog where ID=2")), 0);
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLogNumbers where ID=2")), 0);
    QCOMPARE(Rows(form->Grid()), 1);
}

void TestFaxSendLogForm::resendFromPendingView()
{
    auto form = Open(QStringLiteral("bob"), false);
    form->Grid()->setCurrentIndex(form->Grid()->model()->index(1, 0));
    // Another window of the user lists a number of its own.
    db_->QueueNumbers({QStringLiteral("01012345678")}, QStringLiteral("bob"), 42);
    form->ResendNow();
    // The missing document is reported and left out, yet the composer still opens with the one
    // that exists.
    QCOMPARE(form->informed, QStringList{QStringLiteral("'/gone/旧.doc'文件不存在，无法加载该文件")});
    QCOMPARE(form->resends.size(), 1);
    // A reference into the list: the second ResendNow() below appends to it, so setup must not be
    // read after that call.
    const TFaxSendLogForm::ResendSetup &setup = form->resends.first();
    QCOMPARE(setup.pendingId, 2);
    QCOMPARE(setup.numbers, QStringLiteral("01066668888,01066669999"));
    QCOMPARE(setup.content.title, QStringLiteral("待发一"));
    QCOMPARE(setup.content.documents.size(), 1);
    QCOMPARE(setup.content.documents.first().path, document_);
    // The composer gets a list of its own: the other window's stays as it was.
    QCOMPARE(db_->Count(QStringLiteral("sendqueue where ListId=42")), 1);

    form->SetView(true, QStringLiteral("已发送传真"));
    form->ResendNow();
    // A sent fax is not tied to a pending row, so the set-up carries -1 instead of a log ID.
    QCOMPARE(form->resends.last().pendingId, -1);
}

void TestFaxSendLogForm::gridSurvivesTheUser()
{
    auto form = Open(QStringLiteral("admin"), true);
    // All users gives the grid two rows to work on instead of admin's empty list.
    form->UserChoice()->setCurrentIndex(0);
    form->resize(900, 500);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The callback reloads the records, so the grid is also exercised across a refill of its
    // model.
    ExerciseGrid(*form->Grid(), {2, true, [&form] { form->LoadRecords(); }});
    ExerciseGrid(*form->NumbersGrid, {2, true, {}});
}

QTEST_MAIN(TestFaxSendLogForm)
#include "tst_faxsendlogform.moc"
