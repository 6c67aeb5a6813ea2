// The voice log on the shared log base: its views and columns, and what a resend hands the
// voice composer, with the stored voice of a pending message removed once it has served.
#include "MediaTestSupport.h"

#include "core/WindowOpeners.h"
#include "media-messages/VoiceSendLogForm.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>

namespace {
// Opens the log on three prepared messages and checks what it shows, hands on and deletes.
// QuietVoiceLog replaces the step that would open the composer: it keeps the setup it is given and
// returns composerResult, so a test decides how the composer ended. The log acts on that result,
// since it removes a pending message's voice file only after a true one. Tests choose a message by
// its grid row, then call ResendNow or DeleteMessageClick and look at the setups, the tables and
// the file on disk.
class QuietVoiceLog : public TVoiceSendLogForm
{
public:
    using TVoiceSendLogForm::TVoiceSendLogForm;
    QStringList informed;
    QList<VoiceResendSetup> resends;
    bool composerResult = true;

    void ResendNow() { Resend(); }

protected:
    void Inform(const QString &text) override { informed << text; }
    bool RunComposer(const VoiceResendSetup &setup) override
    {
        resends << setup;
        return composerResult;
    }
};
} // namespace

class TestVoiceSendLogForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pendingView();
    void resendOfAPendingVoice_data();
    void resendOfAPendingVoice();
    void resendOfASentVoice();
    void composerNotInstalled();
    void deletingAPendingVoiceDeletesItsFile();

private:
    std::unique_ptr<QuietVoiceLog> Open(bool sentView);

    std::unique_ptr<SmsTestDatabase> db_;
    std::unique_ptr<MediaCommonSession> session_;
    QTemporaryDir files_;
    QString voice_;
};

void TestVoiceSendLogForm::init()
{
    db_ = std::make_unique<SmsTestDatabase>(QStringLiteral("bob"));
    // Made again for each test, because some tests delete it. Its content is no real sound; the
    // log only needs the file to exist.
    voice_ = MakeDocument(files_.path(), QStringLiteral("v1.wav"), 100);
    // One message for each case: 1 is sent and has no file, 2 is pending with the file just made,
    // 3 is pending with a path that leads nowhere.
    db_->Common().ExecSql(QStringLiteral("insert into VoiceSendLog (ID,语音标题,文本内容,发送时间,语音文件,状态,UserId) values "
                                         "(1,'已发','您好','2026-12-01 10:00:00','',1,'bob'),"
                                         "(2,'待发','请回电',null,?,2,'bob'),"
                                         "(3,'丢失','',null,'/gone/v.wav',2,'bob')"),
                          {voice_});
    // Message 3 gets no numbers, so its resend has neither numbers nor a voice.
    db_->Common().ExecSql(QStringLiteral("insert into VoiceSendLogNumbers (ID,姓名,单位,电话号码,UserId) values "
                                         "(2,'张三','华信','13911112222','bob'),(1,'','新号码','13600001111','bob')"));
    session_ = std::make_unique<MediaCommonSession>(db_->Common());
    session_->userId = QStringLiteral("bob");
}

void TestVoiceSendLogForm::cleanup()
{
    // The session was built on the database's connection, so it goes first.
    session_.reset();
    db_.reset();
}

std::unique_ptr<QuietVoiceLog> TestVoiceSendLogForm::Open(bool sentView)
{
    auto form = std::make_unique<QuietVoiceLog>(*session_, db_->Common(), sentView, nullptr,
                                                db_->DataFolder() + QStringLiteral("/save.dat"));
    form->SetView(sentView, sentView ? QStringLiteral("已发送语音") : QStringLiteral("待发语音"));
    return form;
}

void TestVoiceSendLogForm::pendingView()
{
    auto form = Open(false);
    QCOMPARE(form->Grid()->model()->rowCount(), 2);
    // The newest message comes first and is current without a click. Row 0 is therefore message 3
    // and row 1 is message 2, which the other tests rely on.
    QCOMPARE(form->CurrentMessageId(), 3);
    QCOMPARE(form->Grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("文本内容"));
    // Columns can be moved, so the second one on screen is looked up by its visual position before
    // the model is asked for its title.
    const int second = form->NumbersGrid->horizontalHeader()->logicalIndex(1);
    QCOMPARE(form->NumbersGrid->model()->headerData(second, Qt::Horizontal).toString(), QStringLiteral("电话号码"));
    QCOMPARE(form->SendAction->text(), QStringLiteral("发送(&G)"));
}

