// The MMS send log on an embedded database: its list and commands, the administrator's view of
// another user's MMS, a resend through a new composer with the frames in their order, the picker
// that hands its composer an MMS or one number, a delete that fails as a whole, the grids as a
// user tries them and the numbers panel's height kept across a restart.
#include "MmsLogTestSupport.h"

#include "core/WindowOpeners.h"
#include "media-messages/MmsSendLogForm.h"
#include "messaging/SmsWindowSettings.h"
#include "tests/core/GridExercise.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>

namespace {
using QuietMmsSendLog = QuietMmsLog<TMMSSendLogForm>;

// Captions come back in the bar's own order, so comparing the list checks the order of the
// commands as well as which ones show. Hidden actions are skipped, and an action without text
// gives its tooltip instead. Shortcut marks and spaces around a caption are kept, so expected
// strings must carry them too.
QStringList VisibleToolCaptions(const QToolBar *bar)
{
    QStringList captions;
    for (const QAction *action : bar->actions()) {
        if (action->isVisible())
            captions << (action->text().isEmpty() ? action->toolTip() : action->text());
    }
    return captions;
}
} // namespace

class TestMmsSendLogForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sentMmsOfTheUser();
    void administratorSeesOtherUsersMms();
    void resendLoadsFramesInOrder();
    void resendWithoutListOrComposer();
    void pickerHandsOverMmsOrNumber_data();
    void pickerHandsOverMmsOrNumber();
    void failedDeleteKeepsEverything();
    void gridsSurviveTheUserAndARestart();

private:
    // The composer also decides the mode: none opens the log as a main window, one opens it as a
    // picker. The form gets a plain pointer, so the caller's composer has to outlive it.
    std::unique_ptr<QuietMmsSendLog> Open(const QString &userId, MmsComposer *composer = nullptr);
    // The path depends on db_ alone, so two forms opened in one test share the file and the second
    // starts from what the first saved.
    QString SettingsFile() const { return db_->DataFolder() + QStringLiteral("/save.dat"); }

    // Declared before session_ because members are destroyed in reverse order: the session is
    // built on this database's Common and has to go first.
    std::unique_ptr<SmsTestDatabase> db_;
    std::unique_ptr<MediaCommonSession> session_;
};

// Qt Test runs this before each test function and again before each data row, so the picker rows
// cannot see each other's changes. The MMS are inserted before a form exists because a form
// already shows its list when Open returns. carl, whom some tests log in, is not among the users
// and has no sent MMS.
void TestMmsSendLogForm::init()
{
    db_ = std::make_unique<SmsTestDatabase>(QStringLiteral("bob"));
    InsertLoggedMms(db_->Common());
    session_ = std::make_unique<MediaCommonSession>(db_->Common());
    session_->users = {UserEntry{QStringLiteral("admin"), QStringLiteral("管理员")},
                       UserEntry{QStringLiteral("bob"), QStringLiteral("鲍勃")},
                       UserEntry{QStringLiteral("amy"), QStringLiteral("艾米")}};
}

void TestMmsSendLogForm::cleanup()
{
    session_.reset();
    db_.reset();
}

// The form is given both Common and the session, so the user is set in both before it is built;
// with one of them left out they would name different users.
std::unique_ptr<QuietMmsSendLog> TestMmsSendLogForm::Open(const QString &userId, MmsComposer *composer)
{
    db_->Common().CurrentUserId = userId;
    session_->userId = userId;
    return std::make_unique<QuietMmsSendLog>(*session_, db_->Common(), composer,
                                             composer ? TMMSSendLogForm::PickerMode : TMMSSendLogForm::MainWindowMode,
                                             nullptr, SettingsFile());
}

