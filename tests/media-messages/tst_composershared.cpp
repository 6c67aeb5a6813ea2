// What the composers share: the caption, the title band and the tool bar in their order; and, for
// fax and MMS, 加入联系人: the picked contacts join the recipient queue, a missing picker is told as
// not installed, and a database error is told after the composer's own prefix.
#include "MediaTestSupport.h"
#include "tests/contacts/MessageBoxRecorder.h"
#include "tests/core/CloseAsAUser.h"

#include "core/ListWindow.h"
#include "core/MessageBoxes.h"
#include "core/TopFrame.h"
#include "media-messages/VoiceSendForm.h"
#include "core/WindowOpeners.h"
#include "messaging/HandlerErrors.h"

#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>

namespace {
enum class PickedComposer { Fax, Mms, Voice };

// The voice composer with its message boxes answered by the test.
class AnsweredVoiceSendForm : public ScriptedSendDialogs<TVoiceSendForm>
{
public:
    using ScriptedSendDialogs<TVoiceSendForm>::ScriptedSendDialogs;
    // Texts land here instead of in a box, which would stop the test waiting for a user.
    QStringList informed;

protected:
    void Inform(const QString &text) override { informed << text; }
    // No retry is granted, whatever the question.
    bool AskRetry(const QString &) override { return false; }
};

// The composer's informed texts, and its 加入联系人 command.
struct ContactPickTarget
{
    // Owns the form that all the functions below point to. They must not be called once window is
    // reset.
    std::unique_ptr<QDialog> window;
    std::function<void()> addContacts;
    std::function<QStringList()> informed;
    // Sends the list with a message filled in; the numbers its end box named; 取消.
    std::function<void()> send;
    // Reads the form's list at the time of the call, so it has to be called after send to see what
    // that send reported.
    std::function<QStringList()> endNumbers;
    std::function<void()> close;
};

// Gives three form types one set of commands, so that a test can be written once and run per kind.
// The closures capture the form as a plain pointer, while target.window owns it; moving the target
// on return leaves the form where it is, so the pointers stay good.
ContactPickTarget OpenPickTarget(PickedComposer kind, TCommon &common, MediaGateway &gateway, const QString &settings)
{
    ContactPickTarget target;
    if (kind == PickedComposer::Fax) {
        auto *fax = new ScriptedFaxSendForm(nullptr, common, gateway, settings);
        target.window.reset(fax);
        target.addContacts = [fax] { fax->AddContactsClick(); };
        target.informed = [fax] { return fax->informed; };
        // settings is captured by value, because send runs after this function has returned. The
        // document is created in the settings file's folder, the test's data folder.
        target.send = [fax, settings] {
            fax->AddDocument(MakeDocument(QFileInfo(settings).path(), QStringLiteral("报价.doc"), 10));
            fax->SendClick();
        };
        target.endNumbers = [fax] { return fax->endNumbers; };
        target.close = [fax] { fax->Button2->click(); };
    } else if (kind == PickedComposer::Voice) {
        auto *voice = new AnsweredVoiceSendForm(nullptr, common, gateway, settings);
        target.window.reset(voice);
        target.addContacts = [voice] { voice->AddContactsClick(); };
        target.informed = [voice] { return voice->informed; };
        target.send = [voice] {
            // The text the service speaks.
            voice->TabSet1->setCurrentIndex(1);
            voice->RichEdit1->setPlainText(QStringLiteral("请回电"));
            voice->SendClick();
        };
        target.endNumbers = [voice] { return voice->endNumbers; };
        target.close = [voice] { voice->Button2->click(); };
    } else {
        auto *mms = new ScriptedMmsSendForm(nullptr, common, gateway, settings);
        target.window.reset(mms);
        target.addContacts = [mms] { mms->AddContactsClick(); };
        target.informed = [mms] { return mms->informed; };
        target.send = [mms] {
            // One frame that holds only text is enough of a message here. The send is started
            // through SendMessages directly, not through a button's click handler as in the other
            // two kinds.
            mms->LoadLogged({QStringLiteral("新品"), {MmsFrame{QString(), QStringLiteral("您好"), QString(), QString()}}});
            mms->SendMessages();
        };
        target.endNumbers = [mms] { return mms->endNumbers; };
        target.close = [mms] { mms->Button2->click(); };
    }
    return target;
}

// Strings the numbers of the recorded calls together in call order. How a list was cut into
// batches thus does not matter: calls of 100 and 50 numbers compare equal to the list of 150,
// while a number that is missing, repeated or out of order shows up.
QStringList GatewayNumbers(const FakeMediaGateway &gateway)
{
    QStringList numbers;
    for (const MediaGatewayCall &call : gateway.calls)
        numbers << call.numbers;
    return numbers;
}
} // namespace

