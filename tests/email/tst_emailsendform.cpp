// The mail composer window on the embedded database.

#include "core/ProtectedValue.h"
#include "email/EmailSendForm.h"
#include "email/HtmlDocument.h"
#include "email/KSEditX.h"
#include "AcceptMessage.h"
#include "LoopbackServer.h"
#include "tests/core/EmbeddedCommon.h"
#include "tests/core/GridExercise.h"
#include "tests/core/ModalTestHelper.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QAbstractButton>
#include <QtTest>

class TestEmailSendForm : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EmbeddedCommon> db;

    void Queue(const QString &name, const QString &address)
    {
        db->Run(QStringLiteral("insert into EmailSendQueue (姓名, Email, 单位, UserId) values (?, ?, '甲公司', 'bob')"),
                {name, address});
    }

private slots:
    void init()
    {
        db = std::make_unique<EmbeddedCommon>();
        Common = db->common.get();
    }
    void cleanup()
    {
        Common = nullptr;
        db.reset();
    }

    void recipientGrid()
    {
        Queue(QStringLiteral("张三"), QStringLiteral("z@example.cn"));
        Queue(QStringLiteral("李四"), QStringLiteral("l@example.cn"));
        TEmailSendForm form(nullptr, *db->common);
        form.show();
        QCOMPARE(form.DBGridEh1->model()->columnCount(), 4);
        QCOMPARE(form.DBGridEh1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("发送"));
        QCOMPARE(form.DBGridEh1->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Email"));
        QCOMPARE(form.DBGridEh1->model()->data(form.DBGridEh1->model()->index(0, 0), Qt::DisplayRole), QVariant());
        QCOMPARE(form.TotalLabel->text(), QStringLiteral("共2条"));
        QCOMPARE(form.SelectedLabel->text(), QStringLiteral("2条"));
        GridExerciseOptions options;
        options.reload = [&form] { form.ReloadQueue(); };
        ExerciseGrid(*form.DBGridEh1, options);
        form.ReloadQueue();
        QCOMPARE(form.TotalLabel->text(), QStringLiteral("共2条"));
    }

    void typedAddressesAndCounts()
    {
        TEmailSendForm form(nullptr, *db->common);
        QStringList messages;
        MessageCollector collector(&messages);
        QCOMPARE(form.LoadAddresses(QStringLiteral("a@example.cn, 坏地址"), true, false), 1);
        QCOMPARE(messages, QStringList({QStringLiteral("坏地址\r\n无效的邮箱地址")}));
        QCOMPARE(form.CheckListBox1->count(), 1);
        QCOMPARE(form.SelectedLabel->text(), QStringLiteral("1条"));
        form.CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(form.SelectedLabel->text(), QStringLiteral("0条"));
    }

    // The placeholders of a personalised mail are offered only while it is personalised.
    void personalisedSwitchesTheVariables()
    {
        TEmailSendForm form(nullptr, *db->common);
        QVERIFY(!form.InsertVariableButton->isEnabled());
        form.PersonalisedAction->setChecked(true);
        QVERIFY(form.InsertVariableButton->isEnabled());
        form.PersonalisedAction->setChecked(false);
        QVERIFY(!form.InsertVariableButton->isEnabled());
    }

    void codeViewRoundTrip()
    {
        TEmailSendForm form(nullptr, *db->common);
        form.KSEditX1->SetDocumentHTML(QStringLiteral("<p>你好</p>"));
        form.PageControl1->setCurrentIndex(1);
        QVERIFY(form.RichEdit1->toPlainText().contains(QStringLiteral("你好")));
        form.RichEdit1->setPlainText(QStringLiteral("<p>改过的<b>内容</b></p>"));
        form.PageControl1->setCurrentIndex(0);
        QCOMPARE(HtmlDocument::BodyInnerText(*form.KSEditX1->DOM()), QStringLiteral("改过的内容"));
    }

    void pendingSaveKeepsItsId()
    {
        Queue(QStringLiteral("张三"), QStringLiteral("z@example.cn"));
        TEmailSendForm form(nullptr, *db->common);
        form.Edit1->setText(QStringLiteral("待发的"));
        form.SaveButton->click();
        const qint64 id = form.LogId;
        QVERIFY(id > 0);
        QCOMPARE(db->Column(QStringLiteral("select Email from EmailSendLogAddr where 邮件编号=") + QString::number(id)),
                 QStringList({QStringLiteral("z@example.cn")}));
        TEmailSendForm again(nullptr, *db->common, id);
        again.KSEditX1->SetDocumentHTML(QStringLiteral("<p>正文</p>"));
        again.SaveButton->click();
        QCOMPARE(again.LogId, id);
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendLog")), QStringList({QStringLiteral("1")}));
    }

    void sendWithoutMailboxAsksForSettings()
    {
        Queue(QStringLiteral("张三"), QStringLiteral("z@example.cn"));
        TEmailSendForm form(nullptr, *db->common);
        QStringList messages;
        MessageCollector collector(&messages);
        form.Button1->click();
        QCOMPARE(messages.value(0), TEmailSendForm::NoMailboxText);
    }

    void sendsThroughALoopbackMailbox()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, ReplyEMail, SMTP_Addr, SMTP_Port, Enabled, UserId) "
                               "values ('me@example.cn', 'me@example.cn', '127.0.0.1', ?, 1, 'bob')"),
                {server.port});
        Queue(QStringLiteral("张三"), QStringLiteral("z@example.cn"));
        Queue(QStringLiteral("李四"), QStringLiteral("l@example.cn"));
        TEmailSendForm form(nullptr, *db->common);
        form.Edit1->setText(QStringLiteral("<%姓名%>您好"));
        form.PersonalisedAction->setChecked(true);
        form.KSEditX1->SetDocumentHTML(QStringLiteral("<p>新品上市</p>"));
        QStringList messages;
        MessageCollector collector(&messages);
        form.Button1->click();
        QCOMPARE(messages, QStringList({QStringLiteral("邮件发送成功")}));
        QCOMPARE(server.Received(), 2);
        QCOMPARE(form.StatusPanel2->text(), QStringLiteral("邮件发送成功"));
        QCOMPARE(form.TotalLabel->text(), QStringLiteral("共0条"));
        QCOMPARE(db->Column(QStringLiteral("select 标题 from EmailSendLog")), QStringList({QStringLiteral("<%姓名%>您好")}));
    }

    // A server without encryption: the user is asked before the password crosses in clear, his
    // word is kept with the mailbox, and the next run does not ask again.
    void clearLoginIsAskedOnceAndKept()
    {
        LoopbackServer server(PELMARK_TEST_SMTP_SERVER);
        QVERIFY(server.IsRunning());
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, ReplyEMail, SMTP_Addr, SMTP_Port, SMTP_User, SMTP_Pwd, "
                               "Enabled, UserId) values ('me@example.cn', 'me@example.cn', '127.0.0.1', ?, 'me', '', 1, 'bob')"),
                {server.port});
        for (int run = 1; run <= 2; ++run) {
            Queue(QStringLiteral("张三"), QStringLiteral("z%1@example.cn").arg(run));
            TEmailSendForm form(nullptr, *db->common);
            form.Edit1->setText(QStringLiteral("通知"));
            form.KSEditX1->SetDocumentHTML(QStringLiteral("<p>新品上市</p>"));
            QStringList messages;
            MessageCollector collector(&messages);
            form.Button1->click();
            QCOMPARE(messages.last(), QStringLiteral("邮件发送成功"));
            QCOMPARE(messages.size(), run == 1 ? 2 : 1);
            if (run == 1)
                QVERIFY(messages.first().contains(QStringLiteral("不提供加密连接")));
            QCOMPARE(server.Received(), run);
        }
        QCOMPARE(db->Column(QStringLiteral("select SMTP_PlainLogin from EMailBoxSet")), QStringList({QStringLiteral("1")}));
        QVERIFY(server.Envelope(2).value(QStringLiteral("authenticated")).toBool());
    }
};

QTEST_MAIN(TestEmailSendForm)
#include "tst_emailsendform.moc"
