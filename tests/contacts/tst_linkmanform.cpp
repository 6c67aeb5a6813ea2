// The contact editor as a window: the owner taken from the chosen group, the checks leaving the
// dialog open on the first page, the field layout of a group, the user-defined page, cancelling,
// page switching and the send shortcuts.

#include "LinkManTestDatabase.h"

#include "core/WindowOpeners.h"
#include "contacts/LinkManFieldBinding.h"
#include "contacts/LinkManForm.h"
#include "contacts/LinkManGroupBox.h"
#include "core/SqlDialect.h"

#include <QCheckBox>
#include <QCalendarWidget>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// Collects the texts the form would tell the user, so that a test can compare them and a failed
// check returns at once instead of waiting for somebody to close a box.
class TestForm : public TLinkManForm
{
public:
    using TLinkManForm::TLinkManForm;
    QStringList messages;

protected:
    void Inform(const QString &text) override { messages.append(text); }
};

// Sets the whole text at once, without key events, and works only for columns edited in a
// QLineEdit. A failed QVERIFY2 leaves just this helper: the calling test is marked as failed but
// runs on.
void Type(TLinkManForm &form, const QString &column, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(form.FieldControl(column));
    QVERIFY2(edit, qPrintable(column));
    edit->setText(text);
}

// Key presses carrying the characters, as a keyboard or an input method delivers them.
void TypeKeys(QWidget *widget, const QString &text)
{
    // The key code is 0, so only the text of the event can produce the character. sendEvent
    // delivers directly, so the widget has handled everything when the loop ends.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Not hidden by the layout (widgets on a page behind others count as shown).
bool Shown(QWidget *widget)
{
    // isVisible would be false throughout a form that was never shown, and several tests do not
    // show theirs. A null widget counts as not shown.
    return widget && !widget->isHidden();
}

} // namespace

// Each test puts rows into the database, makes a LinkManRecord and opens a TestForm on it. It then
// drives the form through its controls and handlers, and compares the messages, the dialog result,
// the record and the stored rows. The handlers are called directly, so many tests never show the
// form; those that depend on focus or typing do, and wait until the window is exposed.
class TestLinkManForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ownerFollowsTheGroup_data();
    void ownerFollowsTheGroup();
    void unlistedGroupKeepsGroupAndOwner();
    void failedCheckKeepsTheDialogOpen_data();
    void failedCheckKeepsTheDialogOpen();
    void groupFieldsHideTheOthers();
    void userDefinedPage();
    void cancelChangesNothing();
    void pagesSwitchRoundTheEnds();
    void sendShortcuts();
    void boxesTakeNoMoreThanTheColumn_data();
    void boxesTakeNoMoreThanTheColumn();
    void longerStoredTextIsShownAndKeptWhole();
    void typedBirthdayIsKept();
    void emptyDateOpensTheCalendarAtToday();
    void unreadablePointsAreShownAndTheDialogGoesOn();

private:
    // Made anew by init for each test and each data row. Records and forms are given its Common(),
    // so they must not outlive it; as locals of the tests they are gone before cleanup runs.
    std::unique_ptr<LinkManTestDatabase> db_;
};

void TestLinkManForm::init()
{
    db_ = std::make_unique<LinkManTestDatabase>();
    // Group 10 belongs to bob and has no field list, so it restricts nothing. Group 11 lies under
    // the shared group 2, has no owner and lists two fields only.
    db_->Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) values (10, 'bob组', 1, 'bob', '')");
    db_->Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) values "
             "(11, '简表', 2, '', '姓名,移动电话1')");
}

void TestLinkManForm::cleanup()
{
    db_.reset();
}

void TestLinkManForm::ownerFollowsTheGroup_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("owner");
    QTest::newRow("bob's group") << 10 << "bob";
    // A shared group has no owner, so moving a contact there has to empty UserId and not leave the
    // former owner in it.
    QTest::newRow("shared group") << 2 << "";
    QTest::newRow("shared subgroup") << 11 << "";
}

