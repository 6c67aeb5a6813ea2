/*
 * Drives the work-order editor against a database made anew for each test and checks what its
 * boxes show and what a save leaves behind. init stores one order, ID 7, which most tests open
 * with EditWork; the others start from NewWork. A test then changes boxes by setters, simulated
 * keys or clicks, and ends with Button1Click for OK or Button2Click for cancel. Results are read
 * back by SQL and from the messages that ScriptedWorkEditFrm collects. Aborting triggers make a
 * write fail, or prove that no write was tried.
 */
#include "ProductTestDatabase.h"

#include "DialogFit.h"

#include "core/AttachedFilesView.h"
#include "records/RecordEditors.h"
#include "records/WorkEditFrm.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

// The work-order editor with its messages recorded.
class ScriptedWorkEditFrm : public TWorkEditFrm
{
public:
    using TWorkEditFrm::TWorkEditFrm;
    // Kept in the order given; comparing it with an empty list proves that a save raised no
    // message.
    QStringList informed;

protected:
    // Returns at once without calling the base, so a test runs on with nobody there to answer a
    // message.
    void Inform(const QString &text) override { informed << text; }
};

class TestWorkEditFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductTestDatabase> db;
    // Lasts as long as the test object, unlike db, which is renewed for each test and each data
    // row; the files therefore have different names.
    QTemporaryDir dir;

    // Writes a one-byte file and returns its full path. The QFile is local, so it is closed and
    // its byte flushed before the caller uses the path.
    QString AFile(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
        return path;
    }
    // Editors is keyed by column name. The result is null for an unknown name or an editor that is
    // not a QDateEdit, so pass date columns only.
    static QDateEdit *DateBox(TWorkEditFrm &editor, const QString &name)
    {
        return qobject_cast<QDateEdit *>(editor.Editors.value(name));
    }

