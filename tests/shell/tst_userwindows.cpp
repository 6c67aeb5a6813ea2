/*
 * Drives the user list, the user editor and the password form through their own boxes and click
 * handlers, then reads the stored rows back with SQL. The list hands each editor it opens to the
 * test's RunEditor callback, which fills it in, ends it and reports whether it was accepted.
 * WindowTalk, once attached to a window, records messages in told and questions in asked, and
 * answers questions with answer. Each test builds its own AdminDatabase before any window, so the
 * database is destroyed after the windows that use it.
 */
#include "AdminTestSupport.h"
#include "shell/AdminWindows.h"
#include "shell/PasswordChange.h"
#include "shell/PasswordChangeForm.h"
#include "ForgetAdminWindows.h"
#include "shell/UserEditFrm.h"
#include "shell/UserMgrFrm.h"
#include "tests/core/GridExercise.h"
#include "tests/core/ModalTestHelper.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

// Ids come back in row order, so a comparison with the result checks the order of the list as well
// as its content.
QStringList CheckListIds(const TUserEditFrm &editor, bool tickedOnly)
{
    QStringList ids;
    for (int i = 0; i < editor.CheckListBox1->count(); ++i) {
        if (!tickedOnly || editor.CheckListBox1->item(i)->checkState() == Qt::Checked)
            ids << editor.CheckListBox1->item(i)->text();
    }
    return ids;
}

} // namespace

class TestUserWindows : public QObject
{
    Q_OBJECT
private slots:
    void newUserCanLogIn();
    void cancelledNewUserLeavesNoRow();
    void editorNeverShowsDigest();
    void takenIdKeepsEditorOpen();
    void administratorEditorShowsLinePage();
    void visibilityLists();
    void deleteUser();
    // Qt Test pairs this with passwordChange by the _data suffix and runs that test once for each
    // row added here.
    void passwordChange_data();
    void passwordChange();
    void othersCannotOpenUserManager();
};

void TestUserWindows::newUserCanLogIn()
{
    AdminDatabase db;
    db.Run(QStringLiteral("insert into Lines (ID, cardId, iLineNo, PhoneNums) values (7, 'c1', 2, '8001')"));
    TUserMgrFrm list(*db.common);
    WindowTalk talk;
    talk.Attach(list);
    list.RunEditor = [](TUserEditFrm &editor) {
        editor.Edit1->setText(QStringLiteral("Dan2"));
        editor.Edit2->setText(QStringLiteral("丹"));
        editor.Edit3->setText(QStringLiteral("口令"));
        editor.RightBoxes[0]->setChecked(true);
        editor.DBLookupComboBox1->setCurrentIndex(0);
        editor.Button1Click();
        return editor.result() == QDialog::Accepted;
    };
    list.Button1Click();
    QCOMPARE(list.CurrentUserId(), QStringLiteral("Dan2"));
    // The joined columns read as the digest of the password followed by 107: smsP 1 from the first
    // right ticked, faxP 0 from a right left alone, LineId 7 from the only row in Lines.
    QCOMPARE(db.Column(QStringLiteral("select Password || smsP || faxP || LineId from userInfo where UserId='Dan2'")),
             QStringList{Md5Hex(QStringLiteral("口令")) + QStringLiteral("107")});
    // Saving a new user also creates one personal address book group for that user.
    QCOMPARE(db.Value(QStringLiteral("select count(*) from addrbookgroup where userid='Dan2' and 分组名称='个人地址簿'")).toInt(), 1);
    QVERIFY(talk.told.isEmpty());
    // Closing the list refreshes the shared user list.
    list.accept();
    QVERIFY(db.common->UserInfo.IsOpen());
    // The two records are admin, present from the start, and Dan2.
    QCOMPARE(db.common->UserInfo.RecordCount(), 2);
}

void TestUserWindows::cancelledNewUserLeavesNoRow()
{
    AdminDatabase db;
    TUserMgrFrm list(*db.common);
    list.RunEditor = [](TUserEditFrm &editor) {
        editor.Edit1->setText(QStringLiteral("dan"));
        editor.reject();
        return false;
    };
    list.Button1Click();
    QCOMPARE(db.Column(QStringLiteral("select UserId from userInfo")), QStringList{QStringLiteral("admin")});
    // Rights, lists and line changed in a cancelled editor stay as stored.
    db.AddUser(QStringLiteral("bob"));
    // Makes bob the current row, which is the one Button3Click edits.
    list.LoadUsers(QStringLiteral("bob"));
    list.RunEditor = [](TUserEditFrm &editor) {
        for (QCheckBox *right : editor.RightBoxes)
            right->setChecked(true);
        editor.N1Click();
        editor.reject();
        return false;
    };
    list.Button3Click();
    // The brackets make an empty list visible in the result. A null column would turn the whole
    // SQL concatenation into null and fail the comparison, so the list must be stored as an empty
    // string.
    QCOMPARE(db.Column(QStringLiteral("select smsP || emailP || '[' || AddrBookUserId || ']' from userInfo where UserId='bob'")),
             QStringList{QStringLiteral("00[]")});
}