void TestLinkManForm::ownerFollowsTheGroup()
{
    QFETCH(int, group);
    QFETCH(QString, owner);
    // The contact starts in group 3 under admin, so each data row changes both the group and the
    // owner.
    db_->Run("insert into addrbook (编号, 姓名, 分组编号, UserId) values (5, '张三', 3, 'admin')");
    LinkManRecord record = LinkManRecord::ForContact(db_->Common(), 5);
    TestForm form(nullptr, db_->Common(), record);
    QCOMPARE(form.GroupBox()->CurrentGroup().id, 3);
    QVERIFY(form.GroupBox()->SetCurrentGroup(group));
    // Selecting a group from code closes no drop-down list, so the handler that takes over the
    // choice is called by hand.
    form.dxDBLookupTreeView1CloseUp();
    form.Button1Click();
    QVERIFY(form.messages.isEmpty());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(db_->Scalar(QStringLiteral("select UserId from addrbook where 编号=5")).toString(), owner);
    QCOMPARE(db_->Scalar(QStringLiteral("select 分组编号 from addrbook where 编号=5")).toInt(), group);
    // The caller's own record is brought up to date by saving, not just the row.
    QCOMPARE(record.Text(QStringLiteral("UserId")), owner);
    QCOMPARE(db_->Scalar(QStringLiteral("select OpType from UserAddrBookOpLog where LinkManId=5")).toInt(), 1);
}

// A contact may sit in a group that the logged-in user's list does not contain. Opening and saving
// it must change neither its group nor its owner.
void TestLinkManForm::unlistedGroupKeepsGroupAndOwner()
{
    db_->Run("insert into userInfo (UserId, UserName) values ('carl', '卡尔')");
    db_->Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) values (20, 'carl组', 3, 'carl', '姓名')");
    db_->Run("insert into addrbook (编号, 姓名, 分组编号, UserId, 性别) values (8, '钱七', 20, 'carl', '女')");
    db_->LogIn(QStringLiteral("bob"));
    LinkManRecord record = LinkManRecord::ForContact(db_->Common(), 8);
    TestForm form(nullptr, db_->Common(), record);
    // Group 20 belongs to carl and is not offered to bob, so the box has no current group, which
    // reads as id 0.
    QCOMPARE(form.GroupBox()->CurrentGroup().id, 0);
    // The layout still follows the contact's real group, whose list names only 姓名.
    QVERIFY(form.FieldControl(QStringLiteral("性别"))->isHidden());
    // Saving must neither fail for want of a chosen group nor write the 0 into the row.
    form.Button1Click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The joined text shows the group, the owner and the hidden 性别 all unchanged: a field that is
    // not shown keeps its value.
    QCOMPARE(db_->Scalar(QStringLiteral("select 分组编号 || UserId || 性别 from addrbook where 编号=8")).toString(),
             QStringLiteral("20carl女"));
}

// An empty focused column stands for the group box, which is not reached through a column name.
void TestLinkManForm::failedCheckKeepsTheDialogOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mobile2");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    QTest::newRow("name") << "" << "" << 2 << "请输入联系人姓名" << "姓名";
    QTest::newRow("mobile 2") << "李四" << "1380013800" << 2 << "请输入正确的手机号码或小灵通号码" << "移动电话2";
    // The name and the number are valid here, so the group check, the last one, is reached.
    QTest::newRow("root group") << "李四" << "13800138000" << 1 << "所属分组不能选择'全部联系人'，请重新选择" << "";
}

void TestLinkManForm::failedCheckKeepsTheDialogOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, mobile2);
    QFETCH(int, group);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    LinkManRecord record = LinkManRecord::NewContact(db_->Common());
    record.SetValue(QStringLiteral("分组编号"), group);
    TestForm form(nullptr, db_->Common(), record);
    // Keyboard focus is only given inside an active window, so the form has to be on screen for
    // the focus check below.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Type(form, QStringLiteral("姓名"), name);
    Type(form, QStringLiteral("移动电话2"), mobile2);
    // Starting from page 2 makes the check for page 0 meaningful: it passes only if the failed
    // save switched the page back.
    form.Page1()->setCurrentIndex(2);
    form.Button1Click();
    QCOMPARE(form.messages, QStringList{message});
    QCOMPARE(form.Page1()->currentIndex(), 0);
    QVERIFY(form.isVisible());
    // The cast gives both branches of the conditional the same pointer type.
    QWidget *expectedFocus = focused.isEmpty() ? static_cast<QWidget *>(form.GroupBox()) : form.FieldControl(focused);
    // Focus may arrive only after further events, so the comparison is repeated until it holds or
    // times out.
    QTRY_COMPARE(QApplication::focusWidget(), expectedFocus);
    QCOMPARE(db_->Scalar(QStringLiteral("select count(*) from addrbook")).toInt(), 0);
    QVERIFY(record.IsNew());
}

