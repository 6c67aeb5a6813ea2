// The inbox window on the embedded database.

#include "core/DataFolder.h"
#include "core/DocumentResources.h"
#include "core/IniFileRM.h"
#include "email/EmailRecForm.h"
#include "email/InboxModel.h"
#include "email/MailAttachmentBlob.h"
#include "email/ReceivedMail.h"
#include "AcceptMessage.h"
#include "MailFiles.h"
#include "tests/core/EmbeddedCommon.h"
#include "tests/core/GridExercise.h"
#include "tests/core/ModalTestHelper.h"
#include "tests/core/OfferedSearchFields.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextBrowser>
#include <QtTest>

// Drives a real TEmailRecForm against a fresh database holding three mails, then checks what the
// widgets show and what the EmailReceive table holds afterwards. Qt Test runs init() before and
// cleanup() after every test function and every data row, so ticks, deletions and extra rows do
// not carry over. A test first adds rows or sets flags it needs, then builds the window, usually
// calls LoadRecords(), and acts by grid row. Grid rows run newest first while Rows() reads oldest
// first, so the same mail has different positions in the two. Handlers for modal boxes and
// messages are installed before the call that raises them.
class TestEmailRecForm : public QObject
{
    Q_OBJECT

private:
    // The windows are built on *db->common, so this must outlive them. Each window is a local of
    // its test and is gone before cleanup() resets the pointer.
    std::unique_ptr<EmbeddedCommon> db;

    // Gives one string per mail, title:tick:state, over the mails of both users, so a test also
    // sees whether another user's mail was changed. A ticked, read 旧 comes out as 旧:1:2. The order
    // is that of 编号, oldest first, whatever the grid shows.
    QStringList Rows()
    {
        return db->Column(QStringLiteral("select 标题 || ':' || 选择 || ':' || 状态 from EmailReceive order by 编号"));
    }

private slots:
    void init()
    {
        db = std::make_unique<EmbeddedCommon>();
        db->common->CanDeleteLogs = true;
        // One attachment of 20 bytes. attachmentsOfTheCurrentMail compares both the name and the
        // bytes with what is written here.
        const QByteArray blob = MailAttachmentBlob::Write({{QStringLiteral("报价.xls"), QByteArray(20, 'b')}});
        // 旧 is already read (状态 2), has the only attachment, and names a remote picture in its
        // body. With the rows loaded as they stand here it is grid row 1.
        db->Run(QStringLiteral("insert into EmailReceive (标题, 邮件内容, 附件, 状态, UserId, 姓名) values "
                               "('旧', '<HTML><img src=\"http://example.cn/t.png\">看过了</HTML>', ?, 2, 'bob', '张三')"),
                {blob});
        // 新 is unread (状态 1) and has no attachment. It is inserted after 旧, so it is grid row 0
        // for bob.
        db->Run(QStringLiteral("insert into EmailReceive (标题, 邮件内容, 状态, UserId) values ('新', 'hello', 1, 'bob')"));
        // Belongs to ann, so bob's list counts 2 mails and not 3. The tests on ticks expect it to
        // stay at 0:1.
        db->Run(QStringLiteral("insert into EmailReceive (标题, 状态, UserId) values ('别人的', 1, 'ann')"));
    }
    void cleanup() { db.reset(); }

