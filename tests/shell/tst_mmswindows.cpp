// The MMS composer and the MMS logs together, as the program installs them, on an embedded
// database with a fake gateway: a sent MMS sent again from the send log, a pending MMS sent and
// saved again from the pending box, the composer's own picker on the send log, and a deleted MMS
// taking its stored frame copies with it.

#include "tests/core/CloseAsAUser.h"
#include "MainWindowFixture.h"

#include "core/DataFolder.h"
#include "media-messages/MmsOutBoxForm.h"
#include "media-messages/MmsSendLogForm.h"
#include "shell/InstalledWindows.h"
#include "tests/media-messages/MediaTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

// The real composer whose modal showing runs the test's steps and then closes, if the steps
// have not closed it already.
class DrivenMmsSendForm : public ScriptedMmsSendForm
{
public:
    using ScriptedMmsSendForm::ScriptedMmsSendForm;
    // Steps for one showing, run with the composer on screen; left empty, the composer just opens
    // and is closed again.
    std::function<void(DrivenMmsSendForm &)> whileShown;

    // The steps are queued before the base call, because code placed after it would run only once
    // the showing is over. The composer is the timer's context object, so a composer destroyed
    // early takes the pending call with it.
    bool ShowModal() override
    {
        QTimer::singleShot(0, this, [this] {
            if (whileShown)
                whileShown(*this);
            // Steps that send or save may have closed the composer themselves, and then there is
            // nothing left to answer.
            if (isVisible())
                CloseAnsweringYes(*this);
        });
        return ScriptedMmsSendForm::ShowModal();
    }
};

namespace {

// What a composer showed while it was open.
struct ComposerView
{
    QString title;
    QStringList frameTexts;
    // One entry per frame, in step with frameTexts; a frame without a picture gives an empty
    // string.
    QStringList pictureFiles;
    int currentFrame = -1;
    QString frameCount;
    QString size;
    bool pictureShown = false;
    QStringList typedNumbers;
    QString total;
};

// Everything is copied by value, so a test can check the view after the composer is gone.
ComposerView ViewOf(DrivenMmsSendForm &composer)
{
    ComposerView view;
    view.title = composer.Edit1->text();
    for (const MmsFrame &frame : composer.Frames().frames()) {
        view.frameTexts << frame.text;
        view.pictureFiles << frame.pictureFile;
    }
    view.currentFrame = composer.ComboBox1->currentIndex();
    view.frameCount = composer.Label15->text();
    view.size = composer.Label6->text();
    view.pictureShown = !composer.Image2->pixmap().isNull();
    // Blank lines are dropped, so an empty box gives an empty list and not a list holding one
    // empty string.
    view.typedNumbers = composer.Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    view.total = composer.Label2->text();
    return view;
}

// The cell of the grid that shows the text; invalid when none does.
QModelIndex CellShowing(const QTableView &grid, const QString &text)
{
    // A match call searches down a single column from its start cell, so each column is searched
    // in turn from row 0. With the text in several columns, the leftmost column wins, then the
    // topmost row.
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        const QModelIndexList hits = grid.model()->match(grid.model()->index(0, column), Qt::DisplayRole, text, 1,
                                                         Qt::MatchExactly);
        if (!hits.isEmpty())
            return hits.first();
    }
    return QModelIndex();
}

// Runs the action; the first modal window it shows gets the steps, then is closed if the steps
// left it open.
void WithFirstModal(const std::function<void()> &action, const std::function<void(QWidget *)> &steps)
{
    // The action blocks while its modal window is open, so a timer polls from inside that window's
    // event loop. If no modal window appears the steps never run and nothing fails here; callers
    // have to set a flag in their steps and check it afterwards.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&watch, &steps] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped before the steps run, as they may open a further modal window or run events, and
        // the next tick would then start the steps a second time.
        watch.stop();
        steps(modal);
        // The window is read again after the steps, so they may close it but must not delete it.
        if (modal->isVisible())
            modal->close();
    });
    watch.start(20);
    action();
}

// The number of the contact that init puts in addrbook. TypedNumber has no contact there, which is
// why the two part ways when a logged MMS is opened again: one returns to the queue, the other to
// the number box.
const QString ContactNumber = QStringLiteral("13911112222");
const QString TypedNumber = QStringLiteral("13600001111");

} // namespace