void TestUserWindows::editorNeverShowsDigest()
{
    AdminDatabase db;
    db.AddUser(QStringLiteral("bob"), QStringLiteral("old"));
    TUserMgrFrm list(*db.common);
    list.LoadUsers(QStringLiteral("bob"));
    bool shownEmpty = false;
    list.RunEditor = [&shownEmpty](TUserEditFrm &editor) {
        // Only noted here and checked after the click, because QVERIFY returns without a value and
        // cannot stand in a lambda that returns bool.
        shownEmpty = editor.Edit3->text().isEmpty();
        editor.Edit2->setText(QStringLiteral("鲍勃"));
        editor.Button1Click();
        return editor.result() == QDialog::Accepted;
    };
    list.Button3Click();
    QVERIFY(shownEmpty);
    // The name changes while the digest of "old" stays: an empty password box on an existing user
    // means the password is kept.
    QCOMPARE(db.Column(QStringLiteral("select UserName || Password from userInfo where UserId='bob'")),
             QStringList{QStringLiteral("鲍勃") + Md5Hex(QStringLiteral("old"))});
    list.RunEditor = [](TUserEditFrm &editor) {
        editor.Edit3->setText(QStringLiteral("new"));
        editor.Button1Click();
        return editor.result() == QDialog::Accepted;
    };
    // Works on bob again without another LoadUsers, so the first edit must have left him as the
    // current row.
    list.Button3Click();
    QCOMPARE(db.Value(QStringLiteral("select Password from userInfo where UserId='bob'")).toString(),
             Md5Hex(QStringLiteral("new")));
}

void TestUserWindows::takenIdKeepsEditorOpen()
{
    AdminDatabase db;
    UserStore store(*db.common);
    // Built directly as an editor for a new user, with admin as the one id already in use.
    TUserEditFrm editor(store, UserRecord(), true, {QStringLiteral("admin")});
    WindowTalk talk;
    talk.Attach(editor);
    // Differs from the id in use only in case, so the check must ignore case.
    editor.Edit1->setText(QStringLiteral("ADMIN"));
    editor.Edit2->setText(QStringLiteral("x"));
    editor.Edit3->setText(QStringLiteral("pw"));
    // Starts away from the first page, so that the refused save can be seen to bring the editor
    // back to page 0.
    editor.PageControl1->setCurrentIndex(2);
    editor.Button1Click();
    QCOMPARE(talk.told, QStringList{UserMessage::IdTaken});
    QCOMPARE(editor.result(), 0);
    QCOMPARE(editor.PageControl1->currentIndex(), 0);
    QCOMPARE(db.Value(QStringLiteral("select count(*) from userInfo")).toInt(), 1);
}

void TestUserWindows::administratorEditorShowsLinePage()
{
    AdminDatabase db;
    UserStore store(*db.common);
    TUserEditFrm editor(store, store.Load(QStringLiteral("admin")), false, {});
    QCOMPARE(editor.PageControl1->count(), 1);
    QCOMPARE(editor.PageControl1->tabText(0), QStringLiteral("电话线路分配"));
    QVERIFY(!editor.Edit1->isEnabled());
}

void TestUserWindows::visibilityLists()
{
    AdminDatabase db;
    for (const char *id : {"bob", "carol", "dan"})
        db.AddUser(QLatin1String(id));
    // Stored as dan before admin; the ticks are still read in list order, which gives admin, dan
    // below.
    db.Run(QStringLiteral("update userInfo set OrdersUserId='dan,admin' where UserId='bob'"));
    TUserMgrFrm list(*db.common);
    list.LoadUsers(QStringLiteral("bob"));
    list.RunEditor = [](TUserEditFrm &editor) {
        // Never offered in his own lists.
        [&] { QCOMPARE(CheckListIds(editor, false), QStringList({"admin", "carol", "dan"})); }();
        // Uses click() because setChecked() would not emit the clicked signal.
        editor.RadioGroup1->button(1)->click();
        [&] { QCOMPARE(CheckListIds(editor, true), QStringList({"admin", "dan"})); }();
        // Unticks the list on show, the one holding OrdersUserId. The change has to survive the
        // switch to another list and reach the table on saving.
        editor.N2Click();
        editor.RadioGroup1->button(4)->click();
        // Row 1 of admin, carol, dan is carol, hence [carol] in KnowlgUserId and nothing in
        // OrdersUserId.
        editor.CheckListBox1->item(1)->setCheckState(Qt::Checked);
        editor.Button1Click();
        return editor.result() == QDialog::Accepted;
    };
    list.Button3Click();
    QCOMPARE(db.Column(QStringLiteral("select '[' || OrdersUserId || '][' || KnowlgUserId || ']' from userInfo where UserId='bob'")),
             QStringList{QStringLiteral("[][carol]")});
}

