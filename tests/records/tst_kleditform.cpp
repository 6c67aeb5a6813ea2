/*
 * Tests the work-record editor from the filled-in fields to the rows in KnowLedge and
 * KnowLedgeFile. A test makes an editor over a record map, sets its controls, calls the click
 * handler and then queries the tables. The last constructor argument is true for a record not yet
 * stored and false for one that is. Every test gets a new database, while the temporary directory
 * with the files to attach is shared by all of them.
 */
#include "ModalTestHelper.h"
#include "UnreadableFile.h"
#include "WorkRecordTestDatabase.h"

#include "core/AttachedFilesView.h"
#include "email/HtmlDocument.h"
#include "email/KSEditX.h"
#include "records/KlEditForm.h"
#include "records/RecordEditors.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUrl>

// The work-record editor with its messages and opened addresses recorded.
class ScriptedKlEditFrm : public TKlEditFrm
{
public:
    using TKlEditFrm::TKlEditFrm;
    QStringList informed;
    QStringList opened;

protected:
    void Inform(const QString &text) override { informed << text; }
    // Only notes the address, so no browser or other program is started by the test.
    void OpenAddress(const QString &address) override { opened << address; }
};

class TestKlEditForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkRecordTestDatabase> db;
    // Lives as long as the test object, so a file made in a _data slot is still there when the
    // test runs.
    QTemporaryDir dir;

    // Exists only in memory: n1 gets into the table when OK stores it, so a count of 0 proves that
    // nothing was saved.
    QVariantMap NewRecord() const
    {
        return {{QStringLiteral("ID"), QStringLiteral("n1")},
                {QStringLiteral("GroupId"), 10},
                {QStringLiteral("CreateTime"), QDateTime(QDate(2026, 12, 1), QTime(9, 0))},
                {QStringLiteral("UserId"), QStringLiteral("bob")}};
    }
    // The content is made from the name, so a stored attachment can be recognised as the right
    // file: a.txt holds "data of a.txt".
    QString AFile(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("data of " + name.toUtf8());
        return path;
    }