// Each test gets a new database, main window and gateway from init. Composers come about in two
// ways: a test makes one directly with NewComposer and calls its methods, or a log window makes
// one through the hook set in init, and then the steps left in nextShown_ drive it.
class TestMmsWindows : public QObject, MainWindowFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sentMmsSentAgainFromTheLog();
    void pendingMmsSentLeavesThePendingBox();
    void pendingMmsSavedAgainReplacesItsRow();
    void composerPicksFromItsSendLog();
    void deletedMmsTakesItsCopies();

private:
    std::unique_ptr<DrivenMmsSendForm> NewComposer();
    // A title and two frames, the first with a picture and text, the second with text; a contact
    // and a typed number as recipients.
    void Compose(DrivenMmsSendForm &composer, const QString &title);
    // The log id of a two-frame MMS sent from a composer of its own; the size label it showed.
    int SendTwoFrameMms(QString *size = nullptr);
    int SavePendingMms(const QString &title);
    template <class Log>
    Log *Open(FeatureWindow window)
    {
        auto *log = qobject_cast<Log *>(form->OpenFeatureWindow(window));
        // Ends the whole run, since the QVERIFY macros return without a value and cannot be used
        // in a function that returns a pointer. A window of another class than Log ends here too.
        if (!log)
            qFatal("log window not installed");
        return log;
    }
    int Count(const QString &tableAndCondition);
    // The newest log row of the state; -1 when there is none.
    int LastId(int state);

    FakeMediaGateway gateway_;
    QTemporaryDir files_;
    QString picture_;
    // Steps for the next composer a log window opens; set them before triggering the action that
    // opens it.
    std::function<void(DrivenMmsSendForm &)> nextShown_;
};

void TestMmsWindows::init()
{
    CreateData({"insert into addrbook (姓名, 单位, 移动电话1, userid) values ('甲', '华信', '13911112222', 'admin')"});
    FeatureWindows::Clear();
    RegisterInstalledWindows();
    LogIn(QStringLiteral("admin"), false);
    // Calls recorded by an earlier test must not count: one test expects exactly one gateway call,
    // another none.
    gateway_ = FakeMediaGateway();
    picture_ = MakeMmsPicture(files_.path(), QStringLiteral("shop.jpg"));
    // The logs open the real composer, over the fake service.
    MmsWindowHooks::NewComposer() = [this](QWidget *parent) -> std::unique_ptr<MmsComposer> {
        auto composer = std::make_unique<DrivenMmsSendForm>(parent, *Common, gateway_);
        // The exchange empties nextShown_, so the steps serve one composer only and a second one
        // opened in the same test does not repeat them.
        composer->whileShown = std::exchange(nextShown_, {});
        return composer;
    };
}

void TestMmsWindows::cleanup()
{
    Reset();
    FeatureWindows::Clear();
    // The hooks outlive a test, and the one set in init captures this object, so they are cleared
    // after each test, failed ones included.
    MmsWindowHooks::NewComposer() = nullptr;
    MmsWindowHooks::PickFromLog() = nullptr;
    TMMSSendForm::ReloadLogWindows() = nullptr;
}

std::unique_ptr<DrivenMmsSendForm> TestMmsWindows::NewComposer()
{
    // The caller owns the composer. Held as a local of a test or helper, it is gone before cleanup
    // resets the form it was given as parent.
    return std::make_unique<DrivenMmsSendForm>(form.get(), *Common, gateway_);
}

// The picture and frameText fields are set before each click that uses them. Order matters:
// InsertFrameClick moves the composer to the new frame, so whatever is inserted after it lands in
// the second one.
void TestMmsWindows::Compose(DrivenMmsSendForm &composer, const QString &title)
{
    composer.Edit1->setText(title);
    composer.picture = picture_;
    composer.InsertPictureClick();
    composer.frameText = QStringLiteral("第一帧文字");
    composer.InsertTextClick();
    composer.InsertFrameClick();
    composer.frameText = QStringLiteral("第二帧文字");
    composer.InsertTextClick();
    composer.AddNumbersToQueue(ContactNumber + QLatin1Char(',') + TypedNumber, false, false);
}

int TestMmsWindows::SendTwoFrameMms(QString *size)
{
    auto composer = NewComposer();
    Compose(*composer, QStringLiteral("新品上市"));
    if (size)
        *size = composer->Label6->text();
    composer->SendMessages();
    // A failed send only prints what the composer reported; the tests notice it by their own row
    // counts or by the id of -1.
    if (composer->informed != QStringList{MmsMessage::Sent})
        qWarning() << composer->informed;
    return LastId(1);
}

int TestMmsWindows::SavePendingMms(const QString &title)
{
    auto composer = NewComposer();
    Compose(*composer, title);
    composer->SaveAsPending();
    return LastId(0);
}

