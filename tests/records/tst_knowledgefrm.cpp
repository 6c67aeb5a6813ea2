/*
 * Drives the work-record list window against a database built anew for each test, then checks the
 * grid, the stored rows and the files written. The window is subclassed so that its boxes, dialogs
 * and record editor answer from plain fields: a test sets the answers, calls a click handler and
 * compares the recorded texts. Database rows are changed before the window is constructed, so that
 * its first load already sees them. Mail tests create their composer recorder before the click,
 * because the window reaches the composer through a registry of openers. Rows are found by their
 * question text, so no test relies on grid order.
 */
#include "../core/GridExercise.h"
#include "EditorMarkup.h"
#include "WorkRecordTestDatabase.h"

#include "core/Gbk.h"
#include "core/ListQuery.h"
#include "core/Utils.h"
#include "core/WindowOpeners.h"
#include "messaging/GridColumns.h"
#include "records/KlEditForm.h"
#include "records/KnowLedgeFrm.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QToolBar>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

// The work-record list with its boxes recorded and its dialogs answered.
class ScriptedKnowLedgeFrm : public TKnowLedgeFrm
{
public:
    using TKnowLedgeFrm::TKnowLedgeFrm;
    // Message texts in the order shown. Tests compare the whole list, so an unexpected extra box
    // fails them as well.
    QStringList informed;
    // Answer to both file choosers. It may lack an extension: the tests then expect the window to
    // append ".csv", ".CSV" or ".html" itself.
    QString saveFile;
    // Answer to the question an import raises about a record with the wrong number of fields.
    bool continueImport = true;
    QStringList asked; // the Yes/No questions
    bool confirmAnswer = true;
    int mailSettingsOpened = 0;
    QStringList fileErrors; // shown in the "文件错误" box
    // Plays the user inside the record editor: it gets the dialog, fills it and presses its
    // buttons, and its result is what RunEditor reports. Left unset, the editor counts as not
    // accepted.
    std::function<bool(TKlEditFrm &)> editor;
    // The size of this file whenever a message is shown: what the user could open by then.
    QString watchedFile;
    QList<qint64> watchedSizes;

protected:
    void Inform(const QString &text) override
    {
        informed << text;
        // The size is taken while the message is up, not after the click. A file still buffered at
        // that moment would look short here, though it would be complete once the handler had
        // returned.
        if (!watchedFile.isEmpty())
            watchedSizes << QFileInfo(watchedFile).size();
    }
    bool Confirm(const QString &question) override
    {
        asked << question;
        return confirmAnswer;
    }
    bool AskYesNo(const QString &) override { return continueImport; }
    QString ChooseSaveFile(const QString &, const QString &, const QString &) override { return saveFile; }
    QString ChooseExportFile() override { return saveFile; }
    void OpenMailSettings() override { ++mailSettingsOpened; }
    void InformFileError(const QString &text) override { fileErrors << text; }
    // The first operand guards against an unset function, since calling an empty std::function
    // throws.
    bool RunEditor(TKlEditFrm &dialog) override { return editor && editor(dialog); }
};

// The mail composer's opener for one test: the arguments it was handed, and the attached files'
// contents as they were while the composer was open.
class RecordedComposer
{
public:
    RecordedComposer()
    {
        // The registered lambda keeps a pointer to this object, so the destructor has to
        // unregister it; otherwise a later mail would write into a destroyed recorder.
        WindowOpeners::Register(WindowOpeners::Names::ComposeMail, [this](QWidget *, const QVariantMap &arguments) {
            handed << arguments;
            for (const QString &path : arguments.value(QStringLiteral("Attachments")).toStringList()) {
                QFile file(path);
                // A readable attachment becomes "name=content", such as "a1.txt=A". One that
                // cannot be opened is recorded with its full path, so the failing comparison names
                // it.
                contents << (file.open(QIODevice::ReadOnly) ? QFileInfo(path).fileName() + u'=' + QString::fromUtf8(file.readAll())
                                                            : path + QStringLiteral(" missing"));
            }
            return true;
        });
    }
    ~RecordedComposer() { WindowOpeners::Unregister(WindowOpeners::Names::ComposeMail); }

