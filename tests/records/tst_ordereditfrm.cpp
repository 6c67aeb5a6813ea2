/*
 * Drives the order editor without a user, against a database filled anew for each test. A test
 * opens a new or stored order, fills its boxes, calls a button's click method and then checks the
 * dialog result, the recorded messages and the stored rows. What is entered shows in the editor at
 * once, but reaches the tables orders and OrderFile only through a successful save. The editors
 * are locals built on the database's common object, so they are gone before cleanup drops it.
 */
#include "ProductTestDatabase.h"

#include "DialogFit.h"

#include "core/AttachedFilesView.h"
#include "records/OrderEditFrm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

// The order editor with its messages recorded.
class ScriptedOrderEditFrm : public TOrderEditFrm
{
public:
    using TOrderEditFrm::TOrderEditFrm;
    // In order of arrival; an empty list means that the editor had nothing to report.
    QStringList informed;

protected:
    void Inform(const QString &text) override { informed << text; }
};

// Qt Test runs the private slots as tests, with init and cleanup around each one and around each
// row of a _data slot.
class TestOrderEditFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductTestDatabase> db;
    // Lives as long as the test object, so a file made by AFile outlasts the single test.
    QTemporaryDir dir;

    // Writes the same small file at each call and gives back its path; the QFile closes on return,
    // so the content is on disk before the editor reads it.
    QString AFile()
    {
        const QString path = dir.filePath(QStringLiteral("合同.txt"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("contract");
        return path;
    }
    // Sets a box as a user would, by the field name under which the editor keeps it. Only line
    // edits and combo boxes are handled: for another kind of box, or an unknown field, nothing is
    // set and the test does not fail here.
    static void Type(TOrderEditFrm &editor, const QString &field, const QString &text)
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor.Editors.value(field)))
            edit->setText(text);
        else if (auto *box = qobject_cast<QComboBox *>(editor.Editors.value(field)))
            box->setCurrentText(text);
    }