void TestVoiceSendLogForm::resendOfAPendingVoice_data()
{
    QTest::addColumn<bool>("composerResult");
    QTest::newRow("sent or saved") << true;
    QTest::newRow("cancelled") << false;
}

void TestVoiceSendLogForm::resendOfAPendingVoice()
{
    QFETCH(bool, composerResult);
    auto form = Open(false);
    form->composerResult = composerResult;
    form->Grid()->setCurrentIndex(form->Grid()->model()->index(1, 0));
    form->ResendNow();
    QCOMPARE(form->resends.size(), 1);
    // This refers to an element inside the list. The next ResendNow appends and may move the
    // elements, so it must not be used after that.
    const VoiceResendSetup &setup = form->resends.first();
    QCOMPARE(setup.numbers, QStringLiteral("13911112222"));
    QCOMPARE(setup.title, QStringLiteral("待发"));
    QCOMPARE(setup.text, QStringLiteral("请回电"));
    QCOMPARE(setup.voiceFile, voice_);
    QCOMPARE(setup.pendingId, 2);
    // Once the composer has sent or saved the message, the old copy is no longer needed and goes.
    // After a cancel the message is still pending and needs it.
    QCOMPARE(QFileInfo::exists(voice_), !composerResult);

    form->Grid()->setCurrentIndex(form->Grid()->model()->index(0, 0));
    form->ResendNow();
    QCOMPARE(form->informed, QStringList{QStringLiteral("找不到语音文件:/gone/v.wav")});
    // A missing file does not stop the resend: the user is told, and the composer still opens,
    // with no voice.
    QVERIFY(form->resends.last().voiceFile.isEmpty());
}

void TestVoiceSendLogForm::resendOfASentVoice()
{
    auto form = Open(true);
    form->ResendNow();
    QCOMPARE(form->resends.size(), 1);
    // A sent message has no pending row to replace, which the setup marks with -1.
    QCOMPARE(form->resends.first().pendingId, -1);
    QVERIFY(form->resends.first().voiceFile.isEmpty());
    QCOMPARE(form->resends.first().numbers, QStringLiteral("13600001111"));
}

void TestVoiceSendLogForm::composerNotInstalled()
{
    // The composer is reached through a global hook, and it stays empty for the rest of the run.
    // The other tests don't notice, as QuietVoiceLog never uses it.
    VoiceResendComposer() = nullptr;
    // Leaves RunComposer as it is, unlike QuietVoiceLog, so that the real step meets the empty
    // hook.
    class PlainVoiceLog : public TVoiceSendLogForm
    {
    public:
        using TVoiceSendLogForm::TVoiceSendLogForm;
        QStringList informed;
        void ResendNow() { Resend(); }

    protected:
        void Inform(const QString &text) override { informed << text; }
    };
    PlainVoiceLog form(*session_, db_->Common(), true, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    form.ResendNow();
    QCOMPARE(form.informed, QStringList{WindowOpeners::NotInstalledText()});
}

void TestVoiceSendLogForm::deletingAPendingVoiceDeletesItsFile()
{
    class ConfirmingVoiceLog : public QuietVoiceLog
    {
    public:
        using QuietVoiceLog::QuietVoiceLog;

    protected:
        bool Confirm(const QString &) override { return true; }
    };
    ConfirmingVoiceLog form(*session_, db_->Common(), false, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    form.Grid()->setCurrentIndex(form.Grid()->model()->index(1, 0));
    // Makes sure the right message is current before deleting; with another sort order the checks
    // below would look at the wrong one.
    QCOMPARE(form.CurrentMessageId(), 2);
    form.DeleteMessageClick();
    QCOMPARE(db_->Count(QStringLiteral("VoiceSendLog where ID=2")), 0);
    QCOMPARE(db_->Count(QStringLiteral("VoiceSendLogNumbers where ID=2")), 0);
    // The file belongs to the pending message alone, so it goes with the row and its numbers.
    QVERIFY(!QFileInfo::exists(voice_));
}

QTEST_MAIN(TestVoiceSendLogForm)
#include "tst_voicesendlogform.moc"
