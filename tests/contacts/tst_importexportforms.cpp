// The import and export dialogs driven as a user would: a new group made from the import
// dialog, a CSV file imported into it under the progress window, a cancel halfway, the question
// about columns that are no contact fields, and the export of a group written to the golden bytes.

#include "../core/ProgressCancelClick.h"
#include "ContactExportFixture.h"
#include "ContactWindowTesting.h"
#include "MessageBoxRecorder.h"

#include "contacts/AddrBookForm.h"
#include "contacts/GroupTree.h"
#include "contacts/ImportExportForms.h"
#include "core/Common.h"
#include "core/Gbk.h"
#include "core/MainWindowRef.h"
#include "core/NewSpeedButton.h"
#include "core/ProgressForm.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// The main window's group tree with its group dialog answered: a new group under the root.
class AnsweredGroupTree : public TContactGroupTree
{
public:
    using TContactGroupTree::TContactGroupTree;
    QStringList messages;

protected:
    void Inform(const QString &text) override { messages << text; }
    bool RunGroupDialog(const QString &, const ContactGroupList *, bool, QString &name, int &parentId,
                        QString &newFields) override
    {
        name = QStringLiteral("导入组");
        parentId = 1;
        newFields.clear();
        return true;
    }
};

// A file of the bytes in the folder; its path (empty when it could not be written).
QString WrittenFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

// A main window that holds the group tree, as the shell's does.
struct MainWindowStandIn
{
    MainWindowStandIn()
    {
        tree = new AnsweredGroupTree(&window);
        tree->Load();
        MainWindowRef::Set(&window);
    }
    ~MainWindowStandIn() { MainWindowRef::Set(nullptr); }

    QWidget window;
    AnsweredGroupTree *tree = nullptr;
};

// Watches the progress window at every step the run lets events through; cancels it once the
// bar has passed cancelAfter.
class ProgressWatch
{
public:
    explicit ProgressWatch(int cancelAfter = -1) : cancelAfter_(cancelAfter)
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Look(); });
        poll_.start(0);
    }

    QStringList titles;
    QList<int> positions;
    QString lastText;

private:
    void Look()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<TProgressForm *>(widget);
            if (!progress || !progress->isVisible())
                continue;
            if (!titles.contains(progress->windowTitle()))
                titles << progress->windowTitle();
            if (positions.isEmpty() || positions.last() != progress->ProgressBar1->value())
                positions << progress->ProgressBar1->value();
            lastText = progress->Label1->text();
            if (cancelAfter_ >= 0 && progress->ProgressBar1->value() > cancelAfter_)
                ClickProgressCancel(*progress);
        }
    }

    QTimer poll_;
    int cancelAfter_;
};