int TestMmsWindows::LastId(int state)
{
    // max(ID) over no rows still returns one row, holding null, so the null check is what turns an
    // empty log into -1. State 1 is a sent MMS, 0 a pending one.
    QSqlQuery row = Common->ExecSql(QStringLiteral("select max(ID) from mmssendlog where State=?"), {state});
    return row.next() && !row.isNull(0) ? row.value(0).toInt() : -1;
}

// The argument is pasted into the SQL as it stands, a table name with an optional where clause, so
// pass only fixed text. A query that yields no row gives -1, which cannot be mistaken for an empty
// table.
int TestMmsWindows::Count(const QString &tableAndCondition)
{
    QSqlQuery query = Common->ExecSql(QStringLiteral("select count(*) from ") + tableAndCondition);
    return query.next() ? query.value(0).toInt() : -1;
}

void TestMmsWindows::sentMmsSentAgainFromTheLog()
{
    QString size;
    const int id = SendTwoFrameMms(&size);
    QCOMPARE(Count(QStringLiteral("mmssendlog where State=1")), 1);
    const QString store = MmsStoreFolder(id);

    auto *log = Open<TMMSSendLogForm>(FeatureWindow::MmsSentLog);
    QCOMPARE(log->Grid()->model()->rowCount(), 1);
    ComposerView view;
    // The view is taken while the composer is showing, because the log window's composer no longer
    // exists once the trigger returns.
    nextShown_ = [&view](DrivenMmsSendForm &composer) { view = ViewOf(composer); };
    log->SendAction->trigger();

    QCOMPARE(view.title, QStringLiteral("新品上市"));
    QCOMPARE(view.frameTexts, (QStringList{QStringLiteral("第一帧文字"), QStringLiteral("第二帧文字")}));
    // The reopened frame points at the copy in the MMS's store folder, not at the picture it was
    // composed from.
    QCOMPARE(view.pictureFiles, (QStringList{store + QStringLiteral("/img-1.jpg"), QString()}));
    QCOMPARE(view.currentFrame, 0);
    QCOMPARE(view.frameCount, QStringLiteral("共2帧"));
    QVERIFY(view.pictureShown);
    QCOMPARE(view.size, size);
    // Without this, two labels that both read 0K would pass the comparison above.
    QVERIFY(size != QStringLiteral("0K"));
    // The contact is back in the queue, the new number in the box.
    QCOMPARE(view.typedNumbers, QStringList{TypedNumber});
    // The total covers queue and box together: one contact plus one typed number makes 2, though
    // the box holds only one.
    QCOMPARE(view.total, QStringLiteral("共2条"));
}

void TestMmsWindows::pendingMmsSentLeavesThePendingBox()
{
    const int id = SavePendingMms(QStringLiteral("待发新品"));
    // Both windows are open before the send, so the row counts below also show that open logs
    // reload.
    auto *sent = Open<TMMSSendLogForm>(FeatureWindow::MmsSentLog);
    auto *pending = Open<TMMSOutBoxForm>(FeatureWindow::MmsPending);
    QCOMPARE(sent->Grid()->model()->rowCount(), 0);
    QCOMPARE(pending->Grid()->model()->rowCount(), 1);

    QStringList informed;
    nextShown_ = [&informed](DrivenMmsSendForm &composer) {
        composer.SendMessages();
        informed = composer.informed;
    };
    pending->SendAction->trigger();

    QCOMPARE(informed, QStringList{MmsMessage::Sent});
    QCOMPARE(gateway_.calls.size(), 1);
    QCOMPARE(gateway_.calls.at(0).numbers.size(), 2);
    QCOMPARE(pending->Grid()->model()->rowCount(), 0);
    QCOMPARE(sent->Grid()->model()->rowCount(), 1);
    // The pending row itself becomes the sent one: same id, still one row in mmssendlog, and 2
    // frame rows rather than 4.
    QCOMPARE(sent->CurrentMessageId(), id);
    QCOMPARE(Count(QStringLiteral("mmssendlog")), 1);
    QCOMPARE(Count(QStringLiteral("MMSSendLogContents")), 2);
}

