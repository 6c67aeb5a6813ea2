// The settings dialog over a save.dat of the test's own, with a service client that records
// what the dialog hands it.

#include "../core/ModalTestHelper.h"
#include "ShellTestSupport.h"

#include "core/IniFileRM.h"
#include "shell/OptionsForm.h"
#include "shell/OptionsService.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Drives TOptionsForm by filling its fields and clicking its buttons, then checks three outcomes:
// the message boxes gathered by ModalsDuring, the calls recorded by this service, and the values
// in save.dat. Stored settings must be written before the form is built, since the form shows them
// as soon as it exists. Marking a server and switching forwarding reach the service at once, while
// the other fields are written when Button1 confirms.
class RecordingService : public OptionsService
{
public:
    void SetServer(const QString &address, int port) override
    {
        servers << address + QLatin1Char(':') + QString::number(port);
    }
    int SetMOTransfer(const QString &number, bool on) override
    {
        // Recorded before the result is returned, so a refused transfer is listed as well.
        transfers << number + (on ? QStringLiteral(" on") : QStringLiteral(" off"));
        return transferResult;
    }
    QString ErrorText(int code) override { return QStringLiteral("错误") + QString::number(code); }
    void Apply(const OptionsModel &model) override { applied = model; }

    QStringList servers;
    QStringList transfers;
    int transferResult = 0;
    // Stays empty until Apply is called, which lets a test tell "not applied" from "applied with
    // defaults".
    std::optional<OptionsModel> applied;
};

// Gives one flag per row, so a single comparison shows both which server is marked and that no
// other one is.
QList<bool> Ticks(const QListWidget &list)
{
    QList<bool> ticks;
    for (int row = 0; row < list.count(); ++row)
        ticks << (list.item(row)->checkState() == Qt::Checked);
    return ticks;
}

} // namespace