private slots:
    void init()
    {
        db = std::make_unique<ProductTestDatabase>();
        // The two reminder flags differ on purpose: NULL was never set, 0 was cleared.
        // reminderFlagsFollowTheirRule needs both states, and emptyDateCalendarOpensOnToday needs
        // 报价时间 left without a value.
        db->Run(QStringLiteral("insert into workList (ID, WorkId, 回访时间_提醒, 签单时间_提醒, UserId) values "
                               "(7, 'W7', NULL, 0, 'admin')"));
    }
    // The editors are locals of the test functions, so they are gone before their database is.
    void cleanup() { db.reset(); }

    // The files of a new order are stored after it, under its new ID, in its transaction.
    void newOrderFilesTakeItsId()
    {
        ScriptedWorkEditFrm editor(*db->common);
        editor.NewWork();
        editor.FilesView->AddFiles({AFile(QStringLiteral("a.txt")), AFile(QStringLiteral("b.txt"))});
        // Makes the insert of the order itself fail, so the first OK must report it and leave no
        // file row behind.
        db->Run(QStringLiteral("create trigger no_work before insert on workList begin select raise(abort, 'full'); end"));
        editor.Button1Click();
        QVERIFY(editor.informed.value(0).startsWith(QStringLiteral("保存失败，原因：")));
        QCOMPARE(db->Count(QStringLiteral("WorkFile")), 0);
        db->Run(QStringLiteral("drop trigger no_work"));
        // The same editor saves again: a failed save must keep the two added files pending, or the
        // count below would not reach 2.
        editor.Button1Click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // Leaves out the order from init, so the remaining ID is the new one. The distinct query
        // then yields a single value only if both files carry it.
        const QString id = db->Column(QStringLiteral("select ID from workList where ID <> 7")).value(0);
        QVERIFY(!id.isEmpty());
        QCOMPARE(db->Column(QStringLiteral("select distinct WorkId from WorkFile")), QStringList{id});
        QCOMPARE(db->Count(QStringLiteral("WorkFile")), 2);
    }

    // Order 7 already has an ID that files could be stored under, yet a file added before
    // cancelling must not remain in the database.
    void cancelDropsFiles()
    {
        ScriptedWorkEditFrm editor(*db->common);
        QVERIFY(editor.EditWork(7));
        editor.FilesView->AddFiles({AFile(QStringLiteral("c.txt"))});
        editor.Button2Click();
        QCOMPARE(db->Count(QStringLiteral("WorkFile")), 0);
    }

    void okWithoutChangesWritesNothing()
    {
        // Even an update that writes the same values back would fire this trigger and end in a
        // message, so an empty list shows that no row was updated.
        db->Run(QStringLiteral("create trigger no_updates before update on workList begin select raise(abort, 'written'); end"));
        ScriptedWorkEditFrm editor(*db->common);
        QVERIFY(editor.EditWork(7));
        editor.Button1Click();
        QCOMPARE(editor.informed, QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }

    // On a 1366×768 screen every box and button can be reached (the sales page scrolls), and the
    // page shows 生成日期, 商品编号, 商品条码 and the group captions.
    void everyControlIsReachableOnASmallScreen()
    {
        // Code and barcode are set only in Produce; the order receives just ProduceId 5, so the
        // two product labels depend on the lookup.
        db->Run(QStringLiteral("insert into Produce (ID, PdName, PdCD, Barcode) values (5, '打印机', 'P-5', '690123')"));
        db->Run(QStringLiteral("update workList set ProduceId=5, CreateDate='2026-12-01 09:30:00' where ID=7"));
        ScriptedWorkEditFrm editor(*db->common);
        QVERIFY(editor.EditWork(7));
        const QStringList unreachable = UnreachableControls(editor, *editor.PageControl1);
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QStringLiteral("; "))));
        QVERIFY(editor.height() <= SmallScreen.height());
        QCOMPARE(EditorValueText(editor.Editors.value(QStringLiteral("CreateDate"))), QStringLiteral("2026-12-01 09:30:00"));
        QCOMPARE(editor.ProductCode->text(), QStringLiteral("P-5"));
        QCOMPARE(editor.ProductBarcode->text(), QStringLiteral("690123"));
        QStringList groups;
        for (const QGroupBox *group : editor.findChildren<QGroupBox *>())
            groups << group->title();
        // Only the presence of these captions is checked; further groups do not fail the test.
        for (const char *caption : {"客户资料", "商品信息", "报价管理", "销售信息", "服务方式:"})
            QVERIFY2(groups.contains(QString::fromUtf8(caption)), caption);
        QCOMPARE(editor.FilesView->CaptionLabel->text(), QStringLiteral("点击鼠标右键增加附件"));
    }

    // The price takes digits only, at most 10; the memos stop at their columns' widths.
    void boxesTakeWhatTheirColumnsHold()
    {
        ScriptedWorkEditFrm editor(*db->common);
        editor.NewWork();
        auto *price = qobject_cast<QLineEdit *>(editor.Editors.value(QStringLiteral("呈报价格")));
        // Typed key by key, because setText would bypass a validator. The letters a and b are
        // dropped and the point stays, which gives 12.5.
        QTest::keyClicks(price, QStringLiteral("12a.5b"));
        QCOMPARE(price->text(), QStringLiteral("12.5"));
        QCOMPARE(price->maxLength(), 10);
        const QList<QPair<const char *, int>> memos{{"客户需求", 500}, {"客户反应", 300}, {"领导意见", 200}};
        for (const auto &[name, width] : memos) {
            auto *memo = qobject_cast<QPlainTextEdit *>(editor.Editors.value(QString::fromUtf8(name)));
            // Each memo is offered 50 characters too many: 客户需求 gets 550 and must keep 500. The
            // Chinese filler takes three bytes in UTF-8, so a limit counted in bytes would cut too
            // early.
            memo->setPlainText(QString(width + 50, u'字'));
            QCOMPARE(memo->toPlainText().size(), width);
        }
    }

    // OK stores only what the user changed: a choice not offered, a time of day, a product no
    // longer stored, an imported "no date" and a hand-over made meanwhile stay as stored.
    void okKeepsWhatWasNotChanged()
    {
        db->Run(QStringLiteral("update workList set 工单类型='旧类型', 服务方式='上门', 报价时间='2026-12-10 15:30:00', ProduceId=999, "
                               "回访时间='1899-12-30 00:00:00' where ID=7"));
        ScriptedWorkEditFrm editor(*db->common);
        QVERIFY(editor.EditWork(7));
        // The imported date shows as an empty box, so the save must tell a box that was empty from
        // the start from one the user emptied.
        QCOMPARE(EditorValueText(editor.Editors.value(QStringLiteral("回访时间"))), QString());
        // Changes the owner behind the open editor, which has loaded 'admin'. A save that wrote
        // every loaded value back would undo this, and the row below would end in admin.
        db->Run(QStringLiteral("update workList set UserId='carol' where ID=7"));
        SetEditorValueText(editor.Editors.value(QStringLiteral("销售人员")), QStringLiteral("李四"));
        editor.Button1Click();
        QCOMPARE(editor.informed, QStringList());
        // In SQL a NULL operand makes the whole concatenation NULL, so a single value lost to NULL
        // fails the comparison too.
        QCOMPARE(db->Column(QStringLiteral("select 销售人员||'|'||工单类型||'|'||服务方式||'|'||报价时间||'|'||ProduceId||'|'||回访时间||'|'||UserId "
                                           "from workList where ID=7")),
                 QStringList{QStringLiteral("李四|旧类型|上门|2026-12-10 15:30:00|999|1899-12-30 00:00:00|carol")});
    }

    // An empty date box opens its calendar on today's month, not on January 1900.
    void emptyDateCalendarOpensOnToday()
    {
        ScriptedWorkEditFrm editor(*db->common);
        QVERIFY(editor.EditWork(7));
        editor.show();
        QDateEdit *date = DateBox(editor, QStringLiteral("报价时间"));
        QCOMPARE(EditorValueText(date), QString());
        editor.SalesScroll->ensureWidgetVisible(date);
        // Aims at the drop-down arrow, 6 pixels from the right edge at half height: in a box of
        // 120 by 24 that is (114, 12). The window must be shown and the box scrolled into view
        // before the click can reach it.
        QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
        QTRY_VERIFY(date->calendarWidget()->isVisible());
        QCOMPARE(date->calendarWidget()->yearShown(), QDate::currentDate().year());
        QCOMPARE(date->calendarWidget()->monthShown(), QDate::currentDate().month());
        // Opening the calendar on today's month must not pick a date.
        QCOMPARE(EditorValueText(date), QString());
    }

    // Both dates change, but only 回访时间 gets its reminder ticked, since its flag was NULL; the 0 of
    // 签单时间 is a choice already made and stays. The picked day is stored with midnight as its time.
    void reminderFlagsFollowTheirRule()
    {
        ScriptedWorkEditFrm editor(*db->common);
        QVERIFY(editor.EditWork(7));
        DateBox(editor, QStringLiteral("回访时间"))->setDate(QDate(2026, 12, 20));
        DateBox(editor, QStringLiteral("签单时间"))->setDate(QDate(2026, 12, 21));
        QVERIFY(editor.ReminderBoxes.value(QStringLiteral("回访时间"))->isChecked());
        QVERIFY(!editor.ReminderBoxes.value(QStringLiteral("签单时间"))->isChecked());
        editor.Button1Click();
        QCOMPARE(db->Column(QStringLiteral("select 回访时间_提醒 || '|' || 签单时间_提醒 || '|' || 回访时间 from workList where ID=7")),
                 QStringList{QStringLiteral("1|0|2026-12-20 00:00:00")});
    }

    // Saving a work order may bring one of its dates into today's reminders; OK without a
    // change writes nothing and so reloads nothing.
    void savingReloadsTodaysReminders_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("changed order") << true;
        QTest::newRow("unchanged order") << false;
    }
    void savingReloadsTodaysReminders()
    {
        QFETCH(bool, changed);
        ScriptedWorkEditFrm editor(*db->common);
        QVERIFY(editor.EditWork(7));
        if (changed)
            SetEditorValueText(editor.Editors.value(QStringLiteral("销售人员")), QStringLiteral("李四"));
        // An invalid day means that no reminders are loaded yet; without this check a load made
        // earlier could pass for one made by the save.
        QVERIFY(!db->common->TodayReminders.Day().isValid());
        editor.Button1Click();
        QCOMPARE(editor.informed, QStringList());
        QCOMPARE(db->common->TodayReminders.Day() == QDate::currentDate(), changed);
    }

    // "选择客户" takes the picker's current contact, not the ticked ones; a cancelled picker
    // changes nothing and an empty picker says so.
    void chooseCustomer_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QStringList>("informed");
        QTest::newRow("current contact") << true << qint64(62) << QStringLiteral("王五") << QStringLiteral("62") << QStringList();
        QTest::newRow("cancelled") << false << qint64(62) << QString() << QString() << QStringList();
        // The picker is accepted here, but 0 means that it has no current contact, so the message
        // comes from the missing contact and not from a cancel.
        QTest::newRow("empty picker") << true << qint64(0) << QString() << QString()
                                      << QStringList{QStringLiteral("当前记录为空，无法操作")};
    }
    void chooseCustomer()
    {
        QFETCH(bool, ok);
        QFETCH(qint64, current);
        QFETCH(QString, name);
        QFETCH(QString, customer);
        ScriptedCustomerPicker picker(*db, ok, current);
        ScriptedWorkEditFrm editor(*db->common);
        QVERIFY(editor.EditWork(7));
        editor.Button4Click();
        QCOMPARE(editor.CustomerLabels.value(QStringLiteral("姓名"))->text(), name);
        editor.Button1Click();
        QTEST(editor.informed, "informed");
        // coalesce turns the NULL of an order without a customer into an empty text, which the
        // cancelled and empty rows expect.
        QCOMPARE(db->Column(QStringLiteral("select coalesce(LinkManId, '') from workList where ID=7")), QStringList{customer});
    }
};

// Creates the QApplication that widgets need. The moc file is included after it because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestWorkEditFrm)
#include "tst_workeditfrm.moc"