void TestLinkManForm::groupFieldsHideTheOthers()
{
    LinkManRecord record = LinkManRecord::NewContact(db_->Common());
    record.SetValue(QStringLiteral("分组编号"), 11);
    // The column must exist before the form is built. Otherwise the user-defined page would be
    // empty anyway, and the check below would say nothing about the group's list.
    db_->Run("alter table AddField add column 等级 NVarChar(50)");
    TestForm form(nullptr, db_->Common(), record);
    QVERIFY(Shown(form.FieldControl(QStringLiteral("姓名"))));
    QVERIFY(Shown(form.FieldControl(QStringLiteral("移动电话1"))));
    // A column can have more widgets than its control, such as a label, and they have to be shown
    // or hidden together.
    for (QWidget *widget : form.FieldWidgets(QStringLiteral("移动电话1")))
        QVERIFY(Shown(widget));
    for (const QString &column : {QStringLiteral("性别"), QStringLiteral("单位"), QStringLiteral("固定电话1"),
                                  QStringLiteral("生日"), QStringLiteral("号码类型"), QStringLiteral("机会描述")}) {
        for (QWidget *widget : form.FieldWidgets(column))
            QVERIFY2(!Shown(widget), qPrintable(column));
    }
    // The group box and the points stay although the list of group 11 does not name them. Without
    // the box nobody could choose another group.
    QVERIFY(Shown(form.GroupBox()));
    QVERIFY(Shown(form.PointsField(0)));
    QVERIFY(form.CustomFieldsPage()->findChildren<QWidget *>().isEmpty());

    // Moving to the unrestricted group 2 has to bring the fields back in the open form and add the
    // control for 等级, which was left out at first.
    QVERIFY(form.GroupBox()->SetCurrentGroup(2));
    form.dxDBLookupTreeView1CloseUp();
    for (const QString &column : {QStringLiteral("性别"), QStringLiteral("单位"), QStringLiteral("生日")}) {
        for (QWidget *widget : form.FieldWidgets(column))
            QVERIFY2(Shown(widget), qPrintable(column));
    }
    QVERIFY(form.FieldControl(QStringLiteral("等级")));
}