    void listShowsTheUsersMail()
    {
        TEmailRecForm inbox(nullptr, *db->common);
        inbox.LoadRecords();
        inbox.show();
        QAbstractItemModel *model = inbox.Grid->model();
        QCOMPARE(inbox.CountLabel->text(), QStringLiteral("共2条"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("发件人姓名"));
        // The first column gives no display text at all: an invalid QVariant, not an empty string.
        QCOMPARE(model->data(model->index(0, 0)), QVariant());
        // Only the administrator chooses the user and sees the owner column.
        QVERIFY(!inbox.findChild<QComboBox *>());
        QVERIFY(inbox.Grid->isColumnHidden(InboxModel::Owner));
        // Newest first; the unread one in bold.
        QCOMPARE(model->data(model->index(0, 2)).toString(), QStringLiteral("新"));
        QVERIFY(model->data(model->index(0, 2), Qt::FontRole).value<QFont>().bold());
        GridExerciseOptions options;
        // The exercise gets the window's own load as its way to refill the grid.
        options.reload = [&inbox] { inbox.LoadRecords(); };
        ExerciseGrid(*inbox.Grid, options);
    }

    void administratorChoosesTheUser()
    {
        // These rows supply the names the window shows in place of the ids: 鲍勃 for bob and 安 for
        // ann, both in the choice and in the owner column.
        db->Run(QStringLiteral("insert into userInfo (UserId, UserName) values ('bob', '鲍勃'), ('ann', '安')"));
        // Set before the window is built. In listShowsTheUsersMail, without this flag, there is no
        // combo box to find.
        db->common->IsAdmin = true;
        TEmailRecForm inbox(nullptr, *db->common);
        inbox.LoadRecords();
        auto *choice = inbox.findChild<QComboBox *>();
        QVERIFY(choice);
        QCOMPARE(choice->itemText(0), QStringLiteral("所有用户"));
        // The choice starts on the current user, not on the entry for all users at index 0, so the
        // first count is still 2.
        QCOMPARE(choice->currentText(), QStringLiteral("鲍勃"));
        QCOMPARE(inbox.CountLabel->text(), QStringLiteral("共2条"));
        QVERIFY(!inbox.Grid->isColumnHidden(InboxModel::Owner));
        // Changing the index is enough to reload the list; the test does not call LoadRecords()
        // again. All users gives 2 + 1 = 3 mails, with ann's, inserted last, on top.
        choice->setCurrentIndex(0);
        QCOMPARE(inbox.CountLabel->text(), QStringLiteral("共3条"));
        QAbstractItemModel *model = inbox.Grid->model();
        QCOMPARE(model->headerData(InboxModel::Owner, Qt::Horizontal).toString(), QStringLiteral("所属用户"));
        QCOMPARE(model->data(model->index(0, InboxModel::Subject)).toString(), QStringLiteral("别人的"));
        QCOMPARE(model->data(model->index(0, InboxModel::Owner)).toString(), QStringLiteral("安"));
        choice->setCurrentIndex(choice->findText(QStringLiteral("安")));
        QCOMPARE(inbox.CountLabel->text(), QStringLiteral("共1条"));
    }

    void ticksAndTheirCount()
    {
        TEmailRecForm inbox(nullptr, *db->common);
        inbox.ClearSelection();
        inbox.LoadRecords();
        // Row 0 is 新, so before the next step 新 is ticked and 旧 is not.
        inbox.ToggleCheck(0);
        QCOMPARE(inbox.CheckedCount(), 1);
        // Mode 2 inverts: 新 loses its tick and 旧 gains one. The count stays at 1, so only the
        // table shows that anything happened. Mode 1 below ticks both, giving 2.
        inbox.TickAll(2);
        QCOMPARE(inbox.CheckedCount(), 1);
        QCOMPARE(Rows(), QStringList({"旧:1:2", "新:0:1", "别人的:0:1"}));
        inbox.TickAll(1);
        QCOMPARE(inbox.CheckedCount(), 2);
        // Marked read, the ticks go with the count.
        inbox.MarkTickedRead();
        QCOMPARE(inbox.CheckedCount(), 0);
        QCOMPARE(Rows(), QStringList({"旧:0:2", "新:0:2", "别人的:0:1"}));
        QCOMPARE(inbox.CheckedLabel->text(), QStringLiteral("共选择：0条记录"));
    }

    // The modes are 1 to tick, 0 to untick and 2 to invert. Starting from 旧 ticked and 新 unticked,
    // they leave counts of 2, 0 and 1. Inverting ends with the count it began with, so the
    // expected rows are what tell it from doing nothing.
    void rangeTicksChangeTheSelectedRowsOnly_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("count");
        // 旧 ticked and 新 not, both selected; 第三 (not selected) and another user's mail untouched.
        QTest::newRow("范围内全选") << 1 << QStringList({"旧:1:2", "新:1:1", "别人的:0:1"}) << 2;
        QTest::newRow("范围内不选") << 0 << QStringList({"旧:0:2", "新:0:1", "别人的:0:1"}) << 0;
        QTest::newRow("范围内反选") << 2 << QStringList({"旧:0:2", "新:1:1", "别人的:0:1"}) << 1;
    }
    void rangeTicksChangeTheSelectedRowsOnly()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, rows);
        QFETCH(int, count);
        // A third mail for bob, newest and so at grid row 0. It stays outside the selection and
        // must still read 0:1 at the end.
        db->Run(QStringLiteral("insert into EmailReceive (标题, 状态, UserId) values ('第三', 1, 'bob')"));
        TEmailRecForm inbox(nullptr, *db->common);
        inbox.ClearSelection();
        inbox.LoadRecords();
        // Newest first: 第三, 新, 旧. Without a selected row the command does nothing.
        inbox.ToggleCheck(2);
        inbox.Grid->clearSelection();
        inbox.TickRange(mode);
        QCOMPARE(inbox.CheckedCount(), 1);
        // selectRow() replaces the selection, so the second row is added through the selection
        // model with Select. Rows widens that one index to the full row, which selectedRows()
        // needs in order to count it.
        inbox.Grid->selectRow(1);
        inbox.Grid->selectionModel()->select(inbox.Grid->model()->index(2, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        inbox.TickRange(mode);
        QCOMPARE(inbox.CheckedCount(), count);
        // 第三 was inserted last, so it follows the three expected rows in 编号 order.
        QCOMPARE(Rows(), rows + QStringList{QStringLiteral("第三:0:1")});
        // The command must leave the user's two rows selected, although the ticks in them have
        // changed.
        QCOMPARE(inbox.Grid->selectionModel()->selectedRows().size(), 2);
    }

    // The grid's height is kept in save.dat between openings.
    void gridHeightIsKept()
    {
        TIniFileRM settings(DataFolder::FilePath(QStringLiteral("save.dat")));
        // Written before the window is built, so that the window has a stored height to open with.
        settings.WriteString(QStringLiteral("SplitPos"), QStringLiteral("EmailRec"), QStringLiteral("150"));
        {
            // The inner block destroys the window before the file is read again, so the check
            // covers what is left once it has closed.
            TEmailRecForm inbox(nullptr, *db->common);
            inbox.resize(800, 600);
            inbox.show();
            QCOMPARE(inbox.Splitter->sizes().first(), 150);
            inbox.Splitter->setSizes({210, 200});
        }
        QCOMPARE(TIniFileRM(DataFolder::FilePath(QStringLiteral("save.dat")))
                     .ReadString(QStringLiteral("SplitPos"), QStringLiteral("EmailRec"), QString()),
                 QStringLiteral("210"));
    }

    // Unread mail shows in bold: its date stays on one line, and the grid at its first height
    // shows more than three mails.
    void unreadMailShowsOnOneLine()
    {
        // The padding to two digits gives dates of one length, such as 2025-06-01 10:28:38. With
        // the two mails from init() the grid has 10 rows, more than the 4 that must fit.
        for (int day = 1; day <= 8; ++day)
            db->Run(QStringLiteral("insert into EmailReceive (标题, 发送时间, 状态, UserId) values ('未读', ?, 1, 'bob')"),
                    {QStringLiteral("2025-06-%1 10:28:38").arg(day, 2, 10, QLatin1Char('0'))});
        TEmailRecForm inbox(nullptr, *db->common);
        inbox.resize(1000, 600);
        inbox.LoadRecords();
        inbox.show();
        // Column widths and row rectangles are measured below, so the window has to be on screen
        // and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&inbox));
        const QTableView &grid = *inbox.Grid;
        const QModelIndex date = grid.model()->index(0, InboxModel::SentAt);
        QVERIFY(grid.model()->data(date, Qt::FontRole).value<QFont>().bold());
        QStyleOptionViewItem option;
        option.initFrom(grid.viewport());
        // Asks the delegate for the width it wants for this cell. The model's bold font counts in
        // that, and bold text is wider than the plain font of the viewport.
        const QSize needed = grid.itemDelegateForIndex(date)->sizeHint(option, date);
        QVERIFY2(needed.width() <= grid.columnWidth(InboxModel::SentAt),
                 qPrintable(QStringLiteral("%1 > %2").arg(needed.width()).arg(grid.columnWidth(InboxModel::SentAt))));
        QVERIFY(!grid.wordWrap());
        int whole = 0;
        // A row counts only if its cell lies wholly inside the viewport; one cut off at the lower
        // edge adds nothing.
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            whole += grid.viewport()->rect().contains(grid.visualRect(grid.model()->index(row, 1))) ? 1 : 0;
        QVERIFY2(whole >= 4, qPrintable(QString::number(whole)));
    }

    void deleteTickedAfterTheQuestion()
    {
        TEmailRecForm inbox(nullptr, *db->common);
        inbox.LoadRecords();
        // Row 1 is 旧, so after the deletion 新 and ann's mail remain, and bob's count falls from 2
        // to 1.
        inbox.ToggleCheck(1);
        // Installed first because DeleteTicked() does not return until its question has been
        // answered.
        OnModal([](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("是否确定要删除已经选择的邮件"));
            box->button(QMessageBox::Yes)->click();
        });
        inbox.DeleteTicked();
        QCOMPARE(Rows(), QStringList({"新:0:1", "别人的:0:1"}));
        QCOMPARE(inbox.CountLabel->text(), QStringLiteral("共1条"));
    }

    void searchOffersTheMailFields()
    {
        TEmailRecForm inbox(nullptr, *db->common);
        inbox.LoadRecords();
        const QStringList offered = OfferedSearchFields([&inbox] { inbox.SearchClick(); });
        QVERIFY(offered.contains(QStringLiteral("标题")));
        QVERIFY(offered.contains(QStringLiteral("发送时间")));
        // The window is not shown in this test, so isVisible() would be false in any case.
        // isVisibleTo() tells whether the mark would appear if the window were shown.
        QVERIFY(!inbox.SearchMark->isVisibleTo(&inbox));
    }

    // A search the database refuses is told, dropped, and the list loaded without it.
    void failedSearchIsDropped()
    {
        TEmailRecForm inbox(nullptr, *db->common);
        // The condition names a column the table does not have, which makes the query fail in the
        // database itself.
        inbox.SearchCondition = QStringLiteral("没有这一列=1");
        OnModal([](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            QVERIFY(box->text().startsWith(QStringLiteral("查询失败\r\n原因：")));
            box->accept();
        });
        inbox.LoadRecords();
        // With the condition emptied, later loads do not repeat the failure; the same call has
        // already filled the list with both mails.
        QCOMPARE(inbox.SearchCondition, QString());
        QCOMPARE(inbox.CountLabel->text(), QStringLiteral("共2条"));
    }

    void attachmentsOfTheCurrentMail()
    {
        TEmailRecForm inbox(nullptr, *db->common);
        inbox.LoadRecords();
        // Selecting the row is what fills the attachment list and the browser, here with 旧.
        inbox.Grid->selectRow(1);
        QCOMPARE(inbox.Attachments->count(), 1);
        QCOMPARE(inbox.Attachments->item(0)->text(), QStringLiteral("报价.xls"));
        // Remote pictures are not fetched: the page shows its text only.
        QVERIFY(inbox.Browser->toPlainText().contains(QStringLiteral("看过了")));
        const QString first = db->common->MakeTempFileName(QStringLiteral("报价.xls"));
        QVERIFY(inbox.ExtractAttachment(0, first));
        // Asked for only after the first file has been written: the same name now comes back with
        // (1) in front, so the existing file is not overwritten.
        QCOMPARE(QFileInfo(db->common->MakeTempFileName(QStringLiteral("../报价.xls"))).fileName(),
                 QStringLiteral("(1)报价.xls"));
        QFile written(first);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray(20, 'b'));
        // 新 has no attachment: the list is hidden, and extracting index 0 reports false.
        inbox.Grid->selectRow(0);
        QVERIFY(!inbox.Attachments->isVisibleTo(&inbox));
        QVERIFY(!inbox.ExtractAttachment(0, first));
    }

    void failedSaveIsTold()
    {
        TEmailRecForm inbox(nullptr, *db->common);
        inbox.LoadRecords();
        inbox.Grid->selectRow(1);
        QString shown;
        // Must come before the save, since the message is raised inside SaveAttachment() and its
        // text is caught in shown.
        AcceptMessage(shown);
        // The folder does not exist, so the file cannot be created there.
        inbox.SaveAttachment(0, QStringLiteral("/nonexistent/报价.xls"));
        QCOMPARE(shown, QStringLiteral("文件保存失败"));
    }

    // A <link> in the body (Qt's HTML reader would hold the rest of the page in it) hides none
    // of the text around it.
    void linksHideNoText_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("in the body") << QStringLiteral("<HTML><BODY><p>开头</p><link rel=stylesheet href=\"x.css\"><p>结尾</p></BODY></HTML>");
        // The quoted address contains a >, which must not be taken for the end of the tag;
        // otherwise b'> would be left over as text. This body also has no HTML element of its own.
        QTest::newRow("plain text wrapped") << QStringLiteral("开头<LINK href='a>b'>结尾");
        // A line break, not a space, follows the element's name, and there is a closing tag to
        // deal with as well.
        QTest::newRow("over lines, closed") << QStringLiteral("<HTML><p>开头</p><link\r\nrel=\"x\"></link><p>结尾</p></HTML>");
        QTest::newRow("in the head") << QStringLiteral("<HTML><head><link rel=File-List href=\"cid:x\"></head><body><p>开头</p><p>结尾</p></body></HTML>");
    }
    void linksHideNoText()
    {
        QFETCH(QString, body);
        // Changes the body before the list is loaded. 新 is still the newest of bob's mails, so it
        // is row 0.
        db->Run(QStringLiteral("update EmailReceive set 邮件内容=? where 标题='新'"), {body});
        TEmailRecForm inbox(nullptr, *db->common);
        inbox.LoadRecords();
        inbox.Grid->selectRow(0);
        const QString shown = inbox.Browser->toPlainText();
        QVERIFY2(shown.contains(QStringLiteral("开头")) && shown.contains(QStringLiteral("结尾")), qPrintable(shown));
        // A word that merely begins like the element stays.
        QCOMPARE(ReceivedMail::DisplayHtml(QStringLiteral("<linkage>")), QStringLiteral("<HTML> <BODY><linkage> </BODY></HTML>"));
    }

    // The mail's own inline pictures show in place; nothing remote is fetched.
    void inlinePicturesShowInPlace()
    {
        // The same data address serves twice: as the picture's source in the body and as the key
        // for looking up the document's resource below.
        const QString data = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(MailFiles::Png(Qt::blue).toBase64());
        db->Run(QStringLiteral("update EmailReceive set 邮件内容=? where 标题='新'"),
                {QStringLiteral("<HTML><p><img src=\"%1\"><img src=\"http://example.cn/t.png\"></p></HTML>").arg(data)});
        TEmailRecForm inbox(nullptr, *db->common);
        inbox.LoadRecords();
        inbox.Grid->selectRow(0);
        QVERIFY(inbox.Browser->toHtml().contains(QStringLiteral("data:image/png")));
        const QImage shown =
            inbox.Browser->document()->resource(QTextDocument::ImageResource, QUrl(data)).value<QImage>();
        // Checks a decoded pixel, so the picture itself has to be there and not just its address
        // in the HTML.
        QCOMPARE(shown.pixelColor(1, 1), QColor(Qt::blue));
        // Shown as missing: an unanswered address would be read by Qt itself.
        QCOMPARE(inbox.Browser->document()
                     ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://example.cn/t.png")))
                     .value<QImage>(),
                 DocumentResources::MissingPicture());
    }
};

QTEST_MAIN(TestEmailRecForm)
#include "tst_emailrecform.moc"