void TestMmsWindows::pendingMmsSavedAgainReplacesItsRow()
{
    const int id = SavePendingMms(QStringLiteral("待发新品"));
    auto *pending = Open<TMMSOutBoxForm>(FeatureWindow::MmsPending);
    nextShown_ = [](DrivenMmsSendForm &composer) {
        composer.Edit1->setText(QStringLiteral("改过的标题"));
        composer.SaveAsPending();
    };
    pending->SendAction->trigger();

    QCOMPARE(pending->Grid()->model()->rowCount(), 1);
    QCOMPARE(pending->CurrentMessageId(), id);
    QCOMPARE(pending->Grid()->model()->index(0, 0).data().toString(), QStringLiteral("改过的标题"));
    QCOMPARE(Count(QStringLiteral("mmssendlog")), 1);
    QCOMPARE(Count(QStringLiteral("MMSSendLogContents")), 2);
    QCOMPARE(Count(QStringLiteral("MMSSendLogNumbers")), 2);
    // The id is unchanged, so the second save works on the same store folder, and the picture copy
    // must still be there afterwards.
    QVERIFY(QFileInfo::exists(MmsStoreFolder(id) + QStringLiteral("/img-1.jpg")));
    QCOMPARE(gateway_.calls.size(), 0);
}

void TestMmsWindows::composerPicksFromItsSendLog()
{
    QString size;
    SendTwoFrameMms(&size);
    Common->RecoverEndedSends();
    auto composer = NewComposer();
    composer->Edit1->setText(QStringLiteral("旧标题"));
    composer->frameText = QStringLiteral("旧内容");
    composer->InsertTextClick();
    // The composer stands on its second frame when the log's MMS replaces its frames.
    composer->InsertFrameClick();
    QCOMPARE(composer->ComboBox1->currentIndex(), 1);
    composer->Memo1->setPlainText(QStringLiteral("13700000009"));

    bool picked = false;
    // Here the log is a child of the modal window, and its send action fills this composer instead
    // of opening another.
    WithFirstModal([&composer] { composer->LogClick(); }, [&picked](QWidget *modal) {
        if (auto *log = modal->findChild<TMMSSendLogForm *>()) {
            picked = log->Grid()->model()->rowCount() == 1;
            log->SendAction->trigger();
        }
    });
    QVERIFY(picked);
    ComposerView view = ViewOf(*composer);
    QCOMPARE(view.title, QStringLiteral("新品上市"));
    QCOMPARE(view.frameTexts, (QStringList{QStringLiteral("第一帧文字"), QStringLiteral("第二帧文字")}));
    QCOMPARE(view.currentFrame, 0);
    QVERIFY(view.pictureShown);
    QCOMPARE(view.size, size);
    // Picking an MMS replaces title and frames but leaves the recipients alone: the number typed
    // before is still the only one, and those of the logged MMS are not added.
    QCOMPARE(view.typedNumbers, QStringList{QStringLiteral("13700000009")});

    bool clicked = false;
    WithFirstModal([&composer] { composer->LogClick(); }, [&clicked](QWidget *modal) {
        if (auto *log = modal->findChild<TMMSSendLogForm *>()) {
            const QModelIndex index = CellShowing(*log->NumbersGrid, TypedNumber);
            if (index.isValid()) {
                log->NumbersGrid->setCurrentIndex(index);
                // The signal is emitted directly, with no mouse events; the cell is made current
                // first, as a real double click would do.
                emit log->NumbersGrid->doubleClicked(index);
                clicked = true;
            }
        }
    });
    QVERIFY(clicked);
    view = ViewOf(*composer);
    // A picked number is added after those already in the box, and the MMS picked before stays as
    // it was.
    QCOMPARE(view.typedNumbers, (QStringList{QStringLiteral("13700000009"), TypedNumber}));
    QCOMPARE(view.title, QStringLiteral("新品上市"));
}

void TestMmsWindows::deletedMmsTakesItsCopies()
{
    const int id = SendTwoFrameMms();
    const QString store = MmsStoreFolder(id);
    QVERIFY(QFileInfo::exists(store + QStringLiteral("/img-1.jpg")));
    auto *log = Open<TMMSSendLogForm>(FeatureWindow::MmsSentLog);
    WithFirstModal([log] { log->DeleteAction()->trigger(); }, [](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->button(QMessageBox::Yes)->click();
    });

    QCOMPARE(log->Grid()->model()->rowCount(), 0);
    for (const QString &table : {QStringLiteral("mmssendlog"), QStringLiteral("MMSSendLogContents"),
                                 QStringLiteral("MMSSendLogNumbers")})
        QCOMPARE(Count(table), 0);
    // The whole folder goes, not just the picture in it, while the user's own picture file stays.
    QVERIFY(!QFileInfo::exists(store));
    QVERIFY(QFileInfo::exists(picture_));
}

QTEST_MAIN(TestMmsWindows)
#include "tst_mmswindows.moc"
