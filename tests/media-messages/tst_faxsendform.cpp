// The fax composer on an embedded database with a fake gateway: typed numbers, contacts'
// numbers, the document, the send checks, and a pending fax sent again.
#include "MediaTestSupport.h"
#include "tests/core/ProgressCancelClick.h"

#include "media-messages/FaxComposition.h"
#include "media-messages/FaxPendingDocuments.h"
#include "media-messages/MediaSendLog.h"

#include "core/PathList.h"
#include "core/Utils.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {
// "0108888" and four digits: valid fax numbers.
QStringList FaxNumbers(int count)
{
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers << QStringLiteral("0108888%1").arg(i, 4, 10, QLatin1Char('0'));
    return numbers;
}
} // namespace

class TestFaxSendForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedNumbersChecked();
    void typedNumbersTakeTheirMobileForm_data();
    void typedNumbersTakeTheirMobileForm();
    void contactNumberBecomesGridRow();
    void documentLimits();
    void sendChecks();
    void uncheckedRowsAreNotSent();
    void pendingReplacedBySentFax_data();
    void pendingReplacedBySentFax();
    void stoppedPendingKeepsTheRest();
    void saveAsPending();
    void copyCleanUpTakesPathsLiterally();
    void copyCleanUpComparesPathsExactly_data();
    void copyCleanUpComparesPathsExactly();
    void acceptedNumbersLeaveThePendingFax();
    void cancelStopsAModalSend();
    void postedCancelStopsBeforeTheNextCall();
    void undeletedQueueRowsAreNotSentAgain_data();
    void undeletedQueueRowsAreNotSentAgain();
    void logFailedAfterTheCallIsNoSuccess();

private:
    std::unique_ptr<SmsTestDatabase> db_;
    std::unique_ptr<FakeMediaGateway> gateway_;
    qint64 ResendPending(int numbers);
    std::unique_ptr<ScriptedFaxSendForm> form_;
    QTemporaryDir files_;
};

void TestFaxSendForm::init()
{
    db_ = std::make_unique<SmsTestDatabase>();
    RegisterMediaSendKinds();
    gateway_ = std::make_unique<FakeMediaGateway>();
    form_ = std::make_unique<ScriptedFaxSendForm>(nullptr, db_->Common(), *gateway_,
                                                  db_->DataFolder() + QStringLiteral("/save.dat"));
}

void TestFaxSendForm::cleanup()
{
    form_.reset();
    gateway_.reset();
    db_.reset();
}

// Numbers typed as people write them are listed as the check takes them: as typed when it
// does, else in their mobile form; one that still fails is named.
void TestFaxSendForm::typedNumbersTakeTheirMobileForm_data()
{
    AddTypedNumberColumns();
    const QStringList none;
    QTest::newRow("+86 fixed line") << "+86 10 8888 7777" << QStringList{QStringLiteral("01088887777")} << none;
    QTest::newRow("area code and dash") << "010-88887777" << QStringList{QStringLiteral("01088887777")} << none;
    QTest::newRow("brackets and 0086, two numbers")
        << "(010) 8888 7777,0086 21 6666 0000"
        << QStringList{QStringLiteral("01088887777"), QStringLiteral("02166660000")} << none;
    QTest::newRow("a mobile is no fax number") << "+86 139 1234 5678" << none
                                               << QStringList{QStringLiteral("13912345678\r\n无效的传真号码")};
}

void TestFaxSendForm::typedNumbersTakeTheirMobileForm()
{
    QFETCH(QStringList, listed);
    QFETCH(QStringList, told);
    QCOMPARE(ListedAfterTyping(*form_), listed);
    QCOMPARE(form_->informed, told);
}

void TestFaxSendForm::typedNumbersChecked()
{
    form_->typedNumbers = QStringLiteral("010888866661,12,010888866661");
    form_->TypeNumbersClick();
    QCOMPARE(form_->informed, QStringList{QStringLiteral("12\r\n无效的传真号码")});
    QCOMPARE(form_->CheckListBox1->count(), 1);
    QCOMPARE(form_->CheckListBox1->item(0)->checkState(), Qt::Checked);
    QCOMPARE(form_->Label2->text(), QStringLiteral("共1条"));
    QCOMPARE(form_->Label9->text(), QStringLiteral("1条"));
    QCOMPARE(form_->AddNumbersToQueue(QString(), true, false), -1);
}

