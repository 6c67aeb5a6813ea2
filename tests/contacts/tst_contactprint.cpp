// The contact report printed to PDF, and the number class manager: its prefix rule and the
// re-classification of the user's contacts.

#include "ContactListFixture.h"
#include "MessageBoxRecorder.h"

#include "contacts/AddrBookForm.h"
#include "contacts/ContactReport.h"
#include "contacts/NumTypeMgn.h"
#include "contacts/PrintForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>

// The report test runs the whole path from the list's filter through the document and a PDF file
// back to plain text. The others drive TNumTypeMgn through its button handlers and read the result
// from the tables, while MessageBoxRecorder collects the message texts for comparison.
class TestContactPrint : public QObject
{
    Q_OBJECT

private slots:
    void reportOfThreeContactsPrintsToPdf();
    void prefixTakesThreeDigitsOnly();
    void reclassifyGivesThePartsClasses_data();
    void reclassifyGivesThePartsClasses();
};

void TestContactPrint::reportOfThreeContactsPrintsToPdf()
{
    const QString pdfToText = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdfToText.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    ContactListFixture fixture;
    // The angle brackets would be taken for a tag and vanish if the report put the text into its
    // document as unescaped HTML.
    fixture.Run("update addrbook set 单位='星河<公司>', 移动电话1='13900000001', 地址='北京路1号' where 姓名='张三'");
    // The select supplies the key of 张三 as LinkManId. The amount 1234.5 is expected in the report
    // as 1234.50.
    fixture.Run("insert into orders (ID, LinkManId, Amount, BalInte) select 'D1', 编号, 1234.5, 8 from addrbook "
                "where 姓名='张三'");
    TAddrBookForm list(nullptr);
    list.GroupTreeChange({10, QStringLiteral("10,11,12"), QStringLiteral("bob组"), QString()}, true);
    // One ticked contact must not narrow the report: all four names of the view are looked for
    // below.
    fixture.Run("update addrbook set 选择=1 where 姓名='王五'");
    QCOMPARE(list.ADOQuery1->RecordCount(), 4);

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    // The lambda reads the list's filter and order when the form calls it, not when it is built.
    // It holds references to the fixture and the list, which are declared earlier and so outlive
    // the form. The fixed time keeps the output the same on each run.
    TPrintForm form(&list, [&](QTextDocument &document) {
        LayOutContactReport(document,
                            ReadContactReport(fixture.Common(), list.ADOQuery1->Filter(), list.ADOQuery1->Order()),
                            QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
    });
    // Takes the place of the preview and prints the same document to a file. It has to be set
    // before the button handler runs.
    form.Preview = [&pdf](QTextDocument &document) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        document.print(&printer);
    };
    form.Button5Click();

    QProcess extract;
    // The dash makes pdftotext write to standard output.
    extract.start(pdfToText, {pdf, QStringLiteral("-")});
    QVERIFY(extract.waitForFinished(120000));
    const QString text = QString::fromUtf8(extract.readAllStandardOutput());
    for (const char *expected : {"张三", "李四", "O'Neil", "王五", "星河<公司>", "13900000001", "北京路1号", "1234.50"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    // 赵六 belongs to group 13, outside the list's groups.
    QVERIFY(!text.contains(QStringLiteral("赵六")));
}

void TestContactPrint::prefixTakesThreeDigitsOnly()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    TNumTypeMgn manager(nullptr);
    manager.Button1Click();
    QCOMPARE(manager.DBGridEh1->rowCount(), 1);
    // A paste of letters and digits keeps none of it; digits stop at three.
    manager.DBEdit1->insert(QStringLiteral("1a3"));
    QCOMPARE(manager.DBEdit1->text(), QString());
    manager.DBEdit1->insert(QStringLiteral("13"));
    // Emitted by hand, so the step does not depend on insert() doing it.
    emit manager.DBEdit1->textEdited(manager.DBEdit1->text());
    manager.Button3Click();
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("号码前缀必需为3位数字")});
    // The dialog must not have been accepted. It is never shown here, so a result of 0 counts as
    // well as being visible.
    QVERIFY(manager.isVisible() || manager.result() == 0);
    QCOMPARE(fixture.Scalar(QStringLiteral("select count(*) from NumTypeDef")).toInt(), 0);

    // Completes the 13 left from the refused attempt to 139.
    manager.DBEdit1->insert(QStringLiteral("9"));
    emit manager.DBEdit1->textEdited(manager.DBEdit1->text());
    manager.DBLookupComboBox1->setCurrentIndex(manager.DBLookupComboBox1->findData(2));
    // Setting the index in code does not emit activated, so the choice is announced by hand.
    emit manager.DBLookupComboBox1->activated(manager.DBLookupComboBox1->currentIndex());
    manager.Button3Click();
    QCOMPARE(manager.result(), int(QDialog::Accepted));
    QCOMPARE(fixture.Scalar(QStringLiteral("select 分类编号 from NumTypeDef where 号码前缀='139'")).toInt(), 2);
}

void TestContactPrint::reclassifyGivesThePartsClasses_data()
{
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<int>("numberClass");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("five digits") << QStringLiteral("12345") << 4;
    QTest::newRow("eleven from 0") << QStringLiteral("01012345678") << 3;
    QTest::newRow("known prefix") << QStringLiteral("13912345678") << 1;
    // 186 is not in NumTypeDef, where the test puts only 139, so the number gets class 0.
    QTest::newRow("unknown prefix") << QStringLiteral("18612345678") << 0;
}

void TestContactPrint::reclassifyGivesThePartsClasses()
{
    QFETCH(QString, mobile);
    QFETCH(int, numberClass);
    ContactListFixture fixture;
    fixture.Run("insert into NumTypeDef (号码前缀, 分类编号) values ('139', 1)");
    // All contacts start with class 9, which no data row expects, so a contact that was left alone
    // can be told from one that was classified.
    fixture.Common().ExecSql(QStringLiteral("update addrbook set 移动电话1=?, 号码类型编号=9"), {mobile});
    MessageBoxRecorder boxes;
    TNumTypeMgn manager(nullptr);
    manager.Button4Click();
    QCOMPARE(boxes.Take(), QStringList{QStringLiteral("整理完成")});
    QCOMPARE(fixture.Scalar(QStringLiteral("select 号码类型编号 from addrbook where 姓名='管理员客户'")).toInt(),
             numberClass);
    // Other users' and shared contacts keep their class, also for the administrator.
    QCOMPARE(fixture.Count(QStringLiteral("号码类型编号=9")), 9);
}

QTEST_MAIN(TestContactPrint)
#include "tst_contactprint.moc"