void TestLinkManForm::userDefinedPage()
{
    const SqlDialect &dialect = db_->Common().Dialect();
    const struct
    {
        const char *name;
        CustomColumnType type;
    } columns[] = {{"等级", CustomColumnType::Text}, {"回访日", CustomColumnType::DateTime}, {"老客户", CustomColumnType::Bool}};
    // The column goes into both tables: the page takes its fields from AddField, and the value
    // typed is saved in addrbook.
    for (const auto &column : columns) {
        db_->Run(dialect.AddColumn(QStringLiteral("AddField"), QString::fromUtf8(column.name), column.type));
        db_->Run(dialect.AddColumn(QStringLiteral("addrbook"), QString::fromUtf8(column.name), column.type));
    }
    LinkManRecord record = LinkManRecord::NewContact(db_->Common());
    record.SetValue(QStringLiteral("分组编号"), 2);
    record.SetValue(QStringLiteral("姓名"), QStringLiteral("王五"));
    TestForm form(nullptr, db_->Common(), record);

    QWidget *text = form.FieldControl(QStringLiteral("等级"));
    QWidget *date = form.FieldControl(QStringLiteral("回访日"));
    QWidget *check = form.FieldControl(QStringLiteral("老客户"));
    QVERIFY(qobject_cast<QLineEdit *>(text));
    QVERIFY(qobject_cast<OptionalDateEdit *>(date));
    QVERIFY(qobject_cast<QCheckBox *>(check));
    // These are the positions PlaceCustomFields computes: text at 10 and 26, date at 58 and 74,
    // check box at 106. A change to the spacing there shows up here as well.
    QCOMPARE(form.FieldLabel(QStringLiteral("等级"))->geometry().top(), 10);
    QCOMPARE(text->geometry().top(), 26);
    QCOMPARE(text->width(), 330);
    QCOMPARE(form.FieldLabel(QStringLiteral("回访日"))->geometry().top(), 58);
    QCOMPARE(date->geometry().top(), 74);
    QCOMPARE(date->width(), 150);
    QCOMPARE(check->geometry().top(), 106);
    // A check box gets no separate label, so callers of FieldLabel must expect null.
    QVERIFY(!form.FieldLabel(QStringLiteral("老客户")));
    QCOMPARE(text->x(), 8);

    qobject_cast<QLineEdit *>(text)->setText(QStringLiteral("金牌"));
    qobject_cast<OptionalDateEdit *>(date)->SetDate(QDate(2026, 3, 4));
    qobject_cast<QCheckBox *>(check)->setChecked(true);
    form.Button1Click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QSqlQuery row = db_->Common().ExecSql(QStringLiteral("select 等级, 回访日, 老客户 from addrbook where 编号=?"), {record.Id()});
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("金牌"));
    // Only the beginning is compared, because the stored value may carry a time after the date.
    QVERIFY(row.value(1).toString().startsWith(QStringLiteral("2026-03-04")));
    QCOMPARE(row.value(2).toInt(), 1);
}

void TestLinkManForm::cancelChangesNothing()
{
    db_->Run("insert into addrbook (编号, 姓名, 分组编号, UserId) values (6, '赵六', 2, '')");
    LinkManRecord record = LinkManRecord::ForContact(db_->Common(), 6);
    {
        // The block destroys the form before the checks, so a change written on closing would be
        // noticed too.
        TestForm form(nullptr, db_->Common(), record);
        Type(form, QStringLiteral("姓名"), QStringLiteral("改了"));
        form.reject();
    }
    // Typed text stays in the controls until it is saved; cancelling therefore has nothing to undo
    // in the record.
    QCOMPARE(record.Text(QStringLiteral("姓名")), QStringLiteral("赵六"));
    QCOMPARE(db_->Scalar(QStringLiteral("select 姓名 from addrbook where 编号=6")).toString(), QStringLiteral("赵六"));
    QCOMPARE(db_->Scalar(QStringLiteral("select count(*) from UserAddrBookOpLog")).toInt(), 0);
}

void TestLinkManForm::pagesSwitchRoundTheEnds()
{
    LinkManRecord record = LinkManRecord::NewContact(db_->Common());
    TestForm form(nullptr, db_->Common(), record);
    QCOMPARE(form.Page1()->currentIndex(), 0);
    // There are four pages, 0 to 3. One step back from 0 leads to 3, and one step on from 3 leads
    // to 0.
    form.SwitchPage(-1);
    QCOMPARE(form.Page1()->currentIndex(), 3);
    form.SwitchPage(1);
    QCOMPARE(form.Page1()->currentIndex(), 0);
    // Ctrl+Tab goes to the form itself here and must move on one page.
    QTest::keyClick(&form, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(form.Page1()->currentIndex(), 1);
}

void TestLinkManForm::sendShortcuts()
{
    // Another window of the user lists a number of its own.
    db_->Run("insert into sendqueue (手机号码, userid, ListId) values ('13000000000', 'admin', 42)");
    LinkManRecord record = LinkManRecord::NewContact(db_->Common());
    TestForm form(nullptr, db_->Common(), record);
    Type(form, QStringLiteral("移动电话1"), QStringLiteral("13800138000"));

    // Without a registered opener the click has to end in a message and leave no number behind in
    // sendqueue.
    WindowOpeners::Unregister(WindowOpeners::Names::SendSms);
    form.Button5Click();
    QCOMPARE(form.messages, QStringList{WindowOpeners::NotInstalledText()});
    QCOMPARE(db_->Scalar(QStringLiteral("select count(*) from sendqueue")).toInt(), 1);

    QVariantMap received;
    // The opener captures the local received by reference and must not stay registered beyond this
    // test, which is why it is removed straight after the click.
    WindowOpeners::Register(WindowOpeners::Names::SendSms, [&received](QWidget *, const QVariantMap &arguments) {
        received = arguments;
        return true;
    });
    form.Button5Click();
    WindowOpeners::Unregister(WindowOpeners::Names::SendSms);
    // The number reaches the send window in the arguments, not by way of sendqueue.
    QCOMPARE(received.value(QStringLiteral("Numbers")).toString(), QStringLiteral("13800138000"));
    QCOMPARE(db_->Scalar(QStringLiteral("select count(*) from sendqueue")).toInt(), 1);
    // Sending to a number that was just typed does not save the contact.
    QVERIFY(record.IsNew());
}

void TestLinkManForm::boxesTakeNoMoreThanTheColumn_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Each row types more than fits: 40 characters for 25, 70 for 30 and 300 for 255. The surplus
    // is dropped from the end.
    QTest::newRow("name") << "姓名" << QString(40, QChar(0x5F20)) << QString(25, QChar(0x5F20));
    QTest::newRow("company") << "单位" << QString(70, QLatin1Char('a')) << QString(30, QLatin1Char('a'));
    // 会员卡号 holds 40 bytes: twenty Chinese characters.
    QTest::newRow("bytes") << "会员卡号" << QString(30, QChar(0x5361)) << QString(20, QChar(0x5361));
    QTest::newRow("memo") << "备注" << QString(300, QLatin1Char('x')) << QString(255, QLatin1Char('x'));
}