void TestFaxSendForm::contactNumberBecomesGridRow()
{
    db_->Common().ExecSql(QStringLiteral("insert into addrbook (姓名,单位,传真,userId) values ('张三','华信','01066668888','bob'),"
                                         "('别人','某司','01066669999','amy')"));
    db_->QueueNumbers({QStringLiteral("02100001111")}, QStringLiteral("bob"), form_->ADOQuery1.ListId());
    QCOMPARE(form_->AddNumbersToQueue(QStringLiteral("01066668888,01066669999"), true, false), 2);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue where 姓名='张三' and 单位='华信' and 发送=1")), 1);
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 2);
    // Another user's contact is not looked up: the number stays typed.
    QCOMPARE(form_->CheckListBox1->count(), 1);
    QCOMPARE(form_->CheckListBox1->item(0)->text(), QStringLiteral("01066669999"));
    QCOMPARE(form_->DBGridEh1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("传真号码"));
    QCOMPARE(form_->UpdateTotalCount(), 3);
}

void TestFaxSendForm::documentLimits()
{
    form_->chosenDocument = MakeDocument(files_.path(), QStringLiteral("big.tif"), 512001);
    form_->AddDocumentClick();
    QCOMPARE(form_->informed.last(), FaxMessage::DocumentTooLarge);
    QVERIFY(form_->ListView1->isHidden());
    form_->chosenDocument = MakeDocument(files_.path(), QStringLiteral("ok.tif"), 512000);
    form_->AddDocumentClick();
    QCOMPARE(form_->DocumentPaths(), QStringList{form_->chosenDocument});
    QCOMPARE(form_->ListView1->topLevelItem(0)->text(2), QStringLiteral("512000"));
    QVERIFY(!form_->ListView1->isHidden());
    form_->AddDocumentClick();
    QCOMPARE(form_->informed.last(), FaxMessage::OneDocumentOnly);
    QCOMPARE(form_->DocumentPaths().size(), 1);
}

void TestFaxSendForm::sendChecks()
{
    form_->SendClick();
    QCOMPARE(form_->informed.last(), FaxMessage::EmptyList);
    form_->AddNumbersToQueue(QStringLiteral("01088880000"), true, false);
    form_->TimedSendClick();
    QCOMPARE(form_->informed.last(), FaxMessage::NoDocument);
    QVERIFY(gateway_->calls.isEmpty());
    form_->AddDocument(MakeDocument(files_.path(), QStringLiteral("a.doc"), 10));
    form_->schedule = QStringLiteral("20261220083000");
    form_->TimedSendClick();
    QCOMPARE(gateway_->calls.size(), 1);
    QCOMPARE(gateway_->calls.first().schedule, QStringLiteral("20261220083000"));
    QCOMPARE(form_->informed.last(), FaxMessage::Sent);
    QCOMPARE(form_->StatusText(), FaxMessage::Sent);
    // A sent fax leaves an empty composer.
    QVERIFY(form_->DocumentPaths().isEmpty());
    QCOMPARE(form_->CheckListBox1->count(), 0);
}

void TestFaxSendForm::uncheckedRowsAreNotSent()
{
    db_->QueueNumbers({QStringLiteral("01000001111")}, QStringLiteral("bob"), form_->ADOQuery1.ListId());
    db_->Common().ExecSql(QStringLiteral("update sendqueue set 发送=0"));
    form_->ADOQuery1.Open();
    form_->AddDocument(MakeDocument(files_.path(), QStringLiteral("a.doc"), 10));
    form_->SendClick();
    QCOMPARE(form_->informed.last(), FaxMessage::NoRecipient);
    QVERIFY(gateway_->calls.isEmpty());
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLog")), 0);
}

// A pending fax sent again whole is replaced by the sent one, also after a refusal retried.
void TestFaxSendForm::pendingReplacedBySentFax_data()
{
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("lastMessage");
    QTest::newRow("clean") << QList<int>{} << QList<bool>{} << FaxMessage::Sent;
    // Everything went out in the end: no word of numbers left unsent.
    QTest::newRow("retried") << QList<int>{9} << QList<bool>{true} << QStringLiteral("传真发送结束");
}