// bob has one sent MMS, and the form makes it current by itself: its id and its two numbers are
// checked without a click.
void TestMmsSendLogForm::sentMmsOfTheUser()
{
    auto form = Open(QStringLiteral("bob"));
    QCOMPARE(form->windowTitle(), QStringLiteral("彩信"));
    QCOMPARE(form->Title->Label61->text(), QStringLiteral("已发送彩信"));
    QCOMPARE(form->Grid()->model()->rowCount(), 1);
    QCOMPARE(form->CurrentMessageId(), 1);
    QCOMPARE(form->Grid()->model()->columnCount(), 2);
    QCOMPARE(form->Grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("标题"));
    QCOMPARE(form->Grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("发送时间"));
    QCOMPARE(form->CountLabel()->text(), QStringLiteral("（共1条）"));
    QCOMPARE(form->NumbersCountLabel->text(), QStringLiteral("（共2条）"));
    // No search of the log itself; without the log-delete right no delete either.
    QCOMPARE(VisibleToolCaptions(form->ToolBar()),
             QStringList({"再次发送(&G)", "接收者查询(&R)", " 刷新(&R) ", "号码转存到新分组"}));
    session_->canDeleteLogs = true;
    // The right is granted while the form is open, so this reload has to bring the delete command
    // up.
    form->LoadRecords();
    QVERIFY(form->DeleteAction()->isVisible());
}

// The administrator's own log is empty, so the list starts with 0 rows. Choosing entry 0 reloads
// it without a LoadRecords call from the test: 2 rows, a third column for the owner, and a current
// row whose numbers follow it.
void TestMmsSendLogForm::administratorSeesOtherUsersMms()
{
    auto form = Open(QStringLiteral("admin"));
    QCOMPARE(form->UserChoice()->itemText(0), QStringLiteral("所有用户"));
    QCOMPARE(form->Grid()->model()->rowCount(), 0);
    form->UserChoice()->setCurrentIndex(0);
    QCOMPARE(form->Grid()->model()->rowCount(), 2);
    QCOMPARE(form->Grid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("所属用户"));
    QCOMPARE(form->CurrentMessageId(), 4);
    QCOMPARE(form->NumbersOfCurrent(), QStringList{QStringLiteral("13800003333")});
    // A pending MMS is not a sent one.
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog where State=0")), 2);
}

void TestMmsSendLogForm::resendLoadsFramesInOrder()
{
    // The hook has to be in place before SendNow; without one the form reports that no composer is
    // installed, as the next test checks.
    RecordingComposerHook hook;
    // Another window of the user lists a number of its own.
    db_->QueueNumbers({QStringLiteral("13012345678")}, QStringLiteral("bob"), 42);
    auto form = Open(QStringLiteral("bob"));
    form->SendNow();
    // The order of the calls matters: the composer has its numbers and its frames before
    // ShowModal.
    QCOMPARE(hook.record->calls, QStringList({"AddNumbersToQueue 13911112222,13600001111 0 1",
                                              "LoadLogged 新品到货 [第一帧|第二帧]", "ShowModal"}));
    // The composer gets a list of its own: the other window's stays as it was.
    QCOMPARE(db_->Count(QStringLiteral("sendqueue where ListId=42")), 1);
    QVERIFY(form->informed.isEmpty());
}

void TestMmsSendLogForm::resendWithoutListOrComposer()
{
    db_->QueueNumbers({QStringLiteral("13012345678")});
    auto form = Open(QStringLiteral("bob"));
    form->SendNow();
    QCOMPARE(form->informed, QStringList{WindowOpeners::NotInstalledText()});
    // Nothing else happened: the queue the composer would take over is still there.
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 1);

    // Installed only for the second half, so that the refusal below comes from the empty list and
    // not from a missing composer.
    RecordingComposerHook hook;
    auto empty = Open(QStringLiteral("carl"));
    empty->SendNow();
    QCOMPARE(empty->informed, QStringList{QStringLiteral("彩信列表为空，无法发送")});
    QVERIFY(hook.record->calls.isEmpty());
}