QString WriteNamesCsv(QTemporaryDir &folder, int count)
{
    QString text = QStringLiteral("姓名,手机,单位\r\n");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("客户%1,139%2,\"星河,公司\"\r\n").arg(i).arg(i, 8, 10, QLatin1Char('0'));
    const QString path = folder.filePath(QStringLiteral("names.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(Gbk::Encode(text));
    return path;
}

bool SelectGroup(ContactGroupPicker &picker, int id)
{
    for (QTreeWidgetItemIterator it(picker.Tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == id) {
            picker.Tree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

} // namespace

class TestImportExportForms : public QObject
{
    Q_OBJECT

private slots:
    void importIntoANewGroupWithProgress();
    void cancelKeepsTheRowsImportedSoFar();
    void exportOfAGroupWritesTheGoldenBytes();
    void vCardImportNamesWhatItLeavesOut_data();
    void vCardImportNamesWhatItLeavesOut();
    void vCardFileWithoutCards();
    void questionOfNewColumnsIsNotCovered();
};

void TestImportExportForms::importIntoANewGroupWithProgress()
{
    ContactListFixture fixture;
    MainWindowStandIn main;
    MessageBoxRecorder boxes;
    QTemporaryDir folder;
    const QString path = WriteNamesCsv(folder, 120);

    // The contact list window reloads after the import, letting events through.
    TAddrBookForm list(nullptr);
    TImportForm form(nullptr, TImportForm::Csv);
    QCOMPARE(form.dxTreeViewEdit1->Tree->currentItem()->text(0), QStringLiteral("全部联系人"));
    QVERIFY(form.Button1->isVisibleTo(&form));
    form.Button1->click();
    const QVariant newGroup = fixture.Scalar(QStringLiteral("select 编号 from addrbookgroup where 分组名称='导入组'"));
    QVERIFY(newGroup.isValid());
    // The tree is read anew with the new group in it, the root selected again.
    QCOMPARE(form.dxTreeViewEdit1->GroupId(), 1);
    QVERIFY(SelectGroup(*form.dxTreeViewEdit1, newGroup.toInt()));

    form.ChooseFile = [path] { return path; };
    ProgressWatch watch;
    WhenModal<TImportForm>([](TImportForm *shown) { QTest::mouseClick(shown->Button2, Qt::LeftButton); });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("导入完成")});
    QCOMPARE(watch.titles, QStringList{QStringLiteral("导入进度")});
    QVERIFY2(watch.positions.size() >= 3, qPrintable(QString::number(watch.positions.size())));
    QCOMPARE(watch.positions.last(), 120);
    QCOMPARE(watch.lastText, QStringLiteral("数据导入中...120/120"));
    QCOMPARE(fixture.Count(QStringLiteral("分组编号=") + newGroup.toString()
                           + QStringLiteral(" and 姓名 like '客户%' and 单位='星河,公司' and 移动电话1 like '139%'")),
             120);
    // The progress window is gone and left the dialog usable.
    QVERIFY(form.isEnabled());
}

void TestImportExportForms::cancelKeepsTheRowsImportedSoFar()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    QTemporaryDir folder;
    const QString path = WriteNamesCsv(folder, 300);
    TImportForm form(nullptr, TImportForm::Csv);
    QVERIFY(!form.Button1->isVisibleTo(&form)); // no main window tree to make a group in
    QVERIFY(SelectGroup(*form.dxTreeViewEdit1, 2));
    form.ChooseFile = [path] { return path; };
    // Clicked through the window system while the dialog runs modally, as a user's click comes.
    ProgressWatch watch(100);
    WhenModal<TImportForm>([](TImportForm *shown) { QTest::mouseClick(shown->Button2, Qt::LeftButton); });
    form.exec();
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("导入被中断")});
    const int imported = fixture.Count(QStringLiteral("分组编号=2 and 姓名 like '客户%'"));
    QVERIFY2(imported >= 100 && imported < 300, qPrintable(QString::number(imported)));
    // The rows kept are the file's first ones.
    QCOMPARE(fixture.Count(QStringLiteral("姓名='客户0'")), 1);
    QCOMPARE(fixture.Count(QStringLiteral("姓名='客户") + QString::number(imported - 1) + QLatin1Char('\'')), 1);
}

void TestImportExportForms::exportOfAGroupWritesTheGoldenBytes()
{
    ContactListFixture fixture;
    AddExportGroup(fixture);
    MessageBoxRecorder boxes;
    QTemporaryDir folder;
    TExportForm form(nullptr);
    form.dxTreeViewEdit1->Tree->setCurrentItem(nullptr);
    int asked = 0;
    form.ChooseFile = [&] {
        ++asked;
        return folder.filePath(QStringLiteral("通讯录"));
    };
    form.Button2Click();
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("请先勾选要导出的组")});
    QCOMPARE(asked, 0);

    QVERIFY(SelectGroup(*form.dxTreeViewEdit1, 20));
    ProgressWatch watch;
    form.Button2->click();
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("地址簿导出完成")});
    QCOMPARE(watch.titles, QStringList{QStringLiteral("导出进度")});
    QFile file(folder.filePath(QStringLiteral("通讯录.CSV")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), Gbk::Encode(ExportGroupGolden()));
}

