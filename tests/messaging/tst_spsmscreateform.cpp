// The personalised SMS window: a sheet to a generated list, row deletion and a send run.

#include "../core/GridExercise.h"
#include "../core/ProgressCancelClick.h"
#include "ExcelFixtures.h"
#include "FakeSmsGateway.h"
#include "NetCommonTestSupport.h"
#include "core/SendRecovery.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SpSmsCreateForm.h"
#include "messaging/SpSmsSendLoop.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Takes each batch as a success: returning 0 and setting the sequence number through the reference
// stands for a completed call. The inherited hook duringCall lets a test act while the send run is
// still waiting inside the gateway.
class AcceptingGateway : public FakeSmsGateway
{
public:
    int SendSmsBatch(QStringList &list, const QString &, quint32 &clientSeq, const QString &, bool) override
    {
        // Recorded before the hook runs, so a number whose call is interrupted by a cancel still
        // counts as handed over.
        numbers << list;
        if (duringCall)
            duringCall();
        clientSeq = 7;
        return 0;
    }
    // Batches are appended flat and in order of the calls, so the size counts numbers, not calls.
    QStringList numbers;
};

// The captions of the group picker, depth first, children indented by two blanks.
QStringList GroupCaptions(const QTreeWidget &tree)
{
    QStringList captions;
    // A std::function with a declared type, because a lambda held in auto could not call itself by
    // name. It captures by reference, which holds since it is used only within this function.
    std::function<void(const QTreeWidgetItem *, const QString &)> walk = [&](const QTreeWidgetItem *item,
                                                                          const QString &indent) {
        // The parent is added before its children, and each level adds two blanks: a child of the
        // top item 全部联系人 comes out as "  公共地址簿".
        captions << indent + item->text(0);
        for (int child = 0; child < item->childCount(); ++child)
            walk(item->child(child), indent + QStringLiteral("  "));
    };
    for (int top = 0; top < tree.topLevelItemCount(); ++top)
        walk(tree.topLevelItem(top), QString());
    return captions;
}

// The window on a world of its own, sending through a gateway that takes every number; its
// messages kept.
struct SpSmsWindow
{
    // Members are built in the order they are declared and destroyed in reverse, so world and
    // gateway exist before the form is given the gateway's address, and both outlive the form.
    // Keep form below them.
    NetCommonWorld world;
    AcceptingGateway gateway;
    TSpSMSCreate form{nullptr, &gateway};
    QStringList messages;

    SpSmsWindow()
    {
        // The callback keeps the address of this struct, so an instance has to stay where it was
        // built.
        form.ShowMessage = [this](const QString &text) { messages << text; };
    }
    void FillList(const QStringList &numbers)
    {
        // The rows must exist first, as setItem places nothing in a row outside the table. The
        // table owns the items it is given.
        form.StringGrid1->setRowCount(int(numbers.size()));
        for (int row = 0; row < numbers.size(); ++row) {
            form.StringGrid1->setItem(row, 0, new QTableWidgetItem(numbers.at(row)));
            form.StringGrid1->setItem(row, 1, new QTableWidgetItem(QStringLiteral("您好")));
        }
    }
};

} // namespace

// The tests build a fresh world and form, so no rows, holds or groups pass from one to another and
// their order does not matter.
class TestSpSmsCreateForm : public QObject
{
    Q_OBJECT
private slots:
    void sheetToListToSend();
    void deleteRowMovesTheLastRowIntoPlace();
    void contactsSourceOffersContactLabels();
    // Qt Test pairs a slot ending in _data with the test of the same name: it fills the table
    // first, then the test runs once per table row, reading the values with QFETCH.
    void groupPickerShowsWhatTheUserMaySee_data();
    void groupPickerShowsWhatTheUserMaySee();
    void databaseFailureIsShown();
    void cancelStopsAModalSend_data();
    void cancelStopsAModalSend();
    void heldNumbersGoOnlyOnTheUsersWord_data();
    void heldNumbersGoOnlyOnTheUsersWord();
    void allRowsHeldSendNothing();
    void retryQuestionStandsOverTheProgress();
    void typedListNumbersGoInTheirMobileForm_data();
    void typedListNumbersGoInTheirMobileForm();
};