void TestFaxSendForm::pendingReplacedBySentFax()
{
    QFETCH(QList<int>, results);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, lastMessage);
    MediaSendLog log(db_->Common(), MediaKind::Fax, QStringLiteral("bob"));
    const qint64 pending = log.SavePending(-1, {{QStringLiteral("标题"), QStringLiteral("待发")}},
                                           {{QStringLiteral("01088880000"), QString(), QStringLiteral("新传真号码"), 0}});
    form_->PendingId = pending;
    form_->AddNumbersToQueue(QStringLiteral("01088880000"), false, false);
    form_->AddDocument(MakeDocument(files_.path(), QStringLiteral("a.doc"), 10));
    gateway_->results = results;
    form_->retryAnswers = answers;
    form_->SendClick();
    QCOMPARE(form_->informed.last(), lastMessage);
    QCOMPARE(form_->result(), int(QDialog::Accepted));
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLog")), 1);
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLog where 状态=1")), 1);
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLogNumbers where ID=") + QString::number(pending)), 0);
}

// A pending fax "待发" without numbers, opened to be sent again to the numbers given, with a document.
qint64 TestFaxSendForm::ResendPending(int numbers)
{
    MediaSendLog log(db_->Common(), MediaKind::Fax, QStringLiteral("bob"));
    const qint64 pending = log.SavePending(-1, {{QStringLiteral("标题"), QStringLiteral("待发")}}, {});
    form_->PendingId = pending;
    form_->AddNumbersToQueue(FaxNumbers(numbers).join(QLatin1Char(',')), false, false);
    form_->Edit1->setText(QStringLiteral("待发"));
    form_->AddDocument(MakeDocument(files_.path(), QStringLiteral("a.doc"), 10));
    return pending;
}

void TestFaxSendForm::stoppedPendingKeepsTheRest()
{
    const qint64 pending = ResendPending(150);
    gateway_->results = {0, 8};
    form_->SendClick();
    QVERIFY(form_->informed.contains(FaxMessage::Stopped + FaxMessage::LeftNumbers));
    QCOMPARE(form_->result(), int(QDialog::Accepted));
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLog where 状态=2 and 标题='待发' and ID=") + QString::number(pending)), 1);
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLogNumbers where ID=") + QString::number(pending)), 50);
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLogNumbers where ClientSeq is not null")), 100);
    // Closing the composer empties the queue.
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 0);
}

void TestFaxSendForm::saveAsPending()
{
    form_->SaveAsPending();
    QCOMPARE(form_->informed.last(), FaxMessage::NothingToSave);
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLog")), 0);
    form_->RichEdit1->setPlainText(QString(300, QLatin1Char('x')));
    QCOMPARE(form_->RichEdit1->toPlainText().size(), 255);
    const QString document = MakeDocument(files_.path(), QStringLiteral("a b.doc"), 10);
    form_->AddDocument(document);
    form_->SaveAsPending();
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLog where 状态=2")), 1);
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLogNumbers")), 0);
    QCOMPARE(form_->result(), int(QDialog::Accepted));

    // The pending fax names a copy of its own: the user's file may go before it is sent.
    const QString stored = db_->Value(QStringLiteral("select 传真文档 from FaxSendLog")).toString();
    const QStringList paths = ReadPathList(stored);
    QCOMPARE(paths.size(), 1);
    QVERIFY2(paths.first().startsWith(FaxAwaitFolder() + QLatin1Char('/')), qPrintable(stored));
    QCOMPARE(QFileInfo(paths.first()).fileName(), QStringLiteral("a b.doc"));
    QVERIFY(QFile::remove(document));
    QCOMPARE(FileSizeOf(paths.first()), 10);

    // Saved again from its copy, no second copy is made; deleted, the copy goes with the row.
    form_->PendingId = db_->Value(QStringLiteral("select ID from FaxSendLog")).toLongLong();
    form_->ListView1->clear();
    form_->AddDocument(paths.first());
    form_->SaveAsPending();
    QCOMPARE(db_->Value(QStringLiteral("select 传真文档 from FaxSendLog")).toString(), stored);
    db_->Common().ExecSql(QStringLiteral("delete from FaxSendLog"));
    DropUnusedFaxCopies(db_->Common(), stored);
    QVERIFY(!QFileInfo::exists(paths.first()));
}