void TestLinkManForm::boxesTakeNoMoreThanTheColumn()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    LinkManRecord record = LinkManRecord::NewContact(db_->Common());
    record.SetValue(QStringLiteral("分组编号"), 2);
    TestForm form(nullptr, db_->Common(), record);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget *control = form.FieldControl(column);
    // The memo lies on page 2, and a widget on a page behind another cannot take the focus.
    if (column == QStringLiteral("备注"))
        form.Page1()->setCurrentIndex(2);
    control->setFocus();
    // Key events are used here because the limit has to hold while the user types, which setting
    // the text at once would not show.
    TypeKeys(control, typed);
    const QString shown = ControlValue(control).toString();
    QCOMPARE(shown, kept);
    // A contact without a name is refused, so the other columns need one before saving. For 姓名
    // itself this would overwrite the text under test.
    if (column != QStringLiteral("姓名"))
        Type(form, QStringLiteral("姓名"), QStringLiteral("某人"));
    form.Button1Click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The column name goes into the SQL, in brackets, as names cannot be bound. The row must equal
    // what the box showed, so saving cuts nothing further.
    QCOMPARE(db_->Scalar(QStringLiteral("select [%1] from addrbook where 编号=%2").arg(column).arg(record.Id())).toString(),
             shown);
}

// The limits apply to what is typed, not to what is already stored. Opening and saving a contact
// must not shorten a text that was longer all along.
void TestLinkManForm::longerStoredTextIsShownAndKeptWhole()
{
    // Both texts exceed what the boxes accept from the keyboard, 40 characters against 25 and 300
    // against 255, so they are inserted by SQL.
    const QString name(40, QChar(0x674E));
    const QString note(300, QLatin1Char('n'));
    db_->Common().ExecSql(QStringLiteral("insert into addrbook (编号, 姓名, 备注, 分组编号, UserId) values (7, ?, ?, 2, '')"),
                          {name, note});
    LinkManRecord record = LinkManRecord::ForContact(db_->Common(), 7);
    TestForm form(nullptr, db_->Common(), record);
    QCOMPARE(ControlValue(form.FieldControl(QStringLiteral("姓名"))).toString(), name);
    QCOMPARE(ControlValue(form.FieldControl(QStringLiteral("备注"))).toString(), note);
    // Saved without any edit: a box that had cut the text on loading would now write the short
    // version back.
    form.Button1Click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(db_->Scalar(QStringLiteral("select 姓名 from addrbook where 编号=7")).toString(), name);
    QCOMPARE(db_->Scalar(QStringLiteral("select 备注 from addrbook where 编号=7")).toString(), note);
}