// Follows one workbook through the whole window: column choice, an empty text refused, generation,
// clicks in the list, sending and the way back to the first page.
void TestSpSmsCreateForm::sheetToListToSend()
{
    NetCommonWorld world;
    // A failed QVERIFY returns from the test, so nothing below runs on a world that did not come
    // up.
    QVERIFY(world.IsReady());
    QTemporaryDir folder;
    QList<QStringList> rows{{QStringLiteral("姓名"), QStringLiteral("手机号码"), QStringLiteral("号码")}};
    // Rows 0 to 2 get the three-digit values 120, 121 and 122, and rows 3 to 9 get eleven-digit
    // numbers. The column 手机号码 holds only "x", so its promising caption must not win over 号码,
    // where the numbers are.
    for (int i = 0; i < 10; ++i)
        rows << QStringList{QStringLiteral("客户%1").arg(i), QStringLiteral("x"),
                            i < 3 ? QStringLiteral("12%1").arg(i) : QStringLiteral("1380000000%1").arg(i)};
    const QString path = folder.filePath(QStringLiteral("list.xlsx"));
    QVERIFY(ExcelFixtures::WriteXlsx(path, {{QStringLiteral("Sheet1"), rows}}));

    AcceptingGateway gateway;
    TSpSMSCreate form(nullptr, &gateway);
    QStringList messages;
    form.ShowMessage = [&](const QString &text) { messages << text; };
    form.OpenWorkbook(path);
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("号码"));
    QCOMPARE(form.PopupMenu1->actions().size(), 3);

    form.Button2Click();
    // Comparing the whole list also shows that opening the workbook gave no message of its own.
    QCOMPARE(messages, QStringList{QStringLiteral("短信内容为空，无法生成")});
    form.InsertFieldClick(QStringLiteral("姓名"));
    // Typed at the cursor, so the text compared next also proves that the cursor stands behind the
    // inserted placeholder.
    form.RichEdit1->insertPlainText(QStringLiteral("您好"));
    QCOMPARE(form.RichEdit1->toPlainText(), QStringLiteral("<%姓名%>您好"));
    form.Button2Click();
    QCOMPARE(form.Notebook1->currentIndex(), 1);
    // Ten data rows less the three with short numbers leave 7.
    QCOMPARE(form.StringGrid1->rowCount(), 7);
    QCOMPARE(form.Label9->text(), QStringLiteral("共有7条信息"));
    // Customers 0 to 2 were dropped, so the first row is customer 3, with <%姓名%> replaced by that
    // row's name.
    QCOMPARE(form.StringGrid1->item(0, 1)->text(), QStringLiteral("客户3您好"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Space would type into the editable cells: clicks and title clicks only.
    ExerciseGrid(*form.StringGrid1, {5, false});
    // The clicks must neither add or remove rows nor change the column title.
    QCOMPARE(form.StringGrid1->rowCount(), 7);
    QCOMPARE(form.StringGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("短信内容"));

    form.SendMessages();
    QCOMPARE(gateway.numbers.size(), 7);
    QCOMPARE(messages.last(), QStringLiteral("短信发送完成"));
    // A sent row stays in the list but loses its number; a row that was not sent keeps it, as the
    // cancel test checks.
    QVERIFY(form.StringGrid1->item(0, 0)->text().isEmpty());

    // Going back returns to page 0 and cuts the list down to a single row.
    form.Button3Click();
    QCOMPARE(form.Notebook1->currentIndex(), 0);
    QCOMPARE(form.StringGrid1->rowCount(), 1);
}

// The rows hold 1 to 5, and deleting index 1 removes the "2". Index 1 must then hold "5", the
// former last row; closing the gap by shifting the rows up would leave "3" there.
void TestSpSmsCreateForm::deleteRowMovesTheLastRowIntoPlace()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    AcceptingGateway gateway;
    TSpSMSCreate form(nullptr, &gateway);
    form.StringGrid1->setRowCount(5);
    for (int row = 0; row < 5; ++row) {
        form.StringGrid1->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        form.StringGrid1->setItem(row, 1, new QTableWidgetItem(QString::number(row + 1)));
    }
    // The deletion works on the current cell, so it is set before N1Click.
    form.StringGrid1->setCurrentCell(1, 0);
    form.N1Click();
    QCOMPARE(form.StringGrid1->rowCount(), 4);
    QCOMPARE(form.StringGrid1->item(1, 0)->text(), QStringLiteral("5"));
    QCOMPARE(form.Label9->text(), QStringLiteral("共有4条信息"));
}