class TestComposerShared : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captionTitleAndBar_data();
    void captionTitleAndBar();
    void pickedContactsJoinTheQueue_data();
    void pickedContactsJoinTheQueue();
    void closingWithNumbersLeftAsksFirst_data();
    void closingWithNumbersLeftAsksFirst();
    void twoWindowsOfOneUserSendTheirOwnLists_data();
    void twoWindowsOfOneUserSendTheirOwnLists();

private:
    std::unique_ptr<SmsTestDatabase> db_;
    FakeMediaGateway gateway_;
};

// Runs before each data row, so every row starts on a new database. The two contacts share a 单位
// and differ in 选择, which lets a test tell the filter from the tick.
void TestComposerShared::init()
{
    db_ = std::make_unique<SmsTestDatabase>();
    db_->Common().ExecSql(QStringLiteral("insert into addrbook (姓名,单位,传真,移动电话1,选择,userId) values "
                                         "('张三','华信','01066668888','13911112222',1,'bob'),"
                                         "('李四','华信','01066669999','13911113333',0,'bob')"));
}

// The factories outlive a test, so both are cleared here; the not-installed step depends on
// finding no picker.
void TestComposerShared::cleanup()
{
    WindowOpeners::Factories().PickContacts = nullptr;
    WindowOpeners::Factories().ChoosePhoneField = nullptr;
    db_.reset();
}

// titleAboveBar gives the order of the first two layout items: false puts the tool bar at 0 and
// the title band at 1, true the other way round.
void TestComposerShared::captionTitleAndBar_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("titleAboveBar");
    QTest::newRow("fax") << QStringLiteral("fax") << QStringLiteral("传真发送") << QSize(760, 520) << false;
    QTest::newRow("voice") << QStringLiteral("voice") << QStringLiteral("语音发送") << QSize(780, 560) << false;
    QTest::newRow("mms") << QStringLiteral("mms") << QStringLiteral("彩信发送") << QSize(900, 600) << true;
}

void TestComposerShared::captionTitleAndBar()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QFETCH(bool, titleAboveBar);
    const QString settings = db_->DataFolder() + QStringLiteral("/save.dat");
    std::unique_ptr<QDialog> window;
    if (kind == QStringLiteral("fax"))
        window = std::make_unique<TFaxSendForm>(nullptr, db_->Common(), gateway_, settings);
    else if (kind == QStringLiteral("voice"))
        window = std::make_unique<TVoiceSendForm>(nullptr, db_->Common(), gateway_, settings);
    else
        window = std::make_unique<TMMSSendForm>(nullptr, db_->Common(), gateway_, settings);
    QCOMPARE(window->windowTitle(), caption);
    // The window has not been shown, so this is the size its construction gave it, not one chosen
    // by the window system.
    QCOMPARE(window->size(), size);
    QLayout *column = window->layout();
    // The cast gives null when another kind of widget sits at this place, so the check after it
    // tests the order as well as the presence.
    auto *title = qobject_cast<TTopFrame *>(column->itemAt(titleAboveBar ? 0 : 1)->widget());
    QVERIFY(title);
    QCOMPARE(title->Label61->text(), caption);
    auto *bar = qobject_cast<QToolBar *>(column->itemAt(titleAboveBar ? 1 : 0)->widget());
    QVERIFY(bar);
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextOnly);
    QCOMPARE(column->contentsMargins(), QMargins());
}

// Voice has no row here; the prefix is what differs between the two kinds.
void TestComposerShared::pickedContactsJoinTheQueue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("errorPrefix");
    QTest::newRow("fax") << int(PickedComposer::Fax) << ListMessage::LoadFailed;
    QTest::newRow("mms") << int(PickedComposer::Mms) << HandlerError::QueryFailed;
}

