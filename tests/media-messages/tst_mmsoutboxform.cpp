// The pending-MMS box on an embedded database: its list, a send through a new composer on the
// pending row that reloads the list afterwards, an MMS without frames, and a delete that takes
// the numbers, the frames and the stored frame files along.
#include "MmsLogTestSupport.h"

#include "media-messages/MmsOutBoxForm.h"
#include "tests/core/GridExercise.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace {
using QuietMmsOutBox = QuietMmsLog<TMMSOutBoxForm>;
} // namespace

// A slot works on its own database with the MMS from InsertLoggedMms(), a session for bob and a
// window made by Open(). Sends are watched through RecordingComposerHook, deletes through the
// tables and the store folders. The slots rely on two MMS being pending, 3 in row 0 and 2 in row
// 1.
class TestMmsOutBoxForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pendingMmsOfTheUser();
    void sendReusesThePendingRowAndReloads();
    void mmsWithoutFramesGivesItsTitle();
    void deleteTakesNumbersFramesAndStoredFiles();
    void gridSurvivesTheUser();

private:
    std::unique_ptr<QuietMmsOutBox> Open();

    std::unique_ptr<SmsTestDatabase> db_;
    std::unique_ptr<MediaCommonSession> session_;
};

void TestMmsOutBoxForm::init()
{
    db_ = std::make_unique<SmsTestDatabase>(QStringLiteral("bob"));
    InsertLoggedMms(db_->Common());
    session_ = std::make_unique<MediaCommonSession>(db_->Common());
    session_->userId = QStringLiteral("bob");
}

void TestMmsOutBoxForm::cleanup()
{
    // The session was built on the database's connection, so it goes first.
    session_.reset();
    db_.reset();
}

// The caller owns the window. The slots keep it in a local, so it is gone before cleanup() takes
// away the session and the database it was given.
std::unique_ptr<QuietMmsOutBox> TestMmsOutBoxForm::Open()
{
    return std::make_unique<QuietMmsOutBox>(*session_, db_->Common(), nullptr,
                                            db_->DataFolder() + QStringLiteral("/save.dat"));
}

void TestMmsOutBoxForm::pendingMmsOfTheUser()
{
    auto form = Open();
    QCOMPARE(form->Title->Label61->text(), QStringLiteral("待发送彩信"));
    QCOMPARE(form->SendAction->text(), QStringLiteral("再次发送(&G)"));
    QCOMPARE(form->Grid()->model()->rowCount(), 2);
    // Row 0 is current once the window is made, and it holds the higher ID.
    QCOMPARE(form->CurrentMessageId(), 3);
    QCOMPARE(form->Grid()->model()->columnCount(), 1);
    QCOMPARE(form->Grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("标题"));
    QCOMPARE(form->Grid()->horizontalHeader()->sectionSize(0), 366);
    QVERIFY(!form->DeleteAction()->isVisible());
}

void TestMmsOutBoxForm::sendReusesThePendingRowAndReloads()
{
    // The hook notes the composer's calls in its record, and it has to be in place before
    // SendNow() opens a composer.
    RecordingComposerHook hook;
    // The composer sends the MMS: its row becomes a sent one.
    hook.record->whileShown = [this] { db_->Common().ExecSql(QStringLiteral("update mmssendlog set State=1 where ID=2")); };
    auto form = Open();
    form->Grid()->setCurrentIndex(form->Grid()->model()->index(1, 0));
    QCOMPARE(form->CurrentMessageId(), 2);
    form->SendNow();
    // The composer gets the pending ID, the numbers and the content before it is shown, so the
    // user sees it filled.
    QCOMPARE(hook.record->calls,
             QStringList({"SetPendingId 2", "AddNumbersToQueue 13700002222 0 1", "LoadLogged 待发一 [待发帧]", "ShowModal"}));
    // The update made through whileShown took MMS 2 out of the pending ones. A list that was not
    // read again would still show two rows.
    QCOMPARE(form->Grid()->model()->rowCount(), 1);
    QCOMPARE(form->CurrentMessageId(), 3);
}

void TestMmsOutBoxForm::mmsWithoutFramesGivesItsTitle()
{
    RecordingComposerHook hook;
    auto form = Open();
    form->SendNow();
    // MMS 3 has neither numbers nor frames. The composer still gets the same four calls, with an
    // empty number text, the title and an empty frame list.
    QCOMPARE(hook.record->calls, QStringList({"SetPendingId 3", "AddNumbersToQueue  0 1", "LoadLogged 待发二 []", "ShowModal"}));
    // Cancelled: the pending MMS stays listed.
    QCOMPARE(form->Grid()->model()->rowCount(), 2);
}

void TestMmsOutBoxForm::deleteTakesNumbersFramesAndStoredFiles()
{
    // The folder of MMS 2 gets a file, so its removal has to cope with contents; the folder of MMS
    // 3 is there to prove that the delete stops at its own ID.
    const QString store = MmsStoreFolder(2);
    QVERIFY(QDir().mkpath(store));
    QFile copy(store + QStringLiteral("/1.jpg"));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.close();
    const QString otherStore = MmsStoreFolder(3);
    QVERIFY(QDir().mkpath(otherStore));
    auto form = Open();
    form->Grid()->setCurrentIndex(form->Grid()->model()->index(1, 0));
    form->DeleteMessageClick();
    QVERIFY(form->informed.isEmpty());
    QCOMPARE(db_->Count(QStringLiteral("mmssendlog where ID=2")), 0);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogNumbers where ID=2")), 0);
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogContents where ID=2")), 0);
    QVERIFY(!QFileInfo::exists(store));
    QVERIFY(QFileInfo(otherStore).isDir());
    // These three frame rows belong to other logged MMS.
    QCOMPARE(db_->Count(QStringLiteral("MMSSendLogContents")), 3);
    QCOMPARE(form->Grid()->model()->rowCount(), 1);
}

void TestMmsOutBoxForm::gridSurvivesTheUser()
{
    auto form = Open();
    form->resize(800, 500);
    form->show();
    // The exercise needs a window that is really on screen; if it isn't exposed in time, the slot
    // ends here.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The list grid gets LoadRecords() as its reload step, the numbers grid below an empty
    // callback.
    ExerciseGrid(*form->Grid(), {2, true, [&form] { form->LoadRecords(); }});
    ExerciseGrid(*form->NumbersGrid, {2, true, {}});
}

QTEST_MAIN(TestMmsOutBoxForm)
#include "tst_mmsoutboxform.moc"
