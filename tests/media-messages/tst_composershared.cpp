// What the composers share: the caption, the title band and the tool bar in their order; and, for
// fax and MMS, 加入联系人: the picked contacts join the recipient queue, a missing picker is told as
// not installed, and a database error is told after the composer's own prefix.
#include "MediaTestSupport.h"

#include "core/ListWindow.h"
#include "core/TopFrame.h"
#include "media-messages/VoiceSendForm.h"
#include "core/WindowOpeners.h"
#include "messaging/HandlerErrors.h"

#include <QLabel>
#include <QLayout>
#include <QToolBar>

namespace {
enum class PickedComposer { Fax, Mms };

// The composer's informed texts, and its 加入联系人 command.
struct ContactPickTarget
{
    std::unique_ptr<QDialog> window;
    std::function<void()> addContacts;
    std::function<QStringList()> informed;
};

ContactPickTarget OpenPickTarget(PickedComposer kind, TCommon &common, MediaGateway &gateway, const QString &settings)
{
    ContactPickTarget target;
    if (kind == PickedComposer::Fax) {
        auto *fax = new ScriptedFaxSendForm(nullptr, common, gateway, settings);
        target.window.reset(fax);
        target.addContacts = [fax] { fax->AddContactsClick(); };
        target.informed = [fax] { return fax->informed; };
    } else {
        auto *mms = new ScriptedMmsSendForm(nullptr, common, gateway, settings);
        target.window.reset(mms);
        target.addContacts = [mms] { mms->AddContactsClick(); };
        target.informed = [mms] { return mms->informed; };
    }
    return target;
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

private:
    std::unique_ptr<SmsTestDatabase> db_;
    FakeMediaGateway gateway_;
};

void TestComposerShared::init()
{
    db_ = std::make_unique<SmsTestDatabase>();
    db_->Common().ExecSql(QStringLiteral("insert into addrbook (姓名,单位,传真,移动电话1,选择,userId) values "
                                         "('张三','华信','01066668888','13911112222',1,'bob'),"
                                         "('李四','华信','01066669999','13911113333',0,'bob')"));
}

void TestComposerShared::cleanup()
{
    WindowOpeners::Factories().PickContacts = nullptr;
    db_.reset();
}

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
    QCOMPARE(window->size(), size);
    QLayout *column = window->layout();
    auto *title = qobject_cast<TTopFrame *>(column->itemAt(titleAboveBar ? 0 : 1)->widget());
    QVERIFY(title);
    QCOMPARE(title->Label61->text(), caption);
    auto *bar = qobject_cast<QToolBar *>(column->itemAt(titleAboveBar ? 1 : 0)->widget());
    QVERIFY(bar);
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextOnly);
    QCOMPARE(column->contentsMargins(), QMargins());
}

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

    target.addContacts();
    QCOMPARE(target.informed(), QStringList{WindowOpeners::NotInstalledText()});

    // Only the ticked contact of the picked ones joins.
    WindowOpeners::Factories().PickContacts = [](QWidget *, const std::function<void(const QString &)> &take) {
        take(QStringLiteral(" where 单位='华信'"));
        return true;
    };
    target.addContacts();
    QCOMPARE(db_->Count(QStringLiteral("sendqueue where 姓名='张三'")), 1);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 1);
    QCOMPARE(target.informed().size(), 1);

    WindowOpeners::Factories().PickContacts = [](QWidget *, const std::function<void(const QString &)> &) -> bool {
        throw SqlError(QStringLiteral("disk I/O error"));
    };
    target.addContacts();
    QCOMPARE(target.informed().constLast(), errorPrefix + QStringLiteral("disk I/O error"));
}

QTEST_MAIN(TestComposerShared)
#include "tst_composershared.moc"