    // One entry per opening, so a size of 1 also proves that the composer was not opened twice.
    QList<QVariantMap> handed;
    QStringList contents;
};

// Qt Test calls init before and cleanup after each test slot, so changes to the records never
// reach the next test.
class TestKnowLedgeFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkRecordTestDatabase> db;
    // Lives as long as the test object, unlike the database: a file written by one test is still
    // there for the later ones.
    QTemporaryDir dir;

    // Returns the listed questions sorted, so expected lists must be written in code-unit order,
    // with "qc" before "新记录".
    static QStringList Questions(TKnowLedgeFrm &window)
    {
        QStringList questions;
        for (int row = 0; row < window.Columns->rowCount(); ++row)
            questions << window.Columns->index(row, window.Columns->ColumnOf(QStringLiteral("Question"))).data().toString();
        questions.sort();
        return questions;
    }
    // Makes the row with this question current, as the click handlers work on the current row.
    // Without a match the current row stays as it was; with duplicates the last one wins.
    static void Select(TKnowLedgeFrm &window, const QString &question)
    {
        const int column = window.Columns->ColumnOf(QStringLiteral("Question"));
        for (int row = 0; row < window.Columns->rowCount(); ++row) {
            if (window.Columns->index(row, column).data().toString() == question)
                window.Grid()->setCurrentIndex(window.Columns->index(row, column));
        }
    }
    // Writes the bytes unchanged, so callers with Chinese text encode it to GBK first.
    QString WriteFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }
    // Opens without text mode, so "\r\n" stays visible to the comparisons. A file that cannot be
    // opened reads as an empty string.
    static QString Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? Gbk::Decode(file.readAll()) : QString();
    }