void TestLinkManForm::typedBirthdayIsKept()
{
    LinkManRecord record = LinkManRecord::NewContact(db_->Common());
    record.SetValue(QStringLiteral("分组编号"), 2);
    TestForm form(nullptr, db_->Common(), record);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Type(form, QStringLiteral("姓名"), QStringLiteral("王五"));
    auto *birthday = qobject_cast<OptionalDateEdit *>(form.FieldControl(QStringLiteral("生日")));
    QVERIFY(birthday);
    birthday->LineEdit()->setFocus();
    QTest::keyClicks(birthday->LineEdit(), QStringLiteral("1990-5-6"));
    // Leaving the field completes the date: 1990-5-6 becomes 1990-05-06.
    QTest::keyClick(birthday->LineEdit(), Qt::Key_Tab);
    QCOMPARE(birthday->LineEdit()->text(), QStringLiteral("1990-05-06"));

    // Text that is no date is not stored as nothing: the dialog asks for a date.
    birthday->LineEdit()->setText(QStringLiteral("1990-13-45"));
    form.Button1Click();
    // One message, an open dialog and a record that is still new: the refused date has stored
    // nothing, not even the valid name.
    QCOMPARE(form.messages.size(), 1);
    QVERIFY(form.isVisible());
    QVERIFY(record.IsNew());

    birthday->LineEdit()->setText(QStringLiteral("1990-05-06"));
    // The same form is used again, so a refused save must leave it able to save once the date is
    // put right.
    form.Button1Click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(db_->Scalar(QStringLiteral("select 生日 from addrbook where 编号=%1").arg(record.Id()))
                .toString()
                .startsWith(QStringLiteral("1990-05-06")));
}

void TestLinkManForm::emptyDateOpensTheCalendarAtToday()
{
    db_->Run("insert into addrbook (编号, 姓名, 分组编号, UserId, 生日) values (9, '孙八', 2, '', '1985-07-01 00:00:00')");
    LinkManRecord record = LinkManRecord::ForContact(db_->Common(), 9);
    TestForm form(nullptr, db_->Common(), record);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *birthday = qobject_cast<OptionalDateEdit *>(form.FieldControl(QStringLiteral("生日")));
    QCOMPARE(birthday->Date(), QDate(1985, 7, 1));
    birthday->ShowCalendar();
    QCOMPARE(birthday->Calendar()->selectedDate(), QDate(1985, 7, 1));
    // The calendar sits inside a popup, so its parent is hidden to close it before it is opened a
    // second time.
    birthday->Calendar()->parentWidget()->hide();

    birthday->SetDate(QDate());
    birthday->ShowCalendar();
    // With no date set, the calendar turns to the current month. Only the year and month shown are
    // compared, since opening it must not choose a day.
    QCOMPARE(birthday->Calendar()->yearShown(), QDate::currentDate().year());
    QCOMPARE(birthday->Calendar()->monthShown(), QDate::currentDate().month());
    QVERIFY(!birthday->Date().isValid()); // opening it chose nothing
    // Emitting the signal stands for a click on a day, which is what finally sets the date.
    emit birthday->Calendar()->clicked(QDate(2001, 2, 3));
    QCOMPARE(birthday->Date(), QDate(2001, 2, 3));
}

void TestLinkManForm::unreadablePointsAreShownAndTheDialogGoesOn()
{
    db_->Run("insert into addrbook (编号, 姓名, 分组编号, UserId) values (4, '周九', 2, '')");
    LinkManRecord record = LinkManRecord::ForContact(db_->Common(), 4);
    TestForm form(nullptr, db_->Common(), record);
    // The view is dropped only after the form was built, so the failure comes when page 1 is
    // opened and the points are read.
    db_->Run("drop view OrderSum_V");
    form.Page1()->setCurrentIndex(1);
    QCOMPARE(form.messages.size(), 1);
    QVERIFY(form.messages.first().startsWith(QStringLiteral("查询失败\r\n原因：")));
    // The failed query costs one message only; the contact can still be saved.
    form.Button1Click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestLinkManForm)
#include "tst_linkmanform.moc"
