// The mail settings window and the mailbox dialog on the embedded database.

#include "core/MessageBoxes.h"
#include "core/ProtectedValue.h"
#include "email/EMailBoxSetFrm.h"
#include "email/EMailSetFrm.h"
#include "email/MailSettingsRules.h"
#include "email/MailboxListModel.h"
#include "tests/core/EmbeddedCommon.h"
#include "tests/core/ModalTestHelper.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// Presses OK on the message box that is about to open and keeps its text.
void AcknowledgeMessage(QString *text)
{
    // Call this before the action that opens the box, because a modal box holds up its caller
    // until it is closed. The string behind text is written while that action runs, so it has to
    // outlive the action.
    OnModal([text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // A modal of another type ends the lambda here, before the null pointer could be used.
        QVERIFY(box);
        *text = box->text();
        box->accept();
    });
}

} // namespace

// Qt Test runs init and cleanup around each test and around each data row, so a row stored by one
// case is not seen by the next. The rows that the tests insert themselves belong to user bob, and
// the settings are read back under that name too.
class TestMailSettings : public QObject
{
    Q_OBJECT

private:
    // The windows and MailSettings objects get a reference into this database, so they are locals
    // of the test and are gone before cleanup drops it.
    std::unique_ptr<EmbeddedCommon> db;

    // Gives one string per row of bob, its columns joined by '|', so comparing with a one-element
    // list also proves that there is exactly one row. The coalesce is needed because joining a
    // NULL sender would make the whole string NULL; without a sender the default row reads
    // "|20|0|0".
    QStringList SettingsRow()
    {
        return db->Column(QStringLiteral("select coalesce(Sender,'') || '|' || SendMaxCount || '|' || SendInterval || '|' "
                                         "|| BCCSend from EMailSet where UserId='bob'"));
    }

private slots:
    void init() { db = std::make_unique<EmbeddedCommon>(); }
    void cleanup() { db.reset(); }

    void openingCreatesTheDefaultRow()
    {
        {
            // The inner block destroys the window before the row is read, so the check sees what
            // is left in the database after closing.
            TEMailSetFrm window(nullptr, *db->common);
            QCOMPARE(window.Edit2->text(), QStringLiteral("20"));
            QCOMPARE(window.Edit3->text(), QStringLiteral("0"));
            window.reject();
        }
        QCOMPARE(SettingsRow(), QStringList({QStringLiteral("|20|0|0")}));
    }

    void closingStoresTheBoxes_data()
    {
        QTest::addColumn<QString>("maxCount");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("stored");
        QTest::newRow("typed values") << QStringLiteral("50") << QStringLiteral("6000") << QStringLiteral("王经理|50|6000|1");
        // The two fields fall back differently: an empty count becomes 20, while an interval that
        // is no number becomes 0.
        QTest::newRow("empty count is 20") << QString() << QStringLiteral("5") << QStringLiteral("王经理|20|5|1");
        QTest::newRow("no number interval is 0") << QStringLiteral("3") << QStringLiteral("x") << QStringLiteral("王经理|3|0|1");
        // A batch of no recipients would divide the run by zero.
        QTest::newRow("count 0 is 1") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("王经理|1|0|1");
    }
    // setText does not emit editingFinished, so the field checks stay out of this test and values
    // such as "x" or a count of 0 reach the storing step as typed.
    void closingStoresTheBoxes()
    {
        QFETCH(QString, maxCount);
        QFETCH(QString, interval);
        QFETCH(QString, stored);
        {
            TEMailSetFrm window(nullptr, *db->common);
            window.Edit1->setText(QStringLiteral("王经理"));
            window.Edit2->setText(maxCount);
            window.Edit3->setText(interval);
            window.CheckBox1->setChecked(true);
            // Closing by reject stores the boxes as well; no OK is needed. For the first row this
            // gives "王经理|50|6000|1", the last 1 being the ticked CheckBox1.
            window.reject();
        }
        QCOMPARE(SettingsRow(), QStringList({stored}));
    }

    // The rows sit on the limits: an interval may be 0 to 6000 and a count must be at least 1, so
    // 0 is accepted or refused depending on the field.
    void numberFieldsRefuseWhatTheyCannotHold_data()
    {
        QTest::addColumn<bool>("countField");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("interval empty") << false << QString() << true;
        QTest::newRow("interval 6001") << false << QStringLiteral("6001") << true;
        QTest::newRow("interval 6000") << false << QStringLiteral("6000") << false;
        QTest::newRow("interval 0") << false << QStringLiteral("0") << false;
        QTest::newRow("count 0") << true << QStringLiteral("0") << true;
        QTest::newRow("count 1") << true << QStringLiteral("1") << false;
    }
    void numberFieldsRefuseWhatTheyCannotHold()
    {
        QFETCH(bool, countField);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        TEMailSetFrm window(nullptr, *db->common);
        QLineEdit *edit = countField ? window.Edit2 : window.Edit3;
        edit->setText(text);
        QString shown;
        // An accepted value opens no box, so nothing is set up to close one and shown stays empty,
        // as the comparison at the end expects.
        if (refused)
            AcknowledgeMessage(&shown);
        // Emitted by hand because setText does not do it; this stands for the user leaving the
        // field.
        emit edit->editingFinished();
        QCOMPARE(shown, refused ? MailSettingsRules::InvalidNumberText : QString());
    }