// A vCard file whose values cannot all be read, or whose mobile numbers the check refuses or
// that find no column (a file as Windows writes it, with a byte-order mark): the contact comes in
// without them, and the outcome names each one.
void TestImportExportForms::vCardImportNamesWhatItLeavesOut_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("stored"); // the condition the one contact stored meets
    QTest::newRow("a value that cannot be read")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=gb2312:\xD5\xC5;\xC8\xFD\r\nTEL;CELL:13912345678\r\n"
                      "NOTE;CHARSET=X-NOBODY;ENCODING=QUOTED-PRINTABLE:=41\r\nEND:VCARD\r\n")
        << QStringLiteral("vCard联系人导入成功\r\n以下内容无法读取，未导入：\r\n第1个联系人（张三）的备注：无法识别的字符集X-NOBODY")
        << QStringLiteral("移动电话1='13912345678' and 备注 is null");
    QTest::newRow("mobile numbers left out, after a byte-order mark")
        << QByteArray("\xEF\xBB\xBF" "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xE5\xBC\xA0\xE4\xB8\x89\r\n"
                      "TEL;TYPE=CELL:+852 9123 4567\r\nTEL;TYPE=CELL:+86 (139) 0000 0001\r\nTEL;TYPE=CELL:13900000002\r\n"
                      "TEL;TYPE=CELL:13900000003\r\nEND:VCARD\r\n")
        << QStringLiteral("vCard联系人导入成功\r\n以下号码未导入：\r\n"
                          "第1个联系人（张三）的手机“+852 9123 4567”不是有效的手机号码\r\n"
                          "第1个联系人（张三）的手机“13900000003”是第3个手机号码，联系人只有移动电话1和移动电话2")
        << QStringLiteral("移动电话1='13900000001' and 移动电话2='13900000002'");
}

void TestImportExportForms::vCardImportNamesWhatItLeavesOut()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, told);
    QFETCH(QString, stored);
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    QTemporaryDir folder;
    const QString path = WrittenFile(folder, QStringLiteral("contacts.vcf"), file);
    TImportForm form(nullptr, TImportForm::VCard);
    QVERIFY(SelectGroup(*form.dxTreeViewEdit1, 2));
    form.ImportFile(path);
    QCOMPARE(boxes.Take(), QStringList{told});
    QCOMPARE(fixture.Count(QStringLiteral("分组编号=2 and 姓名='张三' and ") + stored), 1);
}

// A file without cards says so and writes nothing.
void TestImportExportForms::vCardFileWithoutCards()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    QTemporaryDir folder;
    const QString empty = WrittenFile(folder, QStringLiteral("empty.vcf"), "not a card\r\n");
    const int before = fixture.Count(QStringLiteral("1=1"));
    TImportForm form(nullptr, TImportForm::VCard);
    QVERIFY(SelectGroup(*form.dxTreeViewEdit1, 2));
    form.ImportFile(empty);
    QCOMPARE(boxes.Take(), QStringList{empty + QStringLiteral("中没有可导入的vCard联系人")});
    QCOMPARE(fixture.Count(QStringLiteral("1=1")), before);
}

// The administrator imports a file with a column that is no contact field: the question whether
// to add it shows with no progress window over its buttons, and the run goes on after the answer.
void TestImportExportForms::questionOfNewColumnsIsNotCovered()
{
    ContactListFixture fixture;
    const QScopedValueRollback<bool> admin(Common->IsAdmin, true);
    MessageBoxRecorder boxes;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("hobbies.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Gbk::Encode(QStringLiteral("姓名,手机,爱好\r\n客户0,13900000000,跑步\r\n")));
    file.close();
    TImportForm form(nullptr, TImportForm::Csv);
    QVERIFY(SelectGroup(*form.dxTreeViewEdit1, 2));
    form.ChooseFile = [path] { return path; };
    QStringList asked;
    QStringList overTheQuestion;
    form.AskNewColumns = [&](const QStringList &headers) {
        asked << headers;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<TProgressForm *>(widget) && widget->isVisible())
                overTheQuestion << widget->windowTitle();
        }
        return false;
    };
    WhenModal<TImportForm>([](TImportForm *shown) { QTest::mouseClick(shown->Button2, Qt::LeftButton); });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QCOMPARE(asked, QStringList{QStringLiteral("爱好")});
    QCOMPARE(overTheQuestion, QStringList());
    QCOMPARE(fixture.Count(QStringLiteral("分组编号=2 and 姓名='客户0'")), 1);
}

QTEST_MAIN(TestImportExportForms)
#include "tst_importexportforms.moc"