void TestSpSmsCreateForm::contactsSourceOffersContactLabels()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    // Both contacts belong to bob and differ in 选择, 1 against 0, so that column decides which of
    // them reaches the list.
    world.common->ExecSql(QStringLiteral("insert into addrbook (姓名,移动电话1,userid,选择) values ('甲','13800000001','bob',1),"
                                         "('乙','13800000002','bob',0)"));
    AcceptingGateway gateway;
    TSpSMSCreate form(nullptr, &gateway);
    // This condition lets every contact through, so the single row expected below cannot be its
    // doing.
    form.PrepareForContacts(QStringLiteral(" where 1=1 "));
    QCOMPARE(form.SourceKind, QStringLiteral("地址簿"));
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("移动电话1"));
    // findText returns -1 for a caption that is not there: the owner and group number columns are
    // not offered as fields.
    QCOMPARE(form.ComboBox2->findText(QStringLiteral("userid")), -1);
    QCOMPARE(form.ComboBox2->findText(QStringLiteral("分组编号")), -1);
    form.RichEdit1->setPlainText(QStringLiteral("<%姓名%>"));
    form.Button2Click();
    QCOMPARE(form.StringGrid1->rowCount(), 1);
    QCOMPARE(form.StringGrid1->item(0, 1)->text(), QStringLiteral("甲"));
}

void TestSpSmsCreateForm::groupPickerShowsWhatTheUserMaySee_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("ids");
    // Installed: 全部联系人 (1), 公共地址簿 (2, shared), 个人地址簿 (3, admin's).
    QTest::newRow("administrator") << "admin"
                                   << QStringList{QStringLiteral("全部联系人"), QStringLiteral("  公共地址簿"),
                                                  QStringLiteral("  个人地址簿 [管理员]"), QStringLiteral("  鲍勃的客户 [鲍勃]"),
                                                  QStringLiteral("  艾米的客户 [艾米]"), QStringLiteral("  卡尔的客户 [卡尔]")}
                                   << "1,2,3,4,5,6";
    // Groups 3 and 6 belong to admin and carl and are missing both from the captions and from the
    // ids. Unlike the administrator's view, no owner is named in brackets.
    QTest::newRow("user who sees amy's contacts")
        << "bob"
        << QStringList{QStringLiteral("全部联系人"), QStringLiteral("  公共地址簿"), QStringLiteral("  鲍勃的客户"),
                       QStringLiteral("  艾米的客户")}
        << "1,2,4,5";
}

void TestSpSmsCreateForm::groupPickerShowsWhatTheUserMaySee()
{
    QFETCH(QString, user);
    QFETCH(QStringList, captions);
    QFETCH(QString, ids);
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    TCommon &common = *world.common;
    // The third column ties bob to amy's contacts, while amy and carl have no such tie.
    common.ExecSql(QStringLiteral("insert into userInfo (UserId, UserName, AddrBookUserId) values "
                                  "('bob', '鲍勃', 'amy'), ('amy', '艾米', ''), ('carl', '卡尔', '')"));
    // All three name group 1 as their parent, which is why their captions are expected indented
    // beneath 全部联系人.
    common.ExecSql(QStringLiteral("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid) values "
                                  "(4, '鲍勃的客户', 1, 'bob'), (5, '艾米的客户', 1, 'amy'), (6, '卡尔的客户', 1, 'carl')"));
    // The user and the admin flag are set before the visible users are loaded, and the form is
    // built last, because its picker is read straight after construction.
    common.CurrentUserId = user;
    common.IsAdmin = user == QLatin1String("admin");
    common.LoadVisibleUsers();
    AcceptingGateway gateway;
    TSpSMSCreate form(nullptr, &gateway);
    QCOMPARE(GroupCaptions(*form.dxLookupTreeView1), captions);
    // The first group is the current one until the user picks another.
    QCOMPARE(form.GroupIdList(), ids);
}

void TestSpSmsCreateForm::databaseFailureIsShown()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    AcceptingGateway gateway;
    TSpSMSCreate form(nullptr, &gateway);
    QStringList messages;
    form.ShowMessage = [&](const QString &text) { messages << text; };
    // Dropped only after the form is built, so the failures come from the actions below and not
    // from construction.
    world.common->ExecSql(QStringLiteral("drop table addrbook"));
    form.PageControl1->setCurrentIndex(1);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(QStringLiteral("查询失败\r\n原因：")), qPrintable(messages.first()));
    // With a text and a column to choose, generation gets past the check for an empty text and
    // reaches the query that fails.
    form.RichEdit1->setPlainText(QStringLiteral("x"));
    form.ComboBox2->addItem(QStringLiteral("手机"));
    form.Button2Click();
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages.last().startsWith(QStringLiteral("查询失败\r\n原因：")));
    // A failed query must leave the user on the first page, not on an empty list.
    QCOMPARE(form.Notebook1->currentIndex(), 0);
}