private slots:
    // Qt Test calls this before every test and every data row, so changes and triggers of one test
    // don't reach the next.
    void init() { db = std::make_unique<WorkRecordTestDatabase>(); }
    void cleanup() { db.reset(); }

    // A new record and its files are stored together by OK, with the updating user and time.
    void okStoresTheRecordWithItsFiles()
    {
        ScriptedKlEditFrm editor(*db->common, NewRecord(), true);
        editor.Memo1->setPlainText(QStringLiteral("周报"));
        editor.KeywordEdit->setText(QStringLiteral("报告"));
        editor.WorkDateEdit->setDate(QDate(2026, 12, 3));
        editor.LinkEdit->setText(QStringLiteral("https://example.cn/a"));
        // The file is only chosen here; it is written to the database by OK together with the
        // record.
        editor.FilesView->AddFiles({AFile(QStringLiteral("a.txt"))});
        editor.Button1Click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The columns are joined into one text. In SQL a null in any of them makes the whole
        // result null, so a missing value can't go unnoticed. The work date has no time of its own
        // and is stored as midnight.
        QCOMPARE(db->Joined(QStringLiteral("select Question||'|'||Keyword||'|'||workDate||'|'||link||'|'||UpdateUser||'|'||"
                                           "GroupId||'|'||CreateTime from KnowLedge where ID='n1'")),
                 QStringLiteral("周报|报告|2026-12-03 00:00:00|https://example.cn/a|bob|10|2026-12-01 09:00:00"));
        // The time comes from the clock, so it is checked only for being there.
        QVERIFY(!db->Joined(QStringLiteral("select UpdateTime from KnowLedge where ID='n1'")).isEmpty());
        QCOMPARE(db->Joined(QStringLiteral("select FileName||'='||FileData from KnowLedgeFile where KlId='n1'")),
                 QStringLiteral("a.txt=data of a.txt"));
    }

    // A record that cannot be stored keeps its files out of the database too.
    void aFailedSaveWritesNoFile()
    {
        ScriptedKlEditFrm editor(*db->common, NewRecord(), true);
        editor.Memo1->setPlainText(QStringLiteral("周报"));
        editor.FilesView->AddFiles({AFile(QStringLiteral("b.txt"))});
        // Makes every insert into KnowLedge fail while KnowLedgeFile still accepts rows, so a file
        // saved on its own would be found below.
        db->Run(QStringLiteral("create trigger no_kl before insert on KnowLedge begin select raise(abort, 'full'); end"));
        editor.Button1Click();
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QVERIFY(editor.informed.value(0).startsWith(QStringLiteral("保存失败，原因：")));
        QCOMPARE(db->Count(QStringLiteral("KnowLedgeFile where KlId='n1'")), 0);
    }

    void emptyTitleKeepsTheEditorOpen()
    {
        ScriptedKlEditFrm editor(*db->common, NewRecord(), true);
        // Blanks alone count as an empty title.
        editor.Memo1->setPlainText(QStringLiteral("  "));
        editor.Button1Click();
        QCOMPARE(editor.informed, QStringList{QStringLiteral("题目不能为空")});
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(db->Count(QStringLiteral("KnowLedge where ID='n1'")), 0);
    }

    void cancelStoresNothing()
    {
        ScriptedKlEditFrm editor(*db->common, NewRecord(), true);
        editor.Memo1->setPlainText(QStringLiteral("周报"));
        editor.FilesView->AddFiles({AFile(QStringLiteral("c.txt"))});
        editor.reject();
        QCOMPARE(db->Count(QStringLiteral("KnowLedge where ID='n1'")), 0);
        QCOMPARE(db->Count(QStringLiteral("KnowLedgeFile where KlId='n1'")), 0);
    }

    // OK on the code page keeps the code as typed; on the design page the editor's HTML.
    void descriptionComesFromTheActivePage_data()
    {
        QTest::addColumn<bool>("onCode");
        QTest::newRow("code page") << true;
        QTest::newRow("design page") << false;
    }
    void descriptionComesFromTheActivePage()
    {
        QFETCH(bool, onCode);
        // Also writes the old description to the table, so the editor and the stored record start
        // out the same.
        QVariantMap record = RecordValuesOfA();
        ScriptedKlEditFrm editor(*db->common, record, false);
        QVERIFY(HtmlDocument::BodyInnerText(*editor.KSEditX1->DOM()).contains(QStringLiteral("旧内容")));
        // Opening the code page fills Memo2 with the HTML of the design page; the check that
        // follows relies on it.
        editor.PageControl2->setCurrentIndex(1);
        QVERIFY(editor.Memo2->toPlainText().contains(QStringLiteral("旧内容")));
        editor.Memo2->setPlainText(QStringLiteral("<p>新<b>内容</b></p>"));
        if (!onCode)
            editor.PageControl2->setCurrentIndex(0);
        editor.Button1Click();
        const QString stored = db->Joined(QStringLiteral("select Answer from KnowLedge where ID='a'"));
        if (onCode)
            QCOMPARE(stored, QStringLiteral("<p>新<b>内容</b></p>"));
        else
            QCOMPARE(stored, HtmlDocument::BodyInnerHtml(*editor.KSEditX1->DOM()));
        // Guards against a pass where the stored text and the editor's are both empty.
        QVERIFY(stored.contains(QStringLiteral("内容")));
        QCOMPARE(db->Joined(QStringLiteral("select Question from KnowLedge where ID='a'")), QStringLiteral("qa"));
    }

    // A web address opens, and so does a document, through the same safe open as the attached
    // files (which refuses programs); anything else is refused with a message.
    void linkOpensAddressesAndDocuments_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        // A _data slot runs before init(), so it may use the directory but not the database.
        const QString document = AFile(QStringLiteral("报告.txt"));
        QTest::newRow("https") << "https://example.cn/x" << "https://example.cn/x";
        QTest::newRow("no scheme") << "www.example.cn" << "http://www.example.cn";
        QTest::newRow("document") << document << document;
        // A file address is turned into the plain local path before it is opened.
        QTest::newRow("document url") << QUrl::fromLocalFile(document).toString() << document;
        QTest::newRow("missing file") << "/no/such/file.doc" << "";
        QTest::newRow("other scheme") << "javascript:alert(1)" << "";
        QTest::newRow("blank") << "   " << "";
    }
    void linkOpensAddressesAndDocuments()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        ScriptedKlEditFrm editor(*db->common, NewRecord(), true);
        editor.LinkEdit->setText(link);
        editor.LinkDblClick();
        // value(0) gives an empty string when nothing was opened, which is what the refused rows
        // expect.
        QCOMPARE(editor.opened.value(0), opened);
        // A message is due exactly when a link was given but not opened. For "javascript:alert(1)"
        // both sides are false; for blanks alone both are true, as nothing is opened and nothing
        // is said.
        QCOMPARE(editor.informed.isEmpty(), !opened.isEmpty() || link.trimmed().isEmpty());
    }

    // OK stores only what the user changed: a hand-over made meanwhile and an imported
    // "no date" stay as stored; the updating user and time are always written.
    void okKeepsWhatWasNotChanged()
    {
        db->Run(QStringLiteral("update KnowLedge set workDate='1899-12-30 00:00:00', Answer='<p>旧</p>' where ID='a'"));
        // The record has to be read after the update above, or the editor would not start with the
        // "no date" value.
        ScriptedKlEditFrm editor(*db->common, RecordOfA(), false);
        // The imported date is shown as empty, yet it must not be written back as empty.
        QCOMPARE(EditorValueText(editor.WorkDateEdit), QString());
        // Changes the owner and group behind the open editor, which still holds bob and 10.
        // Writing back all its values would undo the hand-over.
        db->Run(QStringLiteral("update KnowLedge set UserId='carol', GroupId=20 where ID='a'"));
        editor.KeywordEdit->setText(QStringLiteral("新关键字"));
        editor.Button1Click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(db->Joined(QStringLiteral("select Keyword||'|'||UserId||'|'||GroupId||'|'||workDate||'|'||Answer||'|'||UpdateUser "
                                           "from KnowLedge where ID='a'")),
                 QStringLiteral("新关键字|carol|20|1899-12-30 00:00:00|<p>旧</p>|bob"));
    }

    // The files page asks for attachments; a file that is there but cannot be read is a file
    // error, not a missing file, and the other chosen files are still attached.
    void filesPageTellsAnUnreadableFile()
    {
        ScriptedKlEditFrm editor(*db->common, NewRecord(), true);
        QCOMPARE(editor.FilesView->CaptionLabel->text(), QStringLiteral("点击鼠标右键增加附件"));
        // Comes back empty where such a file can't be made; the test is then skipped, not failed.
        const QString unreadable = UnreadableFile(dir);
        if (unreadable.isEmpty())
            QSKIP("no file here refuses to be read");
        QString caption;
        QString text;
        // Has to be set up before AddFiles, which waits in the message box until this function
        // closes it.
        OnModal([&caption, &text](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            box->done(QMessageBox::Ok);
        });
        // The unreadable file comes first, so d.txt is attached only if the loop goes on after the
        // error.
        editor.FilesView->AddFiles({unreadable, AFile(QStringLiteral("d.txt"))});
        QCOMPARE(caption, QStringLiteral("文件错误"));
        QCOMPARE(text, QStringLiteral("文件打开失败（可能因为文件正在使用）\r\n") + unreadable);
        QCOMPARE(editor.FilesView->ListView1->count(), 1);
        QCOMPARE(editor.FilesView->ListView1->item(0)->text(), QStringLiteral("d.txt"));
    }

    // The title is cut at its column's width (100 characters).
    void titleIsCutAtTheColumnWidth()
    {
        ScriptedKlEditFrm editor(*db->common, NewRecord(), true);
        // The cut happens as soon as the text is set, before OK: of 150 characters 100 are left.
        editor.Memo1->setPlainText(QString(150, u'题'));
        QCOMPARE(editor.Memo1->toPlainText().size(), 100);
        editor.Button1Click();
        // length counts characters, not bytes, so the expected value is 100 although each 题 takes
        // three bytes in UTF-8.
        QCOMPARE(db->Joined(QStringLiteral("select length(Question) from KnowLedge where ID='n1'")), QStringLiteral("100"));
    }

private:
    // Reads the whole stored row, so the editor knows the original of every column. The map is
    // empty if the row is missing.
    QVariantMap RecordOfA()
    {
        QVariantMap record;
        QSqlQuery query = db->common->ExecSql(QStringLiteral("select * from KnowLedge where ID='a'"));
        if (query.next())
            record = RecordValues(query.record());
        return record;
    }
    // Builds the map by hand and without a work date or keyword; its description must match the
    // one written to the table here.
    QVariantMap RecordValuesOfA()
    {
        db->Run(QStringLiteral("update KnowLedge set Answer='<p>旧内容</p>' where ID='a'"));
        return {{QStringLiteral("ID"), QStringLiteral("a")},
                {QStringLiteral("Question"), QStringLiteral("qa")},
                {QStringLiteral("Answer"), QStringLiteral("<p>旧内容</p>")},
                {QStringLiteral("GroupId"), 10},
                {QStringLiteral("UserId"), QStringLiteral("bob")}};
    }
};

QTEST_MAIN(TestKlEditForm)
#include "tst_kleditform.moc"