void TestUserWindows::deleteUser()
{
    AdminDatabase db;
    db.AddUser(QStringLiteral("bob"));
    TUserMgrFrm list(*db.common);
    WindowTalk talk;
    talk.Attach(list);
    list.LoadUsers(QStringLiteral("admin"));
    list.Button2Click();
    QCOMPARE(talk.told, QStringList{UserMessage::DeleteAdministrator});
    // The administrator is refused before any question is put.
    QVERIFY(talk.asked.isEmpty());
    list.LoadUsers(QStringLiteral("bob"));
    talk.answer = false;
    list.Button2Click();
    QCOMPARE(talk.asked.size(), 1);
    // Answering no keeps both rows, admin and bob, and leaves bob current for the second attempt.
    QCOMPARE(db.Value(QStringLiteral("select count(*) from userInfo")).toInt(), 2);
    talk.answer = true;
    list.Button2Click();
    QCOMPARE(db.Column(QStringLiteral("select UserId from userInfo")), QStringList{QStringLiteral("admin")});
    QCOMPARE(list.DBGridEh1->model()->rowCount(), 1);
    ExerciseGrid(*list.DBGridEh1, {.reload = [&list] { list.LoadUsers(); }});
    // Still only the refusal for admin: neither deleting bob nor exercising the grid added a
    // message.
    QVERIFY(talk.told.size() == 1);
}

void TestUserWindows::passwordChange_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    // The plain password whose digest bob's row must hold afterwards.
    QTest::addColumn<QString>("stored");
    QTest::newRow("changed") << "old" << "新的" << "新的" << PasswordMessage::Changed << "新的";
    // Each refused row breaks a single rule. Here the old password is right and only the
    // confirmation differs; the next row has matching but empty entries, and the last has a valid
    // new password with a wrong old one.
    QTest::newRow("mismatch") << "old" << "a" << "b" << PasswordMessage::Mismatch << "old";
    QTest::newRow("empty refused") << "old" << "" << "" << PasswordMessage::EmptyPassword << "old";
    QTest::newRow("wrong old") << "bad" << "a" << "a" << PasswordMessage::WrongOldPassword << "old";
}

void TestUserWindows::passwordChange()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    AdminDatabase db;
    db.AddUser(QStringLiteral("bob"), QStringLiteral("old"));
    // Shares bob's old password, so an update that picked its row by the old digest instead of the
    // user would change carol too and fail the last check.
    db.AddUser(QStringLiteral("carol"), QStringLiteral("old"));
    db.LogInAs(QStringLiteral("bob"), false);
    TPasswordChangeForm form(*db.common);
    WindowTalk talk;
    talk.Attach(form);
    form.Edit1->setText(oldPassword);
    form.Edit2->setText(newPassword);
    form.Edit3->setText(confirmation);
    form.Button1Click();
    QCOMPARE(talk.told, QStringList{message});
    // Compares two booleans: the form is accepted in the "changed" row and in no other.
    QCOMPARE(form.result() == QDialog::Accepted, message == PasswordMessage::Changed);
    QCOMPARE(db.Value(QStringLiteral("select Password from userInfo where UserId='bob'")).toString(), Md5Hex(stored));
    QCOMPARE(db.Value(QStringLiteral("select Password from userInfo where UserId='carol'")).toString(),
             Md5Hex(QStringLiteral("old")));
}

void TestUserWindows::othersCannotOpenUserManager()
{
    AdminDatabase db;
    db.AddUser(QStringLiteral("bob"));
    db.LogInAs(QStringLiteral("bob"), false);
    ForgetAdminWindows();
    RegisterAdminWindows();
    QString shown;
    // Set up before Open, since the box has to be answered while that call is still running.
    OnModal([&shown](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        shown = box->text();
        box->accept();
    });
    // Open returns true even though the user is turned away; the refusal shows only in the text of
    // the box.
    QVERIFY(WindowOpeners::Open(nullptr, WindowOpeners::Names::UserManager));
    QCOMPARE(shown, UserMessage::AdministratorOnly);
    // Clears the registrations again so that none outlast this test.
    ForgetAdminWindows();
}

QTEST_MAIN(TestUserWindows)
#include "tst_userwindows.moc"