void TestMmsSendLogForm::pickerHandsOverMmsOrNumber_data()
{
    QTest::addColumn<bool>("numbersDoubleClick");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("closes");
    QTest::newRow("send") << false << "bob" << QStringList{"LoadLogged 新品到货 [第一帧|第二帧]"} << true;
    QTest::newRow("send, empty list") << false << "carl" << QStringList() << false;
    // bob's MMS lists 13911112222 and then 13600001111; the test moves to the second row, so the
    // second number is expected alone.
    QTest::newRow("number") << true << "bob" << QStringList{"AddNumbersToQueue 13600001111 0 0"} << true;
    QTest::newRow("number, empty list") << true << "carl" << QStringList() << false;
}

void TestMmsSendLogForm::pickerHandsOverMmsOrNumber()
{
    QFETCH(bool, numbersDoubleClick);
    QFETCH(QString, userId);
    QFETCH(QStringList, calls);
    QFETCH(bool, closes);
    auto record = std::make_shared<MmsComposerCalls>();
    // Declared before the form, so it is destroyed after the form that points to it.
    RecordingMmsComposer composer(record);
    auto form = Open(userId, &composer);
    QCOMPARE(form->Mode, int(TMMSSendLogForm::PickerMode));
    // The form has to be really visible first; a form never shown would pass the closing check
    // below without having closed.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    if (numbersDoubleClick) {
        // Row 1 shows that the current row counts and not simply the first. The guard leaves
        // carl's empty grid without a current row, which is the case his data row is for.
        if (form->NumbersGrid->model()->rowCount() > 1)
            form->NumbersGrid->setCurrentIndex(form->NumbersGrid->model()->index(1, 0));
        form->NumbersDoubleClick();
    } else {
        form->SendNow();
    }
    QCOMPARE(record->calls, calls);
    QCOMPARE(form->isVisible(), !closes);
}

void TestMmsSendLogForm::failedDeleteKeepsEverything()
{
    const QString store = MmsStoreFolder(1);
    QVERIFY(QDir().mkpath(store));
    // The trigger fires when the log row itself is deleted, so numbers or frames removed earlier
    // in the same delete have to come back. The folder made above must survive as well.
    db_->Common().ExecSql(QStringLiteral("create trigger keep_mms before delete on mmssendlog "
                                         "begin select raise(abort, '记录被锁定'); end"));
    auto form = Open(QStringLiteral("bob"));
    form->DeleteMessageClick();
    QCOMPARE(form->informed.size(), 1);
    QVERIFY(form->informed.first().startsWith(QStringLiteral("删除失败，原因：")));
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers where ID=1")), 2);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogContents where ID=1")), 2);
    QVERIFY(QFileInfo(store).isDir());
}

void TestMmsSendLogForm::gridsSurviveTheUserAndARestart()
{
    {
        // The inner block destroys this form before the settings file is read, which stands for
        // closing the program.
        auto form = Open(QStringLiteral("admin"));
        form->UserChoice()->setCurrentIndex(0);
        form->resize(900, 600);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ExerciseGrid(*form->Grid(), {2, true, [&form] { form->LoadRecords(); }});
        ExerciseGrid(*form->NumbersGrid, {2, true, {}});
        // The panel is reached through its parents: the grid's container sits in the bottom
        // splitter, which sits in the outer one. A change to that nesting in the form breaks this
        // test.
        auto *bottom = qobject_cast<QSplitter *>(form->NumbersGrid->parentWidget()->parentWidget());
        QVERIFY(bottom);
        // Qt scales these sizes to the height there is, so the saved value need not be exactly
        // 150.
        qobject_cast<QSplitter *>(bottom->parentWidget())->setSizes({400, 150});
    }
    // The fallback is -1, so a positive value proves that the closed form wrote its height.
    const int saved = SmsSplitSize::Read(SettingsFile(), QStringLiteral("MMSSendLog2"), -1);
    QVERIFY(saved > 0 && saved != 260);
    auto again = Open(QStringLiteral("admin"));
    again->resize(900, 600);
    again->show();
    QVERIFY(QTest::qWaitForWindowExposed(again.get()));
    ExerciseGrid(*again->Grid(), {2, true, [&again] { again->LoadRecords(); }});
}

QTEST_MAIN(TestMmsSendLogForm)
#include "tst_mmssendlogform.moc"