// The window runs application-modal: the progress window's cancel, clicked while the first row
// goes out, stops the run before the second row, also when the click waits in the event queue
// until the row's call returns.
void TestSpSmsCreateForm::cancelStopsAModalSend_data()
{
    QTest::addColumn<bool>("posted");
    QTest::newRow("click at once") << false;
    QTest::newRow("click queued") << true;
}

void TestSpSmsCreateForm::cancelStopsAModalSend()
{
    QFETCH(bool, posted);
    SpSmsWindow window;
    QVERIFY(window.world.IsReady());
    TSpSMSCreate &form = window.form;
    AcceptingGateway &gateway = window.gateway;
    const QStringList &messages = window.messages;
    window.FillList({QStringLiteral("13800000000"), QStringLiteral("13800000001"), QStringLiteral("13800000002")});
    // Set before show, since Qt applies a changed modality to a visible window only once it is
    // hidden and shown again.
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    bool clicked = false;
    // Clicks once at most. If no click succeeds, clicked stays false and the check after the run
    // fails, so a run without a cancel cannot pass unnoticed.
    gateway.duringCall = [&clicked, posted] {
        if (!clicked)
            clicked = posted ? PostShownProgressCancelClick() : ClickShownProgressCancel();
    };
    form.SendMessages();
    QVERIFY(clicked);
    // The first row's call was already under way and is counted; the second and third never reach
    // the gateway.
    QCOMPARE(gateway.numbers.size(), 1);
    QCOMPARE(messages.last(), QStringLiteral("短信发送完成"));
    QCOMPARE(form.StringGrid1->item(1, 0)->text(), QStringLiteral("13800000001"));
}

void TestSpSmsCreateForm::heldNumbersGoOnlyOnTheUsersWord_data()
{
    QTest::addColumn<QString>("heldFor"); // the text the first number is held for (the rows say 您好)
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("leftInList"); // the number of the first row afterwards
    QTest::addColumn<bool>("heldAfter");
    const QStringList both{QStringLiteral("13800000000"), QStringLiteral("13800000001")};
    // A no leaves the number out; its hold ends with the run's end.
    QTest::newRow("no: left out") << QStringLiteral("您好") << false << true << QStringList{QStringLiteral("13800000001")}
                                  << QStringLiteral("13800000000") << false;
    // A sent row's number cell is emptied. Qt treats a null QString as equal to an empty one, so
    // QString() matches it.
    QTest::newRow("yes: sent and released") << QStringLiteral("您好") << true << true << both << QString() << false;
    // The hold belongs to the number, not to its text: a number held for 明天开会 is asked about
    // although the row says 您好.
    QTest::newRow("another text: asked all the same")
        << QStringLiteral("明天开会") << false << true << QStringList{QStringLiteral("13800000001")}
        << QStringLiteral("13800000000") << false;
}

void TestSpSmsCreateForm::heldNumbersGoOnlyOnTheUsersWord()
{
    QFETCH(QString, heldFor);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    QFETCH(QStringList, sent);
    QFETCH(QString, leftInList);
    QFETCH(bool, heldAfter);
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    TCommon &common = *world.common;
    // Only the first of the two numbers is held, so the second shows that the rest of the run goes
    // on whatever the answer.
    SendHolds::Hold(common, QStringLiteral("bob"), SmsSendLogStore::TableName, 1, {QStringLiteral("13800000000")},
                    {heldFor, QDateTime::currentDateTime()}, HeldState::Unknown);
    AcceptingGateway gateway;
    TSpSMSCreate form(nullptr, &gateway);
    QStringList messages;
    QStringList named;
    form.ShowMessage = [&](const QString &text) { messages << text; };
    // Stands in for the question to the user. The numbers pile up over all calls, so comparing the
    // list also proves that the held number was asked about just once.
    form.AskSendHeld = [&](const QStringList &numbers) {
        named << numbers;
        return yes;
    };
    form.StringGrid1->setRowCount(2);
    for (int row = 0; row < 2; ++row) {
        form.StringGrid1->setItem(row, 0, new QTableWidgetItem(QStringLiteral("1380000000%1").arg(row)));
        form.StringGrid1->setItem(row, 1, new QTableWidgetItem(QStringLiteral("您好")));
    }
    form.SendMessages();
    QCOMPARE(named, asked ? QStringList{QStringLiteral("13800000000")} : QStringList());
    QCOMPARE(gateway.numbers, sent);
    QCOMPARE(form.StringGrid1->item(0, 0)->text(), leftInList);
    QCOMPARE(messages.last().contains(QStringLiteral("没有再次发送")), asked && !yes);
    // A number left out on the user's word is not to be reported as failed or unsent.
    QVERIFY(!messages.last().contains(QStringLiteral("发送失败或未发送")));
    // A yes ended the hold as the run wrote the number ahead, a no with the run's end.
    QCOMPARE(SendHolds::Among(common, QStringLiteral("bob"), SmsSendLogStore::TableName,
                                     {QStringLiteral("13800000000")}).All().size(),
             heldAfter ? 1 : 0);
}