class TestOptionsForm : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        data = std::make_unique<TestDataFolder>();
        saveDat = std::make_unique<TIniFileRM>(data->Path(QStringLiteral("save.dat")));
    }
    void cleanup()
    {
        // The file object goes before the folder that holds its file.
        saveDat.reset();
        data.reset();
    }

    void addingTheFirstServerMarksItAtOnce()
    {
        RecordingService service;
        TOptionsForm form(service, nullptr);
        QCOMPARE(form.ListBox1->count(), 0);
        QVERIFY(!form.Button6->isEnabled());
        form.Edit1->setText("sms.example.cn");
        form.Edit2->setText("8080");
        form.Button3->click();
        QCOMPARE(Ticks(*form.ListBox1), QList<bool>{true});
        QCOMPARE(service.servers, QStringList{"sms.example.cn:8080"});
        // Cancelling writes nothing.
        form.reject();
        // The fallback -1 can only come back when Count is absent; a written count would be 0 or
        // more.
        QCOMPARE(saveDat->ReadInteger("Server", "Count", -1), -1);
    }

    void aPortThatIsNoNumberIsRefusedBeforeTheMarkingChanges()
    {
        saveDat->WriteInteger("Server", "Count", 2);
        saveDat->WriteString("Server", "ServerIp0", "a.example.cn");
        saveDat->WriteInteger("Server", "ServerPort0", 80);
        saveDat->WriteString("Server", "ServerIp1", "b.example.cn");
        saveDat->WriteInteger("Server", "ServerPort1", 81);
        // ServerDefault is a zero-based row, so 1 marks b.example.cn and the list starts as false,
        // true.
        saveDat->WriteInteger("Server", "ServerDefault", 1);
        RecordingService service;
        TOptionsForm form(service, nullptr);
        QCOMPARE(Ticks(*form.ListBox1), (QList<bool>{false, true}));
        form.ListBox1->setCurrentRow(0);
        // The second character is the letter o, so the text is not a number.
        form.Edit2->setText("8o");
        const QStringList boxes = ModalsDuring([&form] { form.Button7->click(); });
        QCOMPARE(boxes, QStringList{"端口必需是数字，请重新输入"});
        // The refusal comes before any change: the old mark stands and the service has heard
        // nothing.
        QCOMPARE(Ticks(*form.ListBox1), (QList<bool>{false, true}));
        QVERIFY(service.servers.isEmpty());
        // Clicking the box of the item is refused the same way.
        ModalsDuring([&form] { form.ListBox1->item(0)->setCheckState(Qt::Checked); });
        QCOMPARE(Ticks(*form.ListBox1), (QList<bool>{false, true}));

        form.Edit2->setText("80");
        form.Button7->click();
        // Marking row 0 also clears row 1, as only one server may be marked. The single recorded
        // call shows that neither refused attempt reached the service.
        QCOMPARE(Ticks(*form.ListBox1), (QList<bool>{true, false}));
        QCOMPARE(service.servers, QStringList{"a.example.cn:80"});
    }

    void forwardingActsAtOnce()
    {
        RecordingService service;
        TOptionsForm form(service, nullptr);
        form.Edit6->setText("1380000abc");
        QCOMPARE(ModalsDuring([&form] { form.Button4->click(); }), QStringList{"手机号码无效，请重新输入"});
        // An invalid number is stopped in the form, before the service is asked.
        QVERIFY(service.transfers.isEmpty());

        form.Edit6->setText("13800000000");
        // A result other than 0 is a failure: its code goes through ErrorText into the message,
        // the button keeps its caption and DivertOpen stays unset.
        service.transferResult = -3;
        QCOMPARE(ModalsDuring([&form] { form.Button4->click(); }), QStringList{"呼叫转移设置失败，原因：错误-3"});
        QCOMPARE(form.Button4->text(), QStringLiteral("启用转移"));
        QVERIFY(!saveDat->ReadBool("SMS", "DivertOpen", false));

        service.transferResult = 0;
        QCOMPARE(ModalsDuring([&form] { form.Button4->click(); }), QStringList{"设置完成，短信呼叫转移已经启用"});
        QCOMPARE(form.Button4->text(), QStringLiteral("停止转移"));
        // While forwarding is on the number is locked, but the button must stay usable because it
        // is also the way to stop it.
        QVERIFY(!form.Edit6->isEnabled());
        QVERIFY(form.Button4->isEnabled());
        // Written at once: cancelling the dialog leaves forwarding on.
        form.reject();
        QVERIFY(saveDat->ReadBool("SMS", "DivertOpen", false));
        QCOMPARE(saveDat->ReadString("SMS", "DivertNum", ""), QStringLiteral("13800000000"));
        // Two entries, because the attempt that failed with -3 was recorded before the one that
        // succeeded.
        QCOMPARE(service.transfers, (QStringList{"13800000000 on", "13800000000 on"}));
    }

    void replyLongerThanSeventyCharactersIsCut()
    {
        RecordingService service;
        TOptionsForm form(service, nullptr);
        const QStringList boxes = ModalsDuring([&form] { form.Memo1->setPlainText(QString(71, QChar(0x6536))); });
        // Exactly one box is expected, so the form's own shortening of the text must not raise a
        // second one.
        QCOMPARE(boxes, QStringList{"短信内容不能超过70个字，超过的部分将被删除"});
        QCOMPARE(form.Memo1->toPlainText(), QString(70, QChar(0x6536)));
    }

    void confirmingWritesTheFileAndChangesTheRunningProgram()
    {
        RecordingService service;
        TOptionsForm form(service, nullptr);
        form.Edit4->setText("http://msg.example.cn");
        form.CheckBox4->setChecked(true);
        form.Edit8->setText("proxy");
        form.Edit7->setText("3128");
        form.CheckBox6->setChecked(true);
        // An emptied retry field is stored as 1, not as the 3 that a file without the key gives.
        form.Edit11->clear();
        form.Button1->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // Must come before the accesses below: QVERIFY leaves the test when Apply was not called,
        // and reading an empty optional is undefined.
        QVERIFY(service.applied);
        // The host is handed over only because the proxy is ticked, the host is not blank and the
        // port is a number.
        QCOMPARE(service.applied->ProxyToApply().host, QStringLiteral("proxy"));
        QVERIFY(service.applied->hideCallNotify);
        QCOMPARE(saveDat->ReadString("Server", "OnlineMsgURL", ""), QStringLiteral("http://msg.example.cn"));
        QCOMPARE(saveDat->ReadInteger("Server", "ErrReSendTimes", 0), 1);
        QVERIFY(saveDat->ReadBool("HTTP", "UseProxy", false));
    }

private:
    std::unique_ptr<TestDataFolder> data;
    std::unique_ptr<TIniFileRM> saveDat;
};

QTEST_MAIN(TestOptionsForm)
#include "tst_optionsform.moc"