private slots:
    void init()
    {
        db = std::make_unique<ProductTestDatabase>();
        db->Run(QStringLiteral("insert into addrbook (编号, 姓名) values (50, '张三')"));
        // Order A has no product and no files; tests that count rows start from this one order.
        db->Run(QStringLiteral("insert into orders (ID, OrderId, LinkManId, Amount, rDate, UserId) values "
                               "('A', 'D001', 50, 12.5, '2026-12-13 08:00:00', 'admin')"));
    }
    void cleanup() { db.reset(); }

    // Button3 saves the line and goes on with the next one of the same order, Button1 saves and
    // closes. Two lines of 0.1 and 0.2 must end up under one order number.
    void nextLineKeepsNumberAndCustomer()
    {
        ScriptedOrderEditFrm editor(*db->common);
        editor.NewOrder(50);
        QCOMPARE(editor.CustomerLabels.value(QStringLiteral("姓名"))->text(), QStringLiteral("张三"));
        const QString orderId = editor.Line().value(QStringLiteral("OrderId")).toString();
        QCOMPARE(orderId.size(), 12);
        editor.ProductBox->setCurrentIndex(1);
        Type(editor, QStringLiteral("Amount"), QStringLiteral("0.1"));
        Type(editor, QStringLiteral("payType"), QStringLiteral("货到付款"));
        // Taken before the click, because afterwards the editor's line already has the ID of the
        // next one.
        const QString firstId = editor.Line().value(QStringLiteral("ID")).toString();
        editor.Button3Click();
        QCOMPARE(editor.informed, QStringList{QStringLiteral("订单生成成功")});
        QVERIFY(editor.Line().value(QStringLiteral("ID")).toString() != firstId);
        QCOMPARE(editor.Line().value(QStringLiteral("LinkManId")).toLongLong(), 50);
        QCOMPARE(qobject_cast<QLineEdit *>(editor.Editors.value(QStringLiteral("OrderId")))->text(), orderId);
        // Number and customer carry over, while the product goes back to the first entry.
        QCOMPARE(editor.ProductBox->currentIndex(), 0);
        Type(editor, QStringLiteral("Amount"), QStringLiteral("0.2"));
        editor.Button1Click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // Sorted by amount, since the two lines share the number and have generated IDs.
        QCOMPARE(db->Column(QStringLiteral("select LinkManId || '|' || Amount from orders where OrderId='%1' order by Amount").arg(orderId)),
                 (QStringList{QStringLiteral("50|0.1"), QStringLiteral("50|0.2")}));
        QCOMPARE(db->Column(QStringLiteral("select payType from orders where ID='%1'").arg(firstId)),
                 QStringList{QStringLiteral("货到付款")});
    }

    void cancelDropsAddedFiles()
    {
        ScriptedOrderEditFrm editor(*db->common);
        QVERIFY(editor.EditOrder(QStringLiteral("A")));
        editor.FilesView->AddFiles({AFile()});
        // Adding a file only puts it into the editor; the count is checked before the cancel too,
        // to show that nothing was written early and then removed.
        QCOMPARE(db->Count(QStringLiteral("OrderFile")), 0);
        editor.Button2Click();
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(db->Count(QStringLiteral("OrderFile")), 0);
    }

    void okStoresTheFilesWithTheLine()
    {
        ScriptedOrderEditFrm editor(*db->common);
        editor.NewOrder(50);
        editor.FilesView->AddFiles({AFile()});
        // The files are looked up by this ID at the end, so it must stay the same through the
        // failed save and the second try.
        const QString id = editor.Line().value(QStringLiteral("ID")).toString();
        // A failed save leaves no orphan files behind.
        db->Run(QStringLiteral("create trigger no_orders before insert on orders begin select raise(abort, 'full'); end"));
        editor.Button1Click();
        QVERIFY(editor.informed.value(0).startsWith(QStringLiteral("保存失败，原因：")));
        QCOMPARE(db->Count(QStringLiteral("OrderFile")), 0);
        db->Run(QStringLiteral("drop trigger no_orders"));
        // The same editor is used again: the added file has to survive the failed save.
        editor.Button1Click();
        QCOMPARE(db->Column(QStringLiteral("select FileName from OrderFile where OrderId='%1'").arg(id)),
                 QStringList{QStringLiteral("合同.txt")});
    }

    void okWithoutChangesWritesNothing()
    {
        // The trigger turns an update of orders into an error, so an unneeded write would show up
        // as a message instead of passing unseen.
        db->Run(QStringLiteral("create trigger no_updates before update on orders begin select raise(abort, 'written'); end"));
        ScriptedOrderEditFrm editor(*db->common);
        QVERIFY(editor.EditOrder(QStringLiteral("A")));
        editor.Button1Click();
        QCOMPARE(editor.informed, QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }

    // On a 1366×768 screen every box and button can be clicked (选择客户 lay under a label), the
    // order time shows its year, and the sections carry their captions.
    void everyControlIsReachableOnASmallScreen()
    {
        ScriptedOrderEditFrm editor(*db->common);
        QVERIFY(editor.EditOrder(QStringLiteral("A")));
        const QStringList unreachable = UnreachableControls(editor, *editor.PageControl1);
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QStringLiteral("; "))));
        auto *time = qobject_cast<QLineEdit *>(editor.Editors.value(QStringLiteral("rDate")));
        QCOMPARE(time->text(), QStringLiteral("2026-12-13 08:00:00"));
        // The 8 pixels on top of the text's own width leave room for the frame and margins of the
        // box.
        QVERIFY(time->width() >= time->fontMetrics().horizontalAdvance(time->text()) + 8);
        QStringList groups;
        for (const QGroupBox *group : editor.findChildren<QGroupBox *>())
            groups << group->title();
        // Checks only that these captions occur; further group boxes do no harm.
        for (const char *caption : {"客户资料", "商品信息", "操作信息", "价格信息", "发票及快递", "积分信息", "发票状态"})
            QVERIFY2(groups.contains(QString::fromUtf8(caption)), caption);
        QCOMPARE(editor.FilesView->CaptionLabel->text(), QStringLiteral("点击鼠标右键增加附件"));
    }

    // 发货日期 is a date (no time); 发票状态 is a choice of two; a value the boxes cannot show,
    // a product no longer stored and a hand-over made meanwhile stay as stored.
    void okKeepsWhatWasNotChanged()
    {
        // 999 stands for the product that is no longer stored, so the product box can only show
        // its first entry.
        db->Run(QStringLiteral("update orders set SendDate='2026-12-17 00:00:00', InvoiceState='已开具', ProduceId=999 where ID='A'"));
        ScriptedOrderEditFrm editor(*db->common);
        QVERIFY(editor.EditOrder(QStringLiteral("A")));
        QVERIFY(qobject_cast<QDateEdit *>(editor.Editors.value(QStringLiteral("SendDate"))));
        QCOMPARE(EditorValueText(editor.Editors.value(QStringLiteral("SendDate"))), QStringLiteral("2026-12-17"));
        QCOMPARE(EditorValueText(editor.Editors.value(QStringLiteral("InvoiceState"))), QStringLiteral("已开具"));
        QCOMPARE(editor.Editors.value(QStringLiteral("InvoiceState"))->findChildren<QRadioButton *>().size(), 2);
        QCOMPARE(editor.ProductBox->currentIndex(), 0);
        // Written behind the open editor, which still has the owner it loaded. The save must not
        // put that one back.
        db->Run(QStringLiteral("update orders set UserId='bob' where ID='A'"));
        Type(editor, QStringLiteral("Receiver"), QStringLiteral("王五"));
        // The last radio button is 未开具, as the stored row below shows.
        editor.findChildren<QRadioButton *>().last()->setChecked(true);
        editor.Button1Click();
        QCOMPARE(editor.informed, QStringList());
        // In SQL one null makes the whole joined text null, so this also proves that none of the
        // six fields was emptied.
        QCOMPARE(db->Column(QStringLiteral("select Receiver||'|'||InvoiceState||'|'||ProduceId||'|'||UserId||'|'||SendDate||'|'||rDate "
                                           "from orders where ID='A'")),
                 QStringList{QStringLiteral("王五|未开具|999|bob|2026-12-17 00:00:00|2026-12-13 08:00:00")});
    }

    void orderNumberIsRequired()
    {
        ScriptedOrderEditFrm editor(*db->common);
        editor.NewOrder();
        Type(editor, QStringLiteral("OrderId"), QString());
        editor.Button1Click();
        QCOMPARE(editor.informed, QStringList{QStringLiteral("请输入订单编号")});
        // The one row is order A from init; the order without a number was not added.
        QCOMPARE(db->Count(QStringLiteral("orders")), 1);
    }

    // "选择客户" takes the picker's current contact, not the ticked ones; a cancelled or empty
    // picker keeps the customer (the empty one says so).
    void chooseCustomer_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QStringList>("informed");
        QTest::newRow("current contact") << true << qint64(62) << QStringLiteral("王五") << QStringLiteral("62") << QStringList();
        QTest::newRow("cancelled") << false << qint64(62) << QStringLiteral("张三") << QStringLiteral("50") << QStringList();
        // The picker is confirmed here, but 0 means that it has no current contact.
        QTest::newRow("empty picker") << true << qint64(0) << QStringLiteral("张三") << QStringLiteral("50")
                                      << QStringList{QStringLiteral("当前记录为空，无法操作")};
    }
    void chooseCustomer()
    {
        QFETCH(bool, ok);
        QFETCH(qint64, current);
        QFETCH(QString, name);
        QFETCH(QString, customer);
        // Has to exist before Button4Click, which gets its answer from it.
        ScriptedCustomerPicker picker(*db, ok, current);
        ScriptedOrderEditFrm editor(*db->common);
        QVERIFY(editor.EditOrder(QStringLiteral("A")));
        editor.Button4Click();
        QCOMPARE(editor.CustomerLabels.value(QStringLiteral("姓名"))->text(), name);
        // The label changes with the choice, the stored LinkManId only with this save.
        editor.Button1Click();
        QTEST(editor.informed, "informed");
        QCOMPARE(db->Column(QStringLiteral("select LinkManId from orders where ID='A'")), QStringList{customer});
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included below; without
// it the class has no meta-object and does not link.
QTEST_MAIN(TestOrderEditFrm)
#include "tst_ordereditfrm.moc"
