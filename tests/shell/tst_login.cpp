// The login: the check against userInfo on an embedded database, the five keys of server.dat
// and the dialog's reactions.

#include "../core/ModalTestHelper.h"
#include "ShellTestSupport.h"

#include "core/IniFileRM.h"
#include "shell/LoginCheck.h"
#include "shell/LoginForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace {

// Answers every message box while it lives: keeps the text and presses the given button.
class BoxAnswer
{
public:
    // The timer with interval 0 fires on each pass of the event loop, also inside the nested loop
    // of a message box. That is how a box is answered while the test itself is blocked in the call
    // that opened it. The object must therefore be created before that call and live until it
    // returns.
    explicit BoxAnswer(QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            texts << box->text();
            // A box without the wanted button is asked to close instead, so the test does not wait
            // for a click that cannot happen.
            if (QAbstractButton *answer = box->button(button))
                answer->click();
            else
                box->close();
        });
        timer_.start();
    }

    // One entry for each tick that found a box, in order. An empty list shows that no box was met.
    QStringList texts;

private:
    QTimer timer_;
};

} // namespace

// Some tests call CheckLogin directly, the others drive TLoginForm through its edits and buttons.
// The dialog's result() is the thread through them: 0 while the user may still try again, 1 after
// an accepted login, 2 after leaving. Every test has its own data folder, in which server.dat and
// the database files are looked for.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    // Gives each test a fresh folder, so a server.dat or database left by one test cannot change
    // the next. The two added users hold the same digest and differ only in its letter case, which
    // the check rows for amy and bob rely on.
    void init()
    {
        data = std::make_unique<TestDataFolder>();
        data->CreateDatabase({QStringLiteral("insert into userInfo (UserId, UserName, Password) values ('amy', 'Amy', "
                                             "'0cc175b9c0f1b6a831c399e269772661')"),  // "a"
                              QStringLiteral("insert into userInfo (UserId, UserName, Password) values ('bob', 'Bob', "
                                             "'0CC175B9C0F1B6A831C399E269772661')")});
    }
    void cleanup() { data.reset(); }

    void check_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // The outcome travels as an int, so the enum need not be known to Qt's meta-type system.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("acceptedId");
        // An empty accepted id means that check() compares only the outcome, as for the refused
        // logins.
        const auto row = [](const char *name, const QString &user, const QString &password, LoginOutcome outcome,
                            const QString &accepted = QString()) {
            QTest::newRow(name) << user << password << static_cast<int>(outcome) << accepted;
        };
        row("administrator", "admin", AdminPassword, LoginOutcome::Accepted, "admin");
        // The id is matched without regard to case, while the password and the stored digest are
        // matched exactly, as the rows for bob and for the upper-case password show.
        row("user id in capitals", "ADMIN", AdminPassword, LoginOutcome::Accepted, "admin");
        row("user id in mixed case", "Amy", "a", LoginOutcome::Accepted, "amy");
        // The same password as in the row for amy, but the stored digest has capital letters, so
        // it does not match.
        row("upper-case stored digest", "bob", "a", LoginOutcome::WrongPassword);
        row("wrong password", "admin", "secret", LoginOutcome::WrongPassword);
        row("password in other case", "admin", AdminPassword.toUpper(), LoginOutcome::WrongPassword);
        row("unknown user", "carol", "a", LoginOutcome::UnknownUser);
        // Pasted into the SQL text, this id would make the condition true for existing users. It
        // must be treated as a plain value, which no user has.
        row("quote in user id", "x' or '1'='1", "a", LoginOutcome::UnknownUser);
        row("empty user", "", "a", LoginOutcome::EmptyUser);
    }
    void check()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, outcome);
        QFETCH(QString, acceptedId);
        const LoginResult result = CheckLogin(ConnectionSettings::ReadDefault(), user, password, {});
        QCOMPARE(static_cast<int>(result.outcome), outcome);
        // The accepted id is the stored one, as the owner of what the user writes.
        if (!acceptedId.isEmpty())
            QCOMPARE(result.userId, acceptedId);
    }

    void noServerAndUnreachableServer()
    {
        ConnectionSettings settings;
        // A host of blanks counts as not set, so the answer comes before any connection is tried.
        settings.host = QStringLiteral("  ");
        QCOMPARE(CheckLogin(settings, "admin", AdminPassword, {}).Message(), QStringLiteral("数据库系统器还未设置"));
        // SQLite creates a missing file but not a missing folder, so this path cannot be opened.
        settings.host = QStringLiteral("sqlite:") + data->Path(QStringLiteral("missing/folder/x.db"));
        const LoginResult result = CheckLogin(settings, "admin", AdminPassword, {});
        QCOMPARE(result.outcome, LoginOutcome::ConnectionFailed);
        // Only the fixed beginning is compared, since the reason after it comes from the failed
        // connection.
        QVERIFY(result.Message().startsWith(QStringLiteral("数据库连接失败\r\n 原因：")));
    }

    void firstStartWithoutServerDat()
    {
        // The precondition of the test: with no file to read, the boxes below must show the
        // built-in defaults.
        QVERIFY(!QFile::exists(data->Path(QStringLiteral("server.dat"))));
        TLoginForm form;
        QCOMPARE(form.Edit3->text(), QStringLiteral("sqlite:PELMARK.db"));
        QCOMPARE(form.Edit4->text(), QStringLiteral("sa"));
        QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("PELMARK"));
        QVERIFY(form.Edit1->text().isEmpty());
        QVERIFY(!form.IsServerPanelOpen());
        QCOMPARE(form.height(), TLoginForm::CollapsedHeight);
    }

    void emptyHostOpensTheServerPanel()
    {
        // The key exists but is empty. That is not the same as a missing file, which gives the
        // default host and keeps the panel closed.
        TIniFileRM(data->Path(QStringLiteral("server.dat"))).WriteString("DataServer", "Host", QString());
        TLoginForm form;
        QVERIFY(form.IsServerPanelOpen());
        QCOMPARE(form.height(), TLoginForm::ExpandedHeight);
    }

    void failedLoginStillWritesServerDat()
    {
        TLoginForm form;
        form.Edit1->setText(QStringLiteral("admin"));
        form.Edit2->setText(QStringLiteral("wrong"));
        form.Edit4->setText(QStringLiteral("dbuser"));
        form.ComboBox1->setEditText(QStringLiteral("OFFICE"));
        QString message;
        // The handler has to be set before the click, because BitBtn1Click returns only after the
        // error box is closed.
        OnModal([&message](QWidget *box) {
            // Qt gives the text label of a QMessageBox this object name.
            message = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text();
            box->close();
        });
        form.BitBtn1Click();
        QCOMPARE(message, QStringLiteral("密码错误，请重新输入"));
        QVERIFY(form.Edit2->text().isEmpty());
        // Still 0: a wrong password neither accepts nor ends the dialog, it only empties the
        // password box.
        QCOMPARE(form.result(), 0);

        // The connection values are stored although the login was refused, so the next start
        // offers what was typed. The host was not touched and keeps its default.
        const LoginValues stored = LoginValues::Read(data->Path(QStringLiteral("server.dat")));
        QCOMPARE(stored.lastUser, QStringLiteral("admin"));
        QCOMPARE(stored.connection.host, QStringLiteral("sqlite:PELMARK.db"));
        QCOMPARE(stored.connection.user, QStringLiteral("dbuser"));
        QCOMPARE(stored.connection.databaseName, QStringLiteral("OFFICE"));

        TLoginForm next;
        QCOMPARE(next.Edit1->text(), QStringLiteral("admin"));
        QCOMPARE(next.Edit4->text(), QStringLiteral("dbuser"));
    }

    // A wrong password empties the password box; an unknown id empties the user box instead.
    void unknownUserEmptiesTheUserBox()
    {
        TLoginForm form;
        form.Edit1->setText(QStringLiteral("carol"));
        OnModal([](QWidget *box) { box->close(); });
        form.BitBtn1Click();
        QVERIFY(form.Edit1->text().isEmpty());
    }

    // The id typed in other letters logs in as the stored user, who owns what he writes.
    void acceptedLoginTakesTheStoredUserId()
    {
        TLoginForm form;
        form.Edit1->setText(QStringLiteral("ADMIN"));
        form.Edit2->setText(AdminPassword);
        form.BitBtn1Click();
        QCOMPARE(form.result(), 1);
        QCOMPARE(form.AcceptedUserId, QStringLiteral("admin"));
    }

    void cancelWritesNothing()
    {
        TLoginForm form;
        form.Edit1->setText(QStringLiteral("admin"));
        form.Edit3->setText(QStringLiteral("sqlite:other.db"));
        form.BitBtn2->click();
        // The dialog uses 2 for leaving, so that it differs from the 0 of a dialog not yet
        // decided. QDialog's own Rejected would be 0 too.
        QCOMPARE(form.result(), 2);
        QVERIFY(!QFile::exists(data->Path(QStringLiteral("server.dat"))));
        // Opening an SQLite file can create it, so a host that was only typed and then cancelled
        // must leave no file.
        QVERIFY(!QFile::exists(data->Path(QStringLiteral("other.db"))));
    }

    void newDatabaseLogsTheAdministratorIn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("accepted");
        QTest::newRow("admin") << QStringLiteral("admin") << QStringLiteral("admin");
        QTest::newRow("admin in capitals") << QStringLiteral("ADMIN") << QStringLiteral("admin");
        // The created database knows the administrator only under the stored id, so the login ends
        // as admin whatever name was typed: boss becomes admin.
        QTest::newRow("another name") << QStringLiteral("boss") << QStringLiteral("admin");
    }
    void newDatabaseLogsTheAdministratorIn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, accepted);
        // The environment of the machine that runs the test must not have a say in the new
        // password.
        qunsetenv(DatabaseConnection::AdminPasswordVariable);
        int asked = 0;
        // The callback supplies the new administrator's password in place of a dialog and counts
        // how often it is asked.
        TLoginForm form([&asked] {
            ++asked;
            return QStringLiteral("New-pass1");
        });
        form.Edit3->setText(QStringLiteral("sqlite:new.db"));
        QVERIFY(form.IsNewDatabaseHintShown());
        form.Edit1->setText(typed);
        // Differs from the callback's answer on purpose: the login must go on with the new
        // password, not with what stood in the box before.
        form.Edit2->setText(QStringLiteral("typed before"));
        BoxAnswer boxes;
        form.BitBtn1Click();
        // Typing the password twice was the check: no third time.
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(asked, 1);
        QCOMPARE(form.result(), 1);
        QCOMPARE(form.AcceptedUserId, accepted);
        QCOMPARE(form.Edit1->text(), accepted);

        ConnectionSettings created;
        created.host = QStringLiteral("sqlite:new.db");
        // A separate login proves that the new password was stored in the file and not just
        // accepted by the form.
        QCOMPARE(CheckLogin(created, "admin", "New-pass1", {}).outcome, LoginOutcome::Accepted);
        TLoginForm next;
        next.Edit3->setText(created.host);
        QVERIFY(!next.IsNewDatabaseHintShown());
    }

    void escapeAsksBeforeEndingTheProgram()
    {
        TLoginForm form;
        form.show();
        {
            // Each BoxAnswer has its own block. Were the first still alive at the second key
            // press, it could answer No before the other answers Yes.
            BoxAnswer no(QMessageBox::No);
            QTest::keyClick(&form, Qt::Key_Escape);
            QCOMPARE(no.texts.size(), 1);
            QVERIFY(no.texts.first().startsWith(QStringLiteral("确定要退出")));
        }
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), 0);
        {
            BoxAnswer yes(QMessageBox::Yes);
            QTest::keyClick(&form, Qt::Key_Escape);
            QCOMPARE(yes.texts.size(), 1);
        }
        // Yes closes the dialog with 2, the same result as the cancel button, and again nothing is
        // written to server.dat.
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), 2);
        QVERIFY(!QFile::exists(data->Path(QStringLiteral("server.dat"))));
    }

    void embeddedDatabaseList()
    {
        // An empty file is enough for the list. The temporary QFile closes at the end of the
        // statement, before the folder is read.
        QFile(data->Path(QStringLiteral("BRANCH.db"))).open(QIODevice::WriteOnly);
        QString error;
        ConnectionSettings settings;
        settings.host = ConnectionSettings::DefaultEmbeddedHost;
        QCOMPARE(DatabaseNames(settings, &error), QStringList({"BRANCH.db", "PELMARK.db"}));
        QVERIFY(error.isEmpty());
    }

    void connectionTest()
    {
        QString error;
        QVERIFY(TestConnection(ConnectionSettings::ReadDefault(), &error));
        ConnectionSettings missing;
        missing.host = QStringLiteral("sqlite:nothing.db");
        QVERIFY(!TestConnection(missing, &error));
        // Testing a connection must not create the database it looks for; otherwise a mistyped
        // name would pass the next test.
        QVERIFY(!QFile::exists(data->Path(QStringLiteral("nothing.db"))));
    }

private:
    std::unique_ptr<TestDataFolder> data;
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