void TestComposerShared::pickedContactsJoinTheQueue()
{
    QFETCH(int, kind);
    QFETCH(QString, errorPrefix);
    ContactPickTarget target =
        OpenPickTarget(PickedComposer(kind), db_->Common(), gateway_, db_->DataFolder() + QStringLiteral("/save.dat"));

    // Must come before a picker is installed: the missing one is what gets told.
    target.addContacts();
    QCOMPARE(target.informed(), QStringList{WindowOpeners::NotInstalledText()});

    // Only the ticked contact of the picked ones joins.
    WindowOpeners::Factories().PickContacts = [](QWidget *, const std::function<void(const QString &)> &take) {
        // Only a where clause is passed on. It matches both contacts from init, so the count of
        // one below comes from the tick.
        take(QStringLiteral(" where 单位='华信'"));
        return true;
    };
    target.addContacts();
    QCOMPARE(db_->Count(QStringLiteral("sendqueue where 姓名='张三'")), 1);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 1);
    // Unchanged since the first click, so the successful pick gave no notice.
    QCOMPARE(target.informed().size(), 1);

    // Replaces the working picker with one that fails as a database would. The click must handle
    // the exception itself, since an escaping one would fail the test.
    WindowOpeners::Factories().PickContacts = [](QWidget *, const std::function<void(const QString &)> &) -> bool {
        throw SqlError(QStringLiteral("disk I/O error"));
    };
    target.addContacts();
    QCOMPARE(target.informed().constLast(), errorPrefix + QStringLiteral("disk I/O error"));
}

// Escape, the close box and 取消 with numbers still listed ask first, No being the default: No
// keeps the window and its numbers, Yes closes it. An empty list closes at once.
void TestComposerShared::closingWithNumbersLeftAsksFirst_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("withNumbers");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    // Gives 21 rows: for each of the three kinds, three ways to close with two answers, plus one
    // with an empty list.
    for (const char *kind : {"fax", "voice", "mms"}) {
        for (const char *how : {"escape", "close box", "取消"}) {
            QTest::addRow("%s, %s, numbers left, 否", kind, how)
                << QString::fromUtf8(kind) << QString::fromUtf8(how) << true << int(QMessageBox::No) << false;
            QTest::addRow("%s, %s, numbers left, 是", kind, how)
                << QString::fromUtf8(kind) << QString::fromUtf8(how) << true << int(QMessageBox::Yes) << true;
        }
        // The answer is No on purpose. If a question were asked after all, No would keep the
        // window open and the row would fail, so closing proves that none was needed.
        QTest::addRow("%s, empty list", kind) << QString::fromUtf8(kind) << QStringLiteral("close box") << false
                                              << int(QMessageBox::No) << true;
    }
}

void TestComposerShared::closingWithNumbersLeftAsksFirst()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);
    QFETCH(bool, withNumbers);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    // Queued for the current user, and before the composer is made, so the window opens on a list
    // that already holds a number.
    if (withNumbers)
        db_->Common().ExecSql(QStringLiteral("insert into sendqueue (姓名,手机号码,userid) values ('张三','01066668888',?)"),
                              {db_->Common().CurrentUserId});
    const QString settings = db_->DataFolder() + QStringLiteral("/save.dat");
    // The common base type is kept beside the owner, because Button2 is reached through it and not
    // through QDialog. window below owns the same object, so composer must not be deleted.
    TMediaSendForm *composer = nullptr;
    if (kind == QStringLiteral("fax"))
        composer = new TFaxSendForm(nullptr, db_->Common(), gateway_, settings);
    else if (kind == QStringLiteral("voice"))
        composer = new TVoiceSendForm(nullptr, db_->Common(), gateway_, settings);
    else
        composer = new TMMSSendForm(nullptr, db_->Common(), gateway_, settings);
    const std::unique_ptr<QDialog> window(composer);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Created after the window is up, so it records only what the closing brings. The answer has
    // to be set before the close, which asks its question at once.
    MessageBoxRecorder boxes;
    boxes.answer = QMessageBox::StandardButton(answer);
    CloseAsAUser(*composer, *composer->Button2, how);
    // Exactly one question with numbers left and none without; a second box would make the lists
    // differ.
    QCOMPARE(boxes.texts, withNumbers ? QStringList{UnsentNumbersQuestion} : QStringList());
    if (withNumbers)
        QCOMPARE(boxes.defaults, QList<QMessageBox::StandardButton>{QMessageBox::No});
    QCOMPARE(window->isVisible(), !closed);
    // Only a refused close is checked for its row: the number must still be queued, not just the
    // window visible.
    if (!closed)
        QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 1);
}