private slots:
    // Gives all records the same known dates. The three days differ, 30 November, 1 December and 2
    // December, so a test can tell which field a column was filled from.
    void init()
    {
        db = std::make_unique<WorkRecordTestDatabase>();
        db->Run(QStringLiteral("update KnowLedge set CreateTime='2026-12-01 08:00:00', workDate='2026-11-30 00:00:00', "
                               "UpdateTime='2026-12-02 10:30:00', UpdateUser='bob'"));
    }
    // The windows are locals of the tests and hold a reference into the database object, so they
    // are already gone when it is released here.
    void cleanup() { db.reset(); }

    void gridShowsCaptionsAndSurvivesTheUser()
    {
        ScriptedKnowLedgeFrm window(*db->common);
        QCOMPARE(window.CountLabel()->text(), QStringLiteral("（共3条）"));
        QStringList captions;
        for (int column = 0; column < window.Columns->columnCount(); ++column)
            captions << window.Columns->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(captions, (QStringList{"题目", "关键字", "日期", "链接", "更新时间", "更新用户", "所属用户"}));
        QStringList tools;
        for (const QAction *action : window.ToolBar()->actions()) {
            // Hidden actions stay in the tool bar's list, so they are left out to compare only
            // what the user sees.
            if (action->isVisible())
                tools << action->text();
        }
        // The hand-over and the export are commands of the grid's pop-up menu.
        QCOMPARE(tools, (QStringList{"增加(&A)", "修改(&M)", "删除(&D)", "查询(&S)", "刷新(&R)", "生成文件"}));
        QStringList popup;
        for (const QAction *action : window.PopupMenu1->actions())
            popup << action->text();
        QCOMPARE(popup, (QStringList{"全选(&A)", "提交工作流转", "导出记录", "导入记录"}));
        Select(window, QStringLiteral("qa"));
        // Column 2 is 日期: the stored "2026-11-30 00:00:00" is shown without its time.
        QCOMPARE(window.Columns->index(window.Grid()->currentIndex().row(), 2).data().toString(), QStringLiteral("2026-11-30"));
        ExerciseGrid(*window.Grid(), {5, true, [&window] { window.RefreshClick(); }});
        QCOMPARE(Questions(window).size(), 3);
    }

    void groupChoiceFiltersTheList()
    {
        ScriptedKnowLedgeFrm window(*db->common);
        // The second argument is the list of group ids to show, the third the caption for the
        // label, and the first becomes CurrentGroupId.
        window.ApplyGroup(10, QStringLiteral("10,11"), QStringLiteral("g10"));
        QCOMPARE(Questions(window), (QStringList{"qa", "qb"}));
        QCOMPARE(window.Label3->text(), QStringLiteral("分组:g10"));
        QCOMPARE(window.CurrentGroupId, 10);
        // An empty id list lifts the filter, so all three records return.
        window.ApplyGroup(1, QString(), QStringLiteral("全部知识"));
        QCOMPARE(Questions(window).size(), 3);
    }

    void deleteTakesTheFiles()
    {
        ScriptedKnowLedgeFrm window(*db->common);
        Select(window, QStringLiteral("qa"));
        window.DeleteClick();
        QCOMPARE(db->Joined(QStringLiteral("select ID from KnowLedge order by ID")), QStringLiteral("b,c"));
        // Only the file rows of the deleted record go with it; rows 3 and 4 belong to the records
        // that remain.
        QCOMPARE(db->Joined(QStringLiteral("select ID from KnowLedgeFile order by ID")), QStringLiteral("3,4"));
        QCOMPARE(window.CountLabel()->text(), QStringLiteral("（共2条）"));
    }

    // A user other than the administrator deletes and hands over only his own records.
    void othersRecordsAreRefused()
    {
        // Record a now has another owner, while b and c stay with bob.
        db->Run(QStringLiteral("update KnowLedge set UserId='carol' where ID='a'"));
        // Each name carries its own SQL quotes inside the string.
        db->common->KnowledgeUsers = {QStringLiteral("'bob'"), QStringLiteral("'carol'")};
        ScriptedKnowLedgeFrm window(*db->common);
        Select(window, QStringLiteral("qa"));
        window.DeleteClick();
        window.HandOverClick();
        // One refusal comes from the deletion and one from the hand-over. The next check shows
        // that neither changed a row: "acarol" is ID a joined to its owner carol.
        QCOMPARE(window.informed, (QStringList{ListMessage::OthersRows, ListMessage::OthersRows}));
        QCOMPARE(db->Joined(QStringLiteral("select ID||UserId from KnowLedge order by ID")), QStringLiteral("acarol,bbob,cbob"));
        // The same window then deletes bob's own record, which shows that the refusal depends on
        // the row's owner.
        Select(window, QStringLiteral("qb"));
        window.DeleteClick();
        QCOMPARE(db->Joined(QStringLiteral("select ID from KnowLedge order by ID")), QStringLiteral("a,c"));
    }

    // A new record goes into the chosen group and stands in the list after OK.
    void addStoresIntoTheChosenGroup()
    {
        ScriptedKnowLedgeFrm window(*db->common);
        window.ApplyGroup(20, QStringLiteral("20"), QStringLiteral("g20"));
        // Types only the question and presses OK. Returning the dialog's result means that the
        // test goes on to a stored record only if the editor accepted the input.
        window.editor = [](TKlEditFrm &editor) {
            editor.Memo1->setPlainText(QStringLiteral("新记录"));
            editor.Button1Click();
            return editor.result() == QDialog::Accepted;
        };
        window.AddClick();
        QCOMPARE(Questions(window), (QStringList{"qc", "新记录"}));
        QCOMPARE(db->Joined(QStringLiteral("select GroupId||'|'||UserId from KnowLedge where Question='新记录'")),
                 QStringLiteral("20|bob"));
        // A new record's 日期 is today unless the user changes it.
        QCOMPARE(db->Joined(QStringLiteral("select substr(workDate,1,10) from KnowLedge where Question='新记录'")),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // After the reload the new record has to be the current one, so that the next command
        // applies to it.
        QCOMPARE(window.CurrentRecord().value(QStringLiteral("Question")).toString(), QStringLiteral("新记录"));
    }

    void templateHoldsExactlyTheCaptions()
    {
        ScriptedKnowLedgeFrm window(*db->common);
        window.saveFile = dir.filePath(QStringLiteral("模板"));
        window.watchedFile = window.saveFile + QStringLiteral(".csv");
        window.TemplateClick();
        // One message with the complete size proves that the file was fully written before success
        // was reported. In GBK the 11 Chinese characters take 22 bytes and the 4 commas 4 more, so
        // 26 are expected, with no line break at the end.
        QCOMPARE(window.watchedSizes, QList<qint64>{Gbk::Encode(QStringLiteral("题目,关键字,描述,日期,链接")).size()});
        QFile file(window.saveFile + QStringLiteral(".csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), Gbk::Encode(QStringLiteral("题目,关键字,描述,日期,链接")));
        QCOMPARE(window.informed, QStringList{QStringLiteral("模板文件生成成功")});
    }

    // The save dialog asked about "模板"; the ".csv" file written beside it is replaced only on
    // the user's word.
    void templateAsksBeforeReplacingTheFileWritten()
    {
        const QString written = WriteFile(QStringLiteral("模板.csv"), "old");
        ScriptedKnowLedgeFrm window(*db->common);
        window.saveFile = dir.filePath(QStringLiteral("模板"));
        // With the answer No, the old content stays and no success message appears. The second
        // click repeats the same request with Yes.
        window.confirmAnswer = false;
        window.TemplateClick();
        QCOMPARE(window.asked, QStringList{QStringLiteral("模板.csv 已存在。\r\n要替换它吗？")});
        QCOMPARE(Read(written), QStringLiteral("old"));
        QVERIFY(window.informed.isEmpty());
        window.confirmAnswer = true;
        window.TemplateClick();
        QCOMPARE(Read(written), QStringLiteral("题目,关键字,描述,日期,链接"));
        QCOMPARE(window.informed, QStringList{QStringLiteral("模板文件生成成功")});
    }

    // Columns are taken by the header's names; a record with the wrong field count asks first.
    void importReadsByTheHeader()
    {
        // The header has another order than the template, lacks 关键字 and holds two unknown names,
        // [-1-] and 备注, whose values are dropped. The line with a single field instead of six
        // triggers the question; as continueImport is true, that line is skipped and the rest is
        // imported.
        ScriptedKnowLedgeFrm window(*db->common);
        const QString path = WriteFile(
            QStringLiteral("in.csv"),
            Gbk::Encode(QStringLiteral("链接,[-1-],题目,日期,备注,描述\r\n"
                                       "http://a.cn,x,甲,2010-5-3 12:30:00,y,\"<p>说明, 一</p>\"\r\n"
                                       "只有一个字段\r\n"
                                       ",x,乙,不是日期,y,\r\n"
                                       ",x,丙,,y,\r\n")));
        QCOMPARE(window.ImportCsv(path, 20), QStringLiteral("导入完成"));
        // 甲 keeps the comma inside its quoted description, and its date loses the time: "2010-5-3
        // 12:30:00" becomes "2010-05-03 00:00:00". An unreadable date is stored as 1899-12-30, an
        // empty one as NULL, shown here as "-". Record c was in group 20 before the import and is
        // left out.
        QCOMPARE(db->Joined(QStringLiteral(
                     "select Question||'|'||ifnull(link,'')||'|'||ifnull(workDate,'-')||'|'||ifnull(Answer,'')||'|'||GroupId||'|'||"
                     "UserId||'|'||UpdateUser from KnowLedge where GroupId=20 and ID<>'c' order by Question")),
                 QStringLiteral("丙||-||20|bob|bob,乙||1899-12-30 00:00:00||20|bob|bob,"
                                "甲|http://a.cn|2010-05-03 00:00:00|<p>说明, 一</p>|20|bob|bob"));
        QVERIFY(window.Grid()->isEnabled());
        // Three old records and three imported ones. The test does not refresh, so the import has
        // to reload the list itself.
        QCOMPARE(window.CountLabel()->text(), QStringLiteral("（共6条）"));
    }

    void importStopsWhenTheUserSaysNo()
    {
        ScriptedKnowLedgeFrm window(*db->common);
        window.continueImport = false;
        // The first record has one field where the header has two. Answering No there also keeps
        // the valid record 二 out, so the count stays at 3.
        const QString path = WriteFile(QStringLiteral("bad.csv"), Gbk::Encode(QStringLiteral("题目,关键字\r\n一\r\n二,k\r\n")));
        QCOMPARE(window.ImportCsv(path, 10), QStringLiteral("导入未完成"));
        QCOMPARE(db->Count(QStringLiteral("KnowLedge")), 3);
        // A file with nothing but the header line, as the template is, counts as a completed
        // import of no records.
        const QString only = WriteFile(QStringLiteral("only.csv"), Gbk::Encode(QStringLiteral("题目,关键字,描述,日期,链接")));
        QCOMPARE(window.ImportCsv(only, 10), QStringLiteral("导入完成"));
        // A missing file gives the same text twice: as the return value and in the file error box.
        QCOMPARE(window.ImportCsv(dir.filePath(QStringLiteral("none.csv")), 10),
                 dir.filePath(QStringLiteral("none.csv")) + QStringLiteral("文件打开失败"));
        QCOMPARE(window.fileErrors, QStringList{dir.filePath(QStringLiteral("none.csv")) + QStringLiteral("文件打开失败")});
        QCOMPARE(db->Count(QStringLiteral("KnowLedge")), 3);
    }

    void exportWritesTheListedRecords()
    {
        // Prepares the awkward values: quotes inside a text, an empty text and, in record b, a
        // NULL.
        db->Run(QStringLiteral("update KnowLedge set Keyword='say \"hi\"', Answer='' where ID='a'"));
        db->Run(QStringLiteral("update KnowLedge set UpdateUser=NULL where ID='b'"));
        ScriptedKnowLedgeFrm window(*db->common);
        window.ApplyGroup(10, QStringLiteral("10,11"), QStringLiteral("g10"));
        window.saveFile = dir.filePath(QStringLiteral("out"));
        window.ExportClick();
        QCOMPARE(window.informed, QStringList{QStringLiteral("导出完成")});
        // Here the appended extension is in capitals, which matters on file systems that tell case
        // apart.
        const QStringList lines = Read(window.saveFile + QStringLiteral(".CSV")).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.value(0), QStringLiteral("题目,关键字,描述,链接,日期,资料创建时间,更新时间,更新用户"));
        QStringList rows = lines.mid(1);
        // Each record ends with a line break, so splitting leaves one empty piece at the end.
        // Taking it off also checks that the last record was terminated.
        QCOMPARE(rows.takeLast(), QString());
        rows.sort();
        // Texts are quoted with inner quotes doubled, dates are cut to the day and left bare, and
        // empty text and NULL both become nothing between the commas.
        QCOMPARE(rows, (QStringList{"\"qa\",\"say \"\"hi\"\"\",,,2026-11-30,2026-12-01,2026-12-02,\"bob\"",
                                    "\"qb\",,,,2026-11-30,2026-12-01,2026-12-02,"}));
    }

    // What the list exports, the import gives back: every record as it was stored.
    void exportThenImportGivesBackTheRecords()
    {
        // The description refers to its picture by a local file address, so a real image is saved
        // first.
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString picture = dir.filePath(QStringLiteral("图.png"));
        QVERIFY(image.save(picture));
        db->Run(QStringLiteral("update KnowLedge set Answer=?, Keyword='k \"1\"', link='http://l.cn/' where ID='a'"),
                {EditorMadeDescription(picture)});
        db->Run(QStringLiteral("update KnowLedge set Answer='a &amp; b<br>二行' where ID='b'"));
        ScriptedKnowLedgeFrm window(*db->common);
        window.ApplyGroup(10, QStringLiteral("10,11"), QStringLiteral("g10"));
        // This name already ends in ".csv" and must be used as it is, since the import below opens
        // exactly this path.
        window.saveFile = dir.filePath(QStringLiteral("records.csv"));
        window.ExportClick();
        // Importing into group 20 keeps the copies apart from the originals, which stay in the
        // groups shown by the filter.
        QCOMPARE(window.ImportCsv(window.saveFile, 20), QStringLiteral("导入完成"));
        const QString columns = QStringLiteral("select Question||'|'||ifnull(Keyword,'')||'|'||ifnull(Answer,'')||'|'||"
                                               "ifnull(link,'')||'|'||ifnull(workDate,'') from KnowLedge ");
        const QStringList exported = db->Column(columns + QStringLiteral("where ID in ('a','b') order by Question"));
        QCOMPARE(db->Column(columns + QStringLiteral("where GroupId=20 and ID<>'c' order by Question")), exported);
        // Two equal lists could both have lost the picture, so its address is checked separately
        // in the first row, qa.
        QVERIFY(exported.first().contains(QUrl::fromLocalFile(picture).toString()));
    }

    // Every value but the description is escaped; the description is placed last.
    void htmlPageEscapesAllButTheDescription()
    {
        // The description contains a placeholder of its own. It must come out as the text
        // "&lt;%Question%>" and not be filled with the question.
        db->Run(QStringLiteral("update KnowLedge set Question='<script>alert(1)</script>', Keyword='a&b', "
                               "Answer='<p><%Question%> <i>ok</i></p>' where ID='a'"));
        QFile own(QDir(db->home.path()).filePath(QStringLiteral("kl-template.html")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write(Gbk::Encode(QStringLiteral("<h1><%Question%></h1>\n<%Keyword%>|<%workDate%>|<%updateUser%>\n<%Answer%>")));
        // Closing flushes the template to disk before the window reads it.
        own.close();
        ScriptedKnowLedgeFrm window(*db->common);
        Select(window, QStringLiteral("<script>alert(1)</script>"));
        window.saveFile = dir.filePath(QStringLiteral("page"));
        window.watchedFile = window.saveFile + QStringLiteral(".html");
        window.HtmlClick();
        QCOMPARE(window.informed, QStringList{QStringLiteral("导出完成")});
        QCOMPARE(window.watchedSizes.value(0), QFileInfo(window.watchedFile).size());
        // QFileInfo gives size 0 for a file that does not exist, so equal sizes alone would not
        // prove that a page was written.
        QVERIFY(window.watchedSizes.value(0) > 0);
        // Line breaks of the template turn into "\r\n", and the last line gets one too. The date
        // keeps its time here, unlike in the grid.
        QCOMPARE(Read(window.saveFile + QStringLiteral(".html")),
                 QStringLiteral("<h1>&lt;script&gt;alert(1)&lt;/script&gt;</h1>\r\na&amp;b|2026-11-30 00:00:00|bob\r\n"
                                "<p>&lt;%Question%> <i>ok</i></p>\r\n"));
    }

    // The shipped template serves when the data folder has none of its own.
    void htmlPageFromTheShippedTemplate()
    {
        ScriptedKnowLedgeFrm window(*db->common);
        Select(window, QStringLiteral("qb"));
        window.saveFile = dir.filePath(QStringLiteral("shipped.html"));
        window.HtmlClick();
        const QString page = Read(window.saveFile);
        QVERIFY(page.contains(QStringLiteral("<h1>qb</h1>")));
        // A remaining "<%" would mean that a placeholder of the template was not filled.
        QVERIFY(!page.contains(QStringLiteral("<%")));
    }

    // The user's own picture goes to the composer, which sends local pictures inside the mail.
    void sendMailKeepsTheLocalPictures()
    {
        RecordedComposer composer;
        // Without an enabled mailbox of the current user the window stops at the mailbox message
        // and opens no composer.
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, Enabled, UserId) values ('x@a.cn', 1, 'bob')"));
        const QString picture = QStringLiteral("<img src=\"%1\" />").arg(QUrl::fromLocalFile(dir.filePath(QStringLiteral("图.png"))).toString());
        db->Run(QStringLiteral("update KnowLedge set Answer=? where ID='a'"),
                {QStringLiteral("<p>见图</p>") + picture + QStringLiteral("<img src=\"javascript:x()\">")});
        ScriptedKnowLedgeFrm window(*db->common);
        Select(window, QStringLiteral("qa"));
        window.SendMailClick();
        QCOMPARE(composer.handed.size(), 1);
        // The local picture's tag passes through unchanged, whereas the tag with the script
        // address loses its src and ends as a bare "<img>".
        QCOMPARE(composer.handed.first().value(QStringLiteral("Html")).toString(),
                 QStringLiteral("<p>见图</p>") + picture + QStringLiteral("<img>"));
    }

    void sendMailNeedsAnEnabledMailbox()
    {
        RecordedComposer composer;
        // Neither row may count: bob's mailbox is disabled, and the enabled one belongs to amy.
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, Enabled, UserId) values ('x@a.cn', 0, 'bob'), "
                               "('y@a.cn', 1, 'amy')"));
        ScriptedKnowLedgeFrm window(*db->common);
        Select(window, QStringLiteral("qa"));
        window.SendMailClick();
        QCOMPARE(window.informed, QStringList{QStringLiteral("邮箱还未设置，请先设置")});
        QCOMPARE(window.mailSettingsOpened, 1);
        QVERIFY(composer.handed.isEmpty());
    }

    // The mail carries the record's stored files, whatever the working folder holds.
    void sendMailAttachesTheStoredFiles()
    {
        RecordedComposer composer;
        db->Run(QStringLiteral("insert into EMailBoxSet (EMail, Enabled, UserId) values ('x@a.cn', 1, 'bob')"));
        db->Run(QStringLiteral("update KnowLedge set Answer='<p>正文</p>' where ID='a'"));
        // File row 2 belongs to record a. Its three bytes are the UTF-8 form of 测, which the
        // composer recorder reads back.
        db->Run(QStringLiteral("update KnowLedgeFile set FileName='报告.txt', FileData=X'E6B58B' where ID=2"));
        // Moves the working folder to one where these attachments were not put, so the content has
        // to come from the database.
        QDir::setCurrent(dir.path());
        ScriptedKnowLedgeFrm window(*db->common);
        Select(window, QStringLiteral("qa"));
        window.SendMailClick();
        QCOMPARE(composer.handed.size(), 1);
        QCOMPARE(composer.handed.first().value(QStringLiteral("Subject")).toString(), QStringLiteral("qa"));
        QCOMPARE(composer.handed.first().value(QStringLiteral("Html")).toString(), QStringLiteral("<p>正文</p>"));
        QCOMPARE(composer.contents, (QStringList{"a1.txt=A", "报告.txt=测"}));
        // The files outlive the temporary folder, which goes at every exit: the mail log keeps their paths.
        DeleteOwnFolderTree(db->common->TempFolder);
        // Checked after the temporary folder has been deleted, so an attachment stored inside it
        // would fail here.
        for (const QString &path : composer.handed.first().value(QStringLiteral("Attachments")).toStringList())
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QVERIFY(window.informed.isEmpty());
    }
};

// Supplies main with the application object that widgets need before any of them is created.
QTEST_MAIN(TestKnowLedgeFrm)
#include "tst_knowledgefrm.moc"
