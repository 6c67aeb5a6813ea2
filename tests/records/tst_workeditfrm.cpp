#include "ProductTestDatabase.h"

#include "core/AttachedFilesView.h"
#include "records/RecordEditors.h"
#include "records/WorkEditFrm.h"

#include <QCheckBox>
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
    QStringList informed;

protected:
    void Inform(const QString &text) override { informed << text; }
};

class TestWorkEditFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductTestDatabase> db;
    QTemporaryDir dir;

    QString AFile(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
        return path;
    }
    static QDateEdit *DateBox(TWorkEditFrm &editor, const QString &name)
    {
        return qobject_cast<QDateEdit *>(editor.Editors.value(name));
    }

private slots:
    void init()
    {
        db = std::make_unique<ProductTestDatabase>();
        db->Run(QStringLiteral("insert into workList (ID, WorkId, 回访时间_提醒, 签单时间_提醒, UserId) values "
                               "(7, 'W7', NULL, 0, 'admin')"));
    }
    void cleanup() { db.reset(); }

    // The files of a new order are stored after it, under its new ID, in its transaction.
    void newOrderFilesTakeItsId()
    {
        ScriptedWorkEditFrm editor(*db->common);
        editor.NewWork();
        editor.FilesView->AddFiles({AFile(QStringLiteral("a.txt")), AFile(QStringLiteral("b.txt"))});
        db->Run(QStringLiteral("create trigger no_work before insert on workList begin select raise(abort, 'full'); end"));
        editor.Button1Click();
        QVERIFY(editor.informed.value(0).startsWith(QStringLiteral("保存失败，原因：")));
        QCOMPARE(db->Count(QStringLiteral("WorkFile")), 0);
        db->Run(QStringLiteral("drop trigger no_work"));
        editor.Button1Click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const QString id = db->Column(QStringLiteral("select ID from workList where ID <> 7")).value(0);
        QVERIFY(!id.isEmpty());
        QCOMPARE(db->Column(QStringLiteral("select distinct WorkId from WorkFile")), QStringList{id});
        QCOMPARE(db->Count(QStringLiteral("WorkFile")), 2);
    }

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
        db->Run(QStringLiteral("create trigger no_updates before update on workList begin select raise(abort, 'written'); end"));
        ScriptedWorkEditFrm editor(*db->common);
        QVERIFY(editor.EditWork(7));
        editor.Button1Click();
        QCOMPARE(editor.informed, QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }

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
        QCOMPARE(db->Column(QStringLiteral("select coalesce(LinkManId, '') from workList where ID=7")), QStringList{customer});
    }
};

QTEST_MAIN(TestWorkEditFrm)
#include "tst_workeditfrm.moc"