    void newMailboxTakesThePop3AccountForSmtp()
    {
        TEMailSetFrm window(nullptr, *db->common);
        // Runs while the click on the window's Button1 below waits for the dialog, so it has to be
        // set up first. It fills in the dialog and presses the dialog's own Button1.
        OnModal([](QWidget *modal) {
            auto *dialog = qobject_cast<TEMailBoxSetFrm *>(modal);
            QVERIFY(dialog);
            QVERIFY(dialog->CheckBox2->isChecked() && dialog->CheckBox3->isChecked());
            // The SMTP account cannot be typed while both boxes are ticked; the "me" expected in
            // SMTP_User below comes from the POP3 account.
            QVERIFY(!dialog->SMTP_User->isEnabled());
            dialog->Edit1->setText(QStringLiteral("me@example.cn"));
            dialog->ReplyAddr->setText(QStringLiteral("me@example.cn"));
            dialog->SMTP_Addr->setText(QStringLiteral("smtp.example.cn"));
            dialog->POP3_Addr->setText(QStringLiteral("pop.example.cn"));
            dialog->POP3_User->setText(QStringLiteral("me"));
            dialog->POP3_Pwd->setText(QStringLiteral("口令123"));
            dialog->Button1->click();
        });
        window.Button1->click();
        // The ports 25 and 110 and the enabled flag were not touched in the dialog, so they are
        // the defaults of a new mailbox.
        QCOMPARE(db->Column(QStringLiteral("select SMTP_User || '|' || SMTP_Port || '|' || POP3_Port || '|' || Enabled "
                                           "from EMailBoxSet where UserId='bob'")),
                 QStringList({QStringLiteral("me|25|110|1")}));
        // Kept protected, never in clear.
        const QStringList passwords = db->Column(QStringLiteral("select SMTP_Pwd from EMailBoxSet"));
        QVERIFY(passwords.first() != QStringLiteral("口令123"));
        QCOMPARE(ProtectedValue::Reveal(passwords.first()), QStringLiteral("口令123"));
        // Mailboxes gives the password in clear again, so callers do not reveal it themselves.
        QCOMPARE(MailSettings(*db->common).Mailboxes().first().pop3Password, QStringLiteral("口令123"));
        // The list of the open window shows the new mailbox without being reopened.
        QCOMPARE(window.DBGridEh1->model()->rowCount(), 1);
    }

    void mailboxWithoutAuthenticationReopensUnchecked()
    {
        MailSettingsRules::MailboxDialogFields fields = MailSettingsRules::NewMailboxFields();
        fields.authenticate = false;
        fields.smtpUser = QStringLiteral("ignored");
        // Filled so that there is a POP3 account that could be copied; without authentication
        // neither it nor the typed "ignored" may end up in the SMTP account.
        fields.pop3User = QStringLiteral("me");
        MailboxRow row;
        MailSettingsRules::StoreMailbox(fields, row);
        QCOMPARE(row.smtpUser, QString());
        QCOMPARE(row.smtpPassword, QString());
        QVERIFY(!MailSettingsRules::FieldsOf(row).authenticate);
    }