// Nine rows, three kinds by three behaviours. "keeps" has no branch in the test: the other window
// then just stays open with its list filled.
void TestComposerShared::twoWindowsOfOneUserSendTheirOwnLists_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("other"); // what the other window does once it is filled
    for (const PickedComposer kind : {PickedComposer::Fax, PickedComposer::Voice, PickedComposer::Mms}) {
        const char *name = kind == PickedComposer::Fax ? "fax" : kind == PickedComposer::Voice ? "voice" : "mms";
        for (const char *other : {"keeps", "closes", "sends"})
            QTest::addRow("%s, the other window %s its list", name, other) << int(kind) << QString::fromUtf8(other);
    }
}

// Two windows of one user, each in a program of its own on one database (as on two computers),
// both filled from the same 150 ticked contacts: whatever the other window does with its list,
// this one sends its whole list once and names no number as gone elsewhere.
void TestComposerShared::twoWindowsOfOneUserSendTheirOwnLists()
{
    QFETCH(int, kind);
    QFETCH(QString, other);
    // The fake gateway is a member and lives across the rows, so without this the calls of the row
    // before would be counted in.
    gateway_ = FakeMediaGateway();
    QStringList numbers;
    // Takes the tick off 张三 from init, so the 150 contacts added below are the only ones to join.
    db_->Common().ExecSql(QStringLiteral("update addrbook set 选择=0"));
    for (int i = 0; i < 150; ++i) {
        // The counter makes every number distinct: i = 0 gives 01066660000 and 13910000000, i =
        // 149 gives 01066660149 and 13910000149. A number sent twice or taken from the wrong
        // column is then visible in the comparison.
        const QString fax = QStringLiteral("010%1").arg(66660000 + i);
        const QString mobile = QStringLiteral("139%1").arg(10000000 + i);
        // The expected list, in insertion order: the 传真 column for fax, 移动电话1 for voice and MMS.
        numbers << (PickedComposer(kind) == PickedComposer::Fax ? fax : mobile);
        db_->Common().ExecSql(QStringLiteral("insert into addrbook (姓名,单位,传真,移动电话1,选择,userId) values (?,'远大',?,?,1,'bob')"),
                              {QStringLiteral("客户%1").arg(i), fax, mobile});
    }
    WindowOpeners::Factories().PickContacts = [](QWidget *, const std::function<void(const QString &)> &take) {
        // An empty clause filters nothing, which leaves the choice to the tick alone.
        take(QString());
        return true;
    };
    // The voice composer's numbers: 移动电话1.
    WindowOpeners::Factories().ChoosePhoneField = [] { return 1; };
    // Declared before the two targets. Locals are destroyed in reverse order, so the windows go
    // before the TCommon the second one was given.
    TCommon secondProgram;
    secondProgram.CurrentUserId = QStringLiteral("bob");
    Common = &db_->Common();
    const QString settings = db_->DataFolder() + QStringLiteral("/save.dat");
    ContactPickTarget first = OpenPickTarget(PickedComposer(kind), db_->Common(), gateway_, settings);
    first.addContacts();
    // A gateway of its own keeps the two windows' sends apart, so each can be compared with the
    // full list.
    FakeMediaGateway otherGateway;
    ContactPickTarget second = OpenPickTarget(PickedComposer(kind), secondProgram, otherGateway, settings);
    // The first window's list is already in sendqueue at this point, under the same user, so from
    // here the table holds both lists at once.
    second.addContacts();
    if (other == QStringLiteral("closes")) {
        // Closed as a user does, 是 to closing with numbers listed.
        MessageBoxRecorder boxes;
        second.close();
        QCOMPARE(boxes.texts, QStringList{UnsentNumbersQuestion});
        // Destroys the form as well, so the first window sends after the other is entirely gone.
        // The functions in second must not be called after this.
        second.window.reset();
    } else if (other == QStringLiteral("sends")) {
        second.send();
        QCOMPARE(GatewayNumbers(otherGateway), numbers);
        QCOMPARE(second.endNumbers(), QStringList());
    }

    // Sent last on purpose, after the other window has kept, dropped or sent its own list.
    first.send();
    QCOMPARE(GatewayNumbers(gateway_), numbers);
    QCOMPARE(first.endNumbers(), QStringList());
    for (const QString &text : first.informed())
        QVERIFY2(!text.contains(QStringLiteral("在别处发送或删除")), qPrintable(text));
    // Sending removes just this window's 150 rows. When the other window keeps its list, its 150
    // remain; when it closed or sent, its rows are gone too and the table is empty.
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), other == QStringLiteral("keeps") ? 150 : 0);
}

QTEST_MAIN(TestComposerShared)
#include "tst_composershared.moc"