// Every row held and left out: nothing was sent, and the end says so rather than "完成".
void TestSpSmsCreateForm::allRowsHeldSendNothing()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    const QStringList numbers{QStringLiteral("13800000000"), QStringLiteral("13800000001")};
    SendHolds::Hold(*world.common, QStringLiteral("bob"), SmsSendLogStore::TableName, 1, numbers, {}, HeldState::Unknown);
    AcceptingGateway gateway;
    TSpSMSCreate form(nullptr, &gateway);
    QStringList messages;
    form.ShowMessage = [&](const QString &text) { messages << text; };
    // The answer is no for every number, which leaves the run with nothing to hand over.
    form.AskSendHeld = [](const QStringList &) { return false; };
    form.StringGrid1->setRowCount(2);
    for (int row = 0; row < 2; ++row) {
        form.StringGrid1->setItem(row, 0, new QTableWidgetItem(numbers.at(row)));
        form.StringGrid1->setItem(row, 1, new QTableWidgetItem(QStringLiteral("您好")));
    }
    form.SendMessages();
    QCOMPARE(gateway.numbers, QStringList());
    QVERIFY2(messages.last().startsWith(QStringLiteral("没有发送短信。")), qPrintable(messages.last()));
    QVERIFY(!messages.last().contains(QStringLiteral("短信发送完成")));
    // The closing message also names the numbers that were left out.
    QVERIFY(messages.last().contains(numbers.last()));
    // The send ended: the holds the user said no for ended with it.
    QVERIFY(SendHolds::Among(*world.common, QStringLiteral("bob"), SmsSendLogStore::TableName, numbers).isEmpty());
}

// A refused row's question opens over the progress window of the send, not wherever the window
// manager puts a box that belongs to no window.
void TestSpSmsCreateForm::retryQuestionStandsOverTheProgress()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    FakeSmsGateway gateway;
    gateway.results = {5};
    TSpSMSCreate form(nullptr, &gateway);
    QStringList messages;
    form.ShowMessage = [&](const QString &text) { messages << text; };
    form.StringGrid1->setRowCount(1);
    form.StringGrid1->setItem(0, 0, new QTableWidgetItem(QStringLiteral("13800000000")));
    form.StringGrid1->setItem(0, 1, new QTableWidgetItem(QStringLiteral("您好")));
    form.show();
    QString owner;
    // SendMessages does not return while the question is open, so the answer has to come from a
    // timer started beforehand, which fires in the question's own event loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        // The progress window may be the active modal widget at first; the cast then gives null
        // and the next tick looks again.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the click, so no later tick can handle the box a second time.
        poll.stop();
        // Read before the click, as the box may be gone afterwards. A box without a parent gives
        // an empty name and fails the comparison instead of crashing.
        owner = box->parentWidget() ? QString::fromLatin1(box->parentWidget()->metaObject()->className()) : QString();
        box->button(QMessageBox::No)->click();
    });
    poll.start(20);
    form.SendMessages();
    QCOMPARE(owner, QStringLiteral("TProgressForm"));
}

// A number typed into the list as people write it goes to the service in its mobile form.
void TestSpSmsCreateForm::typedListNumbersGoInTheirMobileForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    // Country prefix, brackets and blanks all fall away, leaving the same eleven digits as in the
    // other rows.
    QTest::newRow("+86 and brackets") << "+86 (138) 0000 0001" << "13800000001";
    QTest::newRow("0086") << "008613800000001" << "13800000001";
    QTest::newRow("86") << "8613800000001" << "13800000001";
    QTest::newRow("as the check takes it") << "13800000001" << "13800000001";
}

void TestSpSmsCreateForm::typedListNumbersGoInTheirMobileForm()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    SpSmsWindow window;
    QVERIFY(window.world.IsReady());
    window.FillList({typed});
    // The number is put straight into the list, without generation, so the conversion has to
    // happen on the way to the gateway.
    window.form.SendMessages();
    QCOMPARE(window.gateway.numbers, QStringList{sent});
    QCOMPARE(window.messages.last(), QStringLiteral("短信发送完成"));
}

// Creates the QApplication that widgets need and runs the slots. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestSpSmsCreateForm)
#include "tst_spsmscreateform.moc"