// A copy no longer named is removed even when its name, read as a pattern, matches a copy in use
// ("a_c.doc" against "abc.doc"); the copy in use stays.
void TestFaxSendForm::copyCleanUpTakesPathsLiterally()
{
    form_->RichEdit1->setPlainText(QStringLiteral("报价"));
    form_->AddDocument(MakeDocument(files_.path(), QStringLiteral("abc.doc"), 10));
    form_->SaveAsPending();
    const QStringList used = ReadPathList(db_->Value(QStringLiteral("select 传真文档 from FaxSendLog")).toString());
    QVERIFY2(used.size() == 1, qPrintable(form_->informed.join(QLatin1Char('\n'))));
    const QString unused = MakeDocument(QFileInfo(used.first()).absolutePath(), QStringLiteral("a_c.doc"), 10);
    DropUnusedFaxCopies(db_->Common(), FileListText({unused}));
    QVERIFY(!QFileInfo::exists(unused));
    QVERIFY(QFileInfo::exists(used.first()));
}

// A copy is kept while a row names it exactly, and only then: a name with "|" (doubled in the
// stored text) is still found, and another copy that differs in letter case is not taken for it.
void TestFaxSendForm::copyCleanUpComparesPathsExactly_data()
{
    QTest::addColumn<QString>("usedName");
    QTest::addColumn<QString>("otherName");
    QTest::newRow("bar in the name") << QStringLiteral("a|b.doc") << QString();
    QTest::newRow("letter case") << QStringLiteral("Report.doc") << QStringLiteral("report.doc");
}

void TestFaxSendForm::copyCleanUpComparesPathsExactly()
{
    QFETCH(QString, usedName);
    QFETCH(QString, otherName);
    const QString folder = FaxAwaitFolder() + QStringLiteral("/Fax000000000001");
    QVERIFY(QDir().mkpath(folder));
    const QString used = MakeDocument(folder, usedName, 10);
    db_->Common().ExecSql(QStringLiteral("insert into FaxSendLog (状态,传真文档,UserId) values (2,?,'bob')"),
                          {FileListText({used})});
    DropUnusedFaxCopies(db_->Common(), FileListText({used}));
    QVERIFY(QFileInfo::exists(used));
    if (otherName.isEmpty())
        return;
    const QString other = MakeDocument(folder, otherName, 10);
    DropUnusedFaxCopies(db_->Common(), FileListText({other}));
    QVERIFY(!QFileInfo::exists(other));
    QVERIFY(QFileInfo::exists(used));
}

// A pending fax sent again whose accepted batch cannot be logged: the numbers that went out are
// not saved back into the pending row, so the next send cannot charge them again.
void TestFaxSendForm::acceptedNumbersLeaveThePendingFax()
{
    const qint64 pending = ResendPending(150);
    // The sent rows cannot take their sequence number.
    db_->Common().ExecSql(QStringLiteral("create trigger refuse_sent before update on FaxSendLogNumbers "
                                         "begin select raise(abort, 'disk I/O error'); end"));
    form_->SendClick();
    QCOMPARE(gateway_->calls.size(), 1);
    const QString told = form_->informed.join(QLatin1Char('\n'));
    QVERIFY2(told.contains(FaxMessage::LogFailed + QStringLiteral("disk I/O error")), qPrintable(told));
    // The numbers that went out stand in the sent fax, written before their call.
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLogNumbers where ID<>") + QString::number(pending)), 100);
    QCOMPARE(form_->result(), int(QDialog::Accepted));
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLog where 状态=2 and ID=") + QString::number(pending)), 1);
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLogNumbers where ID=") + QString::number(pending)), 50);
}

// The composer runs application-modal: the progress window's cancel, clicked while the first of
// two batches goes out, stops the run before the second.
void TestFaxSendForm::cancelStopsAModalSend()
{
    form_->setWindowModality(Qt::ApplicationModal);
    form_->show();
    form_->AddNumbersToQueue(FaxNumbers(150).join(QLatin1Char(',')), false, false);
    form_->AddDocument(MakeDocument(files_.path(), QStringLiteral("a.doc"), 10));
    bool clicked = false;
    gateway_->duringCall = [&clicked] {
        if (!clicked)
            clicked = ClickShownProgressCancel();
    };
    form_->SendClick();
    QVERIFY(clicked);
    QCOMPARE(gateway_->calls.size(), 1);
    QVERIFY(form_->informed.contains(FaxMessage::Stopped + FaxMessage::LeftNumbers));
}