    void okRequiresEveryServerField()
    {
        TEMailBoxSetFrm dialog(nullptr);
        dialog.SetFields(MailSettingsRules::NewMailboxFields());
        dialog.Edit1->setText(QStringLiteral("me@example.cn"));
        // Two spaces count as empty. The address above is filled so that the check gets as far as
        // the reply address.
        dialog.ReplyAddr->setText(QStringLiteral("  "));
        QString shown;
        AcknowledgeMessage(&shown);
        dialog.Button1->click();
        QCOMPARE(shown, QStringLiteral("回复地址不能为空"));
        // A dialog that was never closed also reports Rejected, so this shows that OK did not
        // accept it.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // A line break in an address or account would end the server command it stands in.
    void okRefusesControlCharacters_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("shown");
        QTest::newRow("address") << 0 << QStringLiteral("电子邮件地址含有换行等控制字符，请重新输入");
        QTest::newRow("reply address") << 1 << QStringLiteral("回复地址含有换行等控制字符，请重新输入");
        QTest::newRow("smtp server") << 2 << QStringLiteral("SMTP服务器地址含有换行等控制字符，请重新输入");
        QTest::newRow("pop3 account") << 3 << QStringLiteral("POP3邮箱帐号含有换行等控制字符，请重新输入");
    }
    void okRefusesControlCharacters()
    {
        QFETCH(int, field);
        QFETCH(QString, shown);
        TEMailBoxSetFrm dialog(nullptr);
        dialog.SetFields(MailSettingsRules::NewMailboxFields());
        // The order must match the field numbers in the data rows: 0 is the address, 3 the POP3
        // account.
        QLineEdit *const edits[] = {dialog.Edit1, dialog.ReplyAddr, dialog.SMTP_Addr, dialog.POP3_User};
        dialog.Edit1->setText(QStringLiteral("me@example.cn"));
        dialog.ReplyAddr->setText(QStringLiteral("me@example.cn"));
        dialog.SMTP_Addr->setText(QStringLiteral("smtp.example.cn"));
        dialog.POP3_Addr->setText(QStringLiteral("pop.example.cn"));
        dialog.POP3_User->setText(QStringLiteral("me"));
        // The break is added to an otherwise valid value, and the other fields are valid too, so
        // the message can only concern the chosen field.
        edits[field]->setText(edits[field]->text() + QStringLiteral("\r\nRCPT TO:<x@example.cn>"));
        QString message;
        AcknowledgeMessage(&message);
        dialog.Button1->click();
        QCOMPARE(message, shown);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // The user's answers stay with the mailbox; saving it from its dialog asks about clear
    // passwords again, and a server's certificate stays trusted only while its address does.
    void serverTrustIsKeptWithTheMailbox_data()
    {
        QTest::addColumn<QString>("smtpAddr");
        QTest::addColumn<QString>("smtpCertificate");
        QTest::newRow("same servers") << QStringLiteral("smtp.example.cn") << QStringLiteral("aa11");
        QTest::newRow("other smtp server") << QStringLiteral("smtp2.example.cn") << QString();
    }
    void serverTrustIsKeptWithTheMailbox()
    {
        QFETCH(QString, smtpAddr);
        QFETCH(QString, smtpCertificate);
        MailSettings settings(*db->common);
        MailboxRow row;
        row.email = QStringLiteral("me@example.cn");
        row.smtpAddr = QStringLiteral("smtp.example.cn");
        row.pop3Addr = QStringLiteral("pop.example.cn");
        row.id = settings.AddMailbox(row);
        settings.SaveTrust(row.id, MailServerKind::Smtp, ServerTrust{true, QStringLiteral("aa11")});
        // A stored false is an answer as well and must come back as false, not as nullopt, which
        // stands for no answer yet.
        settings.SaveTrust(row.id, MailServerKind::Pop3, ServerTrust{false, QStringLiteral("bb22")});
        MailboxRow stored = settings.Mailboxes().first();
        QCOMPARE(stored.smtpTrust.plainLogin, std::optional<bool>(true));
        QCOMPARE(stored.smtpTrust.certificateSha256, QStringLiteral("aa11"));
        QCOMPARE(stored.pop3Trust.plainLogin, std::optional<bool>(false));
        QCOMPARE(stored.pop3Trust.certificateSha256, QStringLiteral("bb22"));

        stored.smtpAddr = smtpAddr;
        // Updating clears both plainLogin answers even when no address changed. The certificates
        // are judged per server: with smtp2.example.cn the SMTP one, aa11, is dropped, while bb22
        // stays because the POP3 address is the same.
        settings.UpdateMailbox(stored);
        const MailboxRow updated = settings.Mailboxes().first();
        QCOMPARE(updated.smtpTrust.plainLogin, std::nullopt);
        QCOMPARE(updated.pop3Trust.plainLogin, std::nullopt);
        QCOMPARE(updated.smtpTrust.certificateSha256, smtpCertificate);
        QCOMPARE(updated.pop3Trust.certificateSha256, QStringLiteral("bb22"));
    }

    void enabledBoxOfARowWithoutAddressDoesNotToggle()
    {
        // This row without an address is inserted first and is row 0 of the model; the one with an
        // address is row 1.
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, Enabled, UserId) values ('', 1, 'bob')"));
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, Enabled, UserId) values ('me@example.cn', 1, 'bob')"));
        TEMailSetFrm window(nullptr, *db->common);
        QAbstractItemModel *model = window.DBGridEh1->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("邮箱地址"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("是否启用"));
        QVERIFY(!model->setData(model->index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(model->setData(model->index(1, 1), Qt::Unchecked, Qt::CheckStateRole));
        // The tick is written to the database at once, while the window is still open, and the
        // refused row keeps its 1.
        QCOMPARE(db->Column(QStringLiteral("select Enabled from EMailBoxSet order by ID")),
                 QStringList({QStringLiteral("1"), QStringLiteral("0")}));
        // The column shows its state by the check box alone, so there is no text beside it.
        QCOMPARE(model->data(model->index(1, 1), Qt::DisplayRole), QVariant());
    }

    void deleteAsksFirst()
    {
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, UserId) values ('me@example.cn', 'bob')"));
        TEMailSetFrm window(nullptr, *db->common);
        OnModal([](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("是否确定要删除该邮箱？"));
            // The Yes button itself is clicked because accept() would close the box without naming
            // a button as the answer.
            box->button(QMessageBox::Yes)->click();
        });
        // Returns only after the question is answered, so the count below already reflects the
        // deletion.
        window.Button2->click();
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EMailBoxSet")), QStringList({QStringLiteral("0")}));
    }
};

// QTEST_MAIN creates the QApplication that the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMailSettings)
#include "tst_mailsettings.moc"
