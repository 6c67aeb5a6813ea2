// The personalised SMS window: a sheet to a generated list, row deletion and a send run.

#include "ExcelFixtures.h"
#include "FakeSmsGateway.h"
#include "NetCommonTestSupport.h"
#include "messaging/SpSmsCreateForm.h"
#include "messaging/SpSmsSendLoop.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

namespace {

class AcceptingGateway : public FakeSmsGateway
{
public:
    int SendSmsBatch(QStringList &list, const QString &, quint32 &clientSeq, const QString &, bool) override
    {
        numbers << list;
        clientSeq = 7;
        return 0;
    }
    QStringList numbers;
};

} // namespace

class TestSpSmsCreateForm : public QObject
{
    Q_OBJECT
private slots:
    void sheetToListToSend();
    void deleteRowMovesTheLastRowIntoPlace();
    void contactsSourceOffersContactLabels();
};

void TestSpSmsCreateForm::sheetToListToSend()
{
    NetCommonWorld world;
    QVERIFY(world.IsReady());
    QTemporaryDir folder;
    QList<QStringList> rows{{QStringLiteral("姓名"), QStringLiteral("手机号码"), QStringLiteral("号码")}};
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
    QCOMPARE(messages, QStringList{QStringLiteral("短信内容为空，无法生成")});
    form.InsertFieldClick(QStringLiteral("姓名"));
    form.RichEdit1->insertPlainText(QStringLiteral("您好"));
    QCOMPARE(form.RichEdit1->toPlainText(), QStringLiteral("<%姓名%>您好"));
    form.Button2Click();
    QCOMPARE(form.Notebook1->currentIndex(), 1);
    QCOMPARE(form.StringGrid1->rowCount(), 7);
    QCOMPARE(form.Label9->text(), QStringLiteral("共有7条信息"));
    QCOMPARE(form.StringGrid1->item(0, 1)->text(), QStringLiteral("客户3您好"));

    form.SendMessages();
    QCOMPARE(gateway.numbers.size(), 7);
    QCOMPARE(messages.last(), QStringLiteral("短信发送完成"));
    QVERIFY(form.StringGrid1->item(0, 0)->text().isEmpty());

    form.Button3Click();
    QCOMPARE(form.Notebook1->currentIndex(), 0);
    QCOMPARE(form.StringGrid1->rowCount(), 1);
}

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
    world.common->ExecSql(QStringLiteral("insert into addrbook (姓名,移动电话1,userid,选择) values ('甲','13800000001','bob',1),"
                                         "('乙','13800000002','bob',0)"));
    AcceptingGateway gateway;
    TSpSMSCreate form(nullptr, &gateway);
    form.PrepareForContacts(QStringLiteral(" where 1=1 "));
    QCOMPARE(form.SourceKind, QStringLiteral("地址簿"));
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("移动电话1"));
    QCOMPARE(form.ComboBox2->findText(QStringLiteral("userid")), -1);
    QCOMPARE(form.ComboBox2->findText(QStringLiteral("分组编号")), -1);
    form.RichEdit1->setPlainText(QStringLiteral("<%姓名%>"));
    form.Button2Click();
    QCOMPARE(form.StringGrid1->rowCount(), 1);
    QCOMPARE(form.StringGrid1->item(0, 1)->text(), QStringLiteral("甲"));
}

QTEST_MAIN(TestSpSmsCreateForm)
#include "tst_spsmscreateform.moc"