// 取消 clicked while the first of three batches is in flight comes through the event queue, as a
// real click does while the call blocks the main thread: no call starts after it.
void TestFaxSendForm::postedCancelStopsBeforeTheNextCall()
{
    form_->setWindowModality(Qt::ApplicationModal);
    form_->show();
    form_->AddNumbersToQueue(FaxNumbers(250).join(QLatin1Char(',')), false, false);
    form_->AddDocument(MakeDocument(files_.path(), QStringLiteral("a.doc"), 10));
    QCOMPARE(SendWithCancelPostedInFirstCall(*gateway_, [this] { form_->SendClick(); }), 1);
    QCOMPARE(gateway_->calls.size(), 1);
    QVERIFY(form_->informed.contains(FaxMessage::Stopped + FaxMessage::LeftNumbers));
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLogNumbers")), 100);
}

// A full disk: the queue rows of the accepted first batch cannot be deleted (a trigger stands
// for it). The run stops there; the rows stay listed, marked as in flight, and are neither kept
// in the pending fax nor sent by the next send, whose recovery takes them out and names them.
void TestFaxSendForm::undeletedQueueRowsAreNotSentAgain_data()
{
    QTest::addColumn<bool>("pending");
    QTest::newRow("new fax") << false;
    QTest::newRow("pending fax") << true;
}

void TestFaxSendForm::undeletedQueueRowsAreNotSentAgain()
{
    QFETCH(bool, pending);
    const QStringList numbers = FaxNumbers(150);
    MediaSendLog log(db_->Common(), MediaKind::Fax, QStringLiteral("bob"));
    if (pending)
        form_->PendingId = log.SavePending(-1, {{QStringLiteral("标题"), QStringLiteral("待发")}}, {});
    db_->QueueNumbers(numbers, QStringLiteral("bob"), form_->ADOQuery1.ListId());
    form_->ADOQuery1.Open();
    form_->AddDocument(MakeDocument(files_.path(), QStringLiteral("a.doc"), 10));
    db_->Common().ExecSql(QStringLiteral("create trigger disk_full before delete on sendqueue "
                                         "begin select raise(abort, 'disk I/O error'); end"));
    form_->SendClick();
    QCOMPARE(gateway_->calls.size(), 1);
    const QStringList told = form_->informed.filter(QueueNotEmptiedText);
    QVERIFY2(told.size() == 1 && told.first().contains(QStringLiteral("disk I/O error")),
             qPrintable(form_->informed.join(QLatin1Char('\n'))));
    QCOMPARE(db_->Count(QStringLiteral("FaxSendLogNumbers where ClientSeq is not null")), 100);
    if (pending) {
        // The pending fax keeps the 50 not sent, not the 100 that went.
        QCOMPARE(db_->Count(QStringLiteral("FaxSendLogNumbers where ID=%1").arg(form_->PendingId)), 50);
        QCOMPARE(db_->Count(QStringLiteral("FaxSendLogNumbers where ID=%1 and 传真号码='%2'")
                                .arg(form_->PendingId)
                                .arg(numbers.first())),
                 0);
        return;
    }
    db_->Common().ExecSql(QStringLiteral("drop trigger disk_full"));
    form_->informed.clear();
    form_->SendClick();
    QCOMPARE(gateway_->calls.size(), 2);
    QCOMPARE(gateway_->calls.at(1).numbers, numbers.mid(100));
    QCOMPARE(form_->noticed, numbers.mid(0, 100));
    QCOMPARE(db_->Count(QStringLiteral("sendqueue")), 0);
}

// The fax went, then its log could not be completed: the end tells that, never "sent".
void TestFaxSendForm::logFailedAfterTheCallIsNoSuccess()
{
    form_->AddNumbersToQueue(QStringLiteral("01088880000"), true, false);
    form_->AddDocument(MakeDocument(files_.path(), QStringLiteral("a.doc"), 10));
    MakeWritesFail(db_->Common(), QStringLiteral("FaxSendLog"), QStringLiteral("UPDATE"));
    form_->SendClick();
    QCOMPARE(gateway_->calls.size(), 1);
    const QString told = form_->informed.join(QLatin1Char('\n'));
    QVERIFY2(told.contains(QStringLiteral("发送记录保存失败")), qPrintable(told));
    QVERIFY2(!form_->informed.contains(FaxMessage::Sent), qPrintable(told));
    QVERIFY(form_->StatusText() != FaxMessage::Sent);
}

QTEST_MAIN(TestFaxSendForm)
#include "tst_faxsendform.moc"
