// The mail send log as the composer's picker and as a list with delete.

#include "core/SearchForm.h"
#include "email/EmailSendForm.h"
#include "email/EmailSendLogForm.h"
#include "core/PathList.h"
#include "email/KSEditX.h"
#include "messaging/PendingSms.h"
#include "AcceptMessage.h"
#include "tests/core/EmbeddedCommon.h"
#include "tests/core/GridExercise.h"
#include "tests/core/ModalTestHelper.h"
#include "tests/core/OfferedSearchFields.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// Drives the mail send log window against seeded database rows, both as a picker that returns a
// choice and as a list that can search, resend, export and delete. The tests share only db, which
// init rebuilds and cleanup drops, so a change one test makes to the rows never reaches the next.
// A test usually sets a StateFilter or a log mode, calls LoadRecords, and then reads the grids,
// labels and buttons, or queries the tables for what was written. Where a step opens a modal
// dialog, its handler is armed with OnModal beforehand, because the call blocks until that dialog
// closes.
class TestEmailSendLogForm : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EmbeddedCommon> db;

    // The fields the log's mail or recipient search offers.
    static QStringList OfferedFields(TEmailSendLogForm &log, bool recipients)
    {
        // The flag chooses the search dialog: true for the recipients' fields, false for the
        // mails'. The click is handed over as a callable so that the helper decides when the
        // dialog opens.
        return OfferedSearchFields([&log, recipients] { log.SearchClick(recipients); });
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so the row IDs
    // the tests name (1 and 2) start afresh.
    void init()
    {
        db = std::make_unique<EmbeddedCommon>();
        db->common->CanDeleteLogs = true;
        // Mail 1 is bob's with state 1, mail 2 is bob's with state 2, and mail 3 is ann's with
        // state 2. Ann's row shows that a list is limited to the user's own mail: without that
        // limit, a count of pending mails would be 2 instead of 1.
        db->Run(QStringLiteral("insert into EmailSendLog (标题, 内容, 状态, UserId) values ('已发的', '<p>正文一</p>', 1, 'bob'), "
                               "('待发的', '<p>正文二</p>', 2, 'bob'), ('别人的', '', 2, 'ann')"));
        // The only recipient seeded belongs to mail 2, so tests can tell whether the recipient
        // grid follows the current mail.
        db->Run(QStringLiteral("insert into EmailSendLogAddr (邮件编号, 姓名, Email, UserId) values (2, '张三', 'z@example.cn', 'bob')"));
    }
    void cleanup() { db.reset(); }

    void pickerOfPendingMail()
    {
        // The last argument is 1 where the window serves as a picker and 0 where it is the log
        // list.
        TEmailSendLogForm picker(nullptr, *db->common, 1);
        // StateFilter is a piece of SQL condition and has to be in place before LoadRecords, which
        // reads the rows through it. Two rows have state 2, but one is ann's, so the count is 1.
        picker.StateFilter = QStringLiteral("[状态]=2");
        picker.LoadRecords();
        picker.show();
        QCOMPARE(picker.CountLabel->text(), QStringLiteral("（共1条）"));
        QCOMPARE(picker.CurrentSubject(), QStringLiteral("待发的"));
        QCOMPARE(picker.RecipientCountLabel->text(), QStringLiteral("（共1条）"));
        QCOMPARE(picker.DBGridEh2->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Email"));
        // The recipients are read-only.
        QCOMPARE(picker.DBGridEh2->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!(picker.DBGridEh2->model()->flags(picker.DBGridEh2->model()->index(0, 1)) & Qt::ItemIsEditable));
        GridExerciseOptions options;
        options.reload = [&picker] { picker.LoadRecords(); };
        ExerciseGrid(*picker.DBGridEh1, options);
        // The pick is read from the current row, so the recipient is made current before the
        // double click is emitted. Column 1 is the Email column checked above.
        picker.DBGridEh2->setCurrentIndex(picker.DBGridEh2->model()->index(0, 1));
        emit picker.DBGridEh2->doubleClicked(picker.DBGridEh2->currentIndex());
        // A double click in the recipient grid gives kind 2; a picker that was dismissed gives
        // kind 0, as pickerBandNamesItsView checks.
        QCOMPARE(picker.PickedKind, 2);
        QCOMPARE(picker.CurrentRecipient(), QStringLiteral("z@example.cn"));
    }

    // The composer's two pickers: "发送记录" keeps the window's own band, "待发邮件" names its view.
    void pickerBandNamesItsView_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("band");
        // The picker's band for sent mail reads 已发送邮件, while the log window's sent view is titled
        // 已发邮件. The two texts differ, so one can't stand in for the other.
        QTest::newRow("sent") << 1 << QStringLiteral("已发送邮件");
        QTest::newRow("pending") << 2 << QStringLiteral("待发邮件");
    }
    void pickerBandNamesItsView()
    {
        QFETCH(int, state);
        QFETCH(QString, band);
        QString shown;
        OnModal([&shown](QWidget *modal) {
            auto *picker = qobject_cast<TEmailSendLogForm *>(modal);
            QVERIFY(picker);
            // The title is copied out while the picker is still open; PickFromMailLog creates the
            // window itself and hands back only the pick.
            shown = picker->TitleLabel->text();
            picker->reject();
        });
        QCOMPARE(PickFromMailLog(nullptr, *db->common, state).kind, 0);
        QCOMPARE(shown, band);
    }

    // "查询结果" shows while a search narrows the list, and goes with 刷新.
    void searchResultMarkFollowsTheSearch()
    {
        TEmailSendLogForm log(nullptr, *db->common, 0);
        // isVisible() is true only when the parent window is shown too, so without this the check
        // that the mark appears would fail even if the mark were switched on.
        log.show();
        log.ApplyLogMode(LogMode::Pending);
        log.LoadRecords();
        QVERIFY(!log.SearchMark->isVisible());
        OnModal([](QWidget *modal) {
            auto *search = qobject_cast<TSearchForm *>(modal);
            QVERIFY(search);
            search->SelectField(QStringLiteral("标题"));
            // The value 待发 with the condition 含有 (contains) matches the title 待发的. It is the only
            // pending mail bob has, so the count stays at 1 while SearchCondition becomes
            // non-empty and the mark appears.
            search->findChild<QComboBox *>(QStringLiteral("ME_Data"))->setCurrentText(QStringLiteral("待发"));
            search->findChild<QComboBox *>(QStringLiteral("CB_Cond"))->setCurrentText(QStringLiteral("含有"));
            search->BB_QueryClick();
        });
        log.SearchClick(false);
        QVERIFY(!log.SearchCondition.isEmpty());
        QCOMPARE(log.CountLabel->text(), QStringLiteral("（共1条）"));
        QVERIFY(log.SearchMark->isVisible());
        QCOMPARE(log.SearchMark->text(), QStringLiteral("查询结果"));
        for (QAction *action : log.findChildren<QAction *>()) {
            if (action->text() == QStringLiteral("刷新(&R)"))
                action->trigger();
        }
        QVERIFY(log.SearchCondition.isEmpty());
        QVERIFY(!log.SearchMark->isVisible());
    }

    // The 附件 column: an icon where the mail has attached files, nothing where it has none.
    void attachmentIconColumn()
    {
        db->Run(QStringLiteral("update EmailSendLog set 附件=? where ID=1"), {WritePathList({QStringLiteral("/tmp/a.doc")})});
        // Moves both of bob's mails into the sent view, so one list holds a mail with an
        // attachment (1) and one without (2).
        db->Run(QStringLiteral("update EmailSendLog set 状态=1"));
        TEmailSendLogForm log(nullptr, *db->common, 0);
        log.ApplyLogMode(LogMode::Sent);
        log.LoadRecords();
        const QAbstractItemModel *model = log.DBGridEh1->model();
        QCOMPARE(model->headerData(TEmailSendLogForm::AttachmentColumn, Qt::Horizontal).toString(), QStringLiteral("附件"));
        QCOMPARE(log.DBGridEh1->columnWidth(TEmailSendLogForm::AttachmentColumn), 32);
        QStringList marks;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex cell = model->index(row, TEmailSendLogForm::AttachmentColumn);
            // The column carries its sign only as a decoration; its display text stays empty for
            // both kinds of mail.
            QCOMPARE(model->data(cell).toString(), QString());
            // Each row becomes its title plus + or -, so one comparison covers both the icons and
            // the row order: mail 2 first with no icon, then mail 1 with one.
            marks << model->data(model->index(row, TEmailSendLogForm::SubjectColumn)).toString() + u':'
                         + (model->data(cell, Qt::DecorationRole).value<QIcon>().isNull() ? u'-' : u'+');
        }
        QCOMPARE(marks, QStringList({QStringLiteral("待发的:-"), QStringLiteral("已发的:+")}));
    }

    // A pending mail goes into the composer in place of its row, and a save keeps its ID.
    void pendingMailOpensInTheComposer()
    {
        TEmailSendLogForm log(nullptr, *db->common, 0);
        log.StateFilter = QStringLiteral("[状态]=2");
        log.LoadRecords();
        OnModal([](QWidget *modal) {
            auto *composer = qobject_cast<TEmailSendForm *>(modal);
            QVERIFY(composer);
            // LogId ties the composer to the stored row. With it the save updates mail 2; had the
            // save inserted a row instead, the query below would return a third mail for bob.
            QCOMPARE(composer->LogId, 2);
            QCOMPARE(composer->Edit1->text(), QStringLiteral("待发的"));
            QCOMPARE(composer->CheckListBox1->count(), 1);
            composer->Edit1->setText(QStringLiteral("改过的"));
            composer->SaveButton->click();
        });
        log.SendButton->click();
        QCOMPARE(db->Column(QStringLiteral("select ID || ':' || 标题 || ':' || 状态 from EmailSendLog where UserId='bob' order by ID")),
                 QStringList({QStringLiteral("1:已发的:1"), QStringLiteral("2:改过的:2")}));
        // The test doesn't reload the list, so the new title shows that the button's own handler
        // refreshes it once the composer has closed.
        QCOMPARE(log.CurrentSubject(), QStringLiteral("改过的"));
    }

    // The main window's "待发邮件" and "已发邮件" views of the log window.
    void logModesChooseTheViewButtonAndColumn()
    {
        TEmailSendLogForm log(nullptr, *db->common, 0);
        log.show();
        log.ApplyLogMode(LogMode::Pending);
        log.LoadRecords();
        QCOMPARE(log.CurrentSubject(), QStringLiteral("待发的"));
        QCOMPARE(log.SendButton->text(), QStringLiteral("发送(&G)"));
        // The combo box chooses whose mail is listed and exists only for an administrator; here
        // IsAdmin has not been set.
        QVERIFY(!log.findChild<QComboBox *>());
        QVERIFY(log.DBGridEh1->isColumnHidden(TEmailSendLogForm::OwnerColumn));
        QCOMPARE(log.TitleLabel->text(), QStringLiteral("待发邮件"));
        QVERIFY(log.DBGridEh1->isColumnHidden(TEmailSendLogForm::SentAtColumn));
        // No mail has this title. If the condition survived the switch to the sent view, the
        // refreshed list would be empty instead of showing the one sent mail.
        log.SearchCondition = QStringLiteral("标题='无'");
        log.ApplyLogMode(LogMode::Sent);
        log.ClearSearchCondition();
        log.RefreshRecords();
        QCOMPARE(log.CountLabel->text(), QStringLiteral("（共1条）"));
        QCOMPARE(log.CurrentSubject(), QStringLiteral("已发的"));
        QCOMPARE(log.SendButton->text(), QStringLiteral("再次发送(&G)"));
        QVERIFY(!log.DBGridEh1->isColumnHidden(TEmailSendLogForm::SentAtColumn));
        // Escape leaves the log window in its frame.
        QTest::keyClick(&log, Qt::Key_Escape);
        QVERIFY(log.isVisible());
    }

    void administratorSeesEveryUsersMail()
    {
        db->Run(QStringLiteral("insert into userInfo (UserId, UserName) values ('bob', '鲍勃'), ('ann', '安')"));
        db->common->IsAdmin = true;
        TEmailSendLogForm log(nullptr, *db->common, 0);
        log.ApplyLogMode(LogMode::Pending);
        log.LoadRecords();
        QCOMPARE(log.CountLabel->text(), QStringLiteral("（共1条）"));
        auto *choice = log.findChild<QComboBox *>();
        QVERIFY(choice);
        // Entry 0 lists the mail of all users. The pending count goes from 1 (bob's) to 2 (bob's
        // and ann's) with no load call here, so the choice itself reloads the list.
        choice->setCurrentIndex(0);
        QCOMPARE(log.CountLabel->text(), QStringLiteral("（共2条）"));
        QAbstractItemModel *model = log.DBGridEh1->model();
        QVERIFY(!log.DBGridEh1->isColumnHidden(TEmailSendLogForm::OwnerColumn));
        QCOMPARE(model->headerData(TEmailSendLogForm::OwnerColumn, Qt::Horizontal).toString(), QStringLiteral("所属用户"));
        // Row 0 is ann's mail. The owner column shows the UserName 安 from userInfo, not the stored
        // UserId ann.
        QCOMPARE(model->data(model->index(0, TEmailSendLogForm::OwnerColumn)).toString(), QStringLiteral("安"));
    }

    // The current mail's attached files, by name; a file gone from the disk is told, not opened.
    void attachedFilesOfTheCurrentMail()
    {
        QTemporaryDir folder;
        const QString kept = folder.filePath(QStringLiteral("报价.xls"));
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Only the path is built; no file is ever created under it, which makes it the missing
        // attachment.
        const QString gone = folder.filePath(QStringLiteral("旧.doc"));
        db->Run(QStringLiteral("update EmailSendLog set 附件=? where ID=2"), {WritePathList({kept, gone})});
        TEmailSendLogForm log(nullptr, *db->common, 0);
        log.show();
        log.ApplyLogMode(LogMode::Sent);
        log.LoadRecords();
        // The current mail in the sent view is mail 1, which has no attachments, so the file list
        // is hidden. It comes back with mail 2 after the switch to the pending view.
        QVERIFY(log.ListView1->isHidden());
        log.ApplyLogMode(LogMode::Pending);
        log.LoadRecords();
        QVERIFY(log.ListView1->isVisible());
        QCOMPARE(log.ListView1->count(), 2);
        QCOMPARE(log.ListView1->item(0)->text(), QStringLiteral("报价.xls"));
        // The list keeps the order in which the paths were written: row 0 is the existing file,
        // row 1 the missing one.
        log.ListView1->setCurrentRow(1);
        QString told;
        AcceptMessage(told);
        log.OpenAttachment();
        QCOMPARE(told, gone + QStringLiteral("\r\n该文件已经不存在，无法打开"));
    }

    // "Email转存到新分组": the current mail's recipients become the user's contacts in the new group;
    // cancelling the group dialog writes nothing.
    void recipientsToANewContactGroup()
    {
        // 李四 also belongs to mail 2 and must be copied with his 单位. The row for mail 1 must stay
        // out of the address book, since only the current mail's recipients are taken.
        db->Run(QStringLiteral("insert into EmailSendLogAddr (邮件编号, 姓名, 单位, Email, UserId) values "
                               "(2, '李四', '李氏', 'l@example.cn', 'bob'), (1, '别的', '', 'x@example.cn', 'bob')"));
        TEmailSendLogForm log(nullptr, *db->common, 0);
        log.StateFilter = QStringLiteral("[状态]=2");
        log.LoadRecords();
        int group = 0;
        // Replaces the group dialog with a function that returns group, captured by reference: 0
        // acts as a cancelled dialog, and setting it to 7 later changes the answer without
        // installing the function again.
        PendingSms::AddContactGroup() = [&group] { return group; };
        log.RecipientsToGroupClick();
        QCOMPARE(db->Column(QStringLiteral("select count(*) from addrbook")), QStringList({"0"}));
        group = 7;
        log.RecipientsToGroupClick();
        // The hook outlives this test while group is a local variable, so leaving the function
        // installed would leave a dangling reference behind.
        PendingSms::AddContactGroup() = nullptr;
        QCOMPARE(db->Column(QStringLiteral("select 姓名 || ':' || ifnull(单位, '') || ':' || 电子邮件地址 || ':' || userid || ':' "
                                           "|| 分组编号 from addrbook order by 姓名")),
                 QStringList({QStringLiteral("张三::z@example.cn:bob:7"), QStringLiteral("李四:李氏:l@example.cn:bob:7")}));
    }

    void recipientSearchOffersTheRecipientFields()
    {
        TEmailSendLogForm log(nullptr, *db->common, 0);
        log.LoadRecords();
        QCOMPARE(OfferedFields(log, true), QStringList({QStringLiteral("姓名"), QStringLiteral("Email"), QStringLiteral("单位")}));
        QCOMPARE(log.SearchCondition, QString());
    }

    // A pending mail has no send time: its view's mail search does not offer one; the window
    // list tells the two views apart by their titles.
    void viewsSearchAndTitle_data()
    {
        QTest::addColumn<LogMode>("mode");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("title");
        QTest::newRow("pending") << LogMode::Pending << QStringList({QStringLiteral("标题"), QStringLiteral("内容")})
                                 << QStringLiteral("待发邮件");
        QTest::newRow("sent") << LogMode::Sent
                              << QStringList({QStringLiteral("标题"), QStringLiteral("内容"), QStringLiteral("发送时间")})
                              << QStringLiteral("已发邮件");
    }
    void viewsSearchAndTitle()
    {
        QFETCH(LogMode, mode);
        QFETCH(QStringList, offered);
        QFETCH(QString, title);
        TEmailSendLogForm log(nullptr, *db->common, 0);
        // The other view first: the last opened view decides.
        log.ApplyLogMode(mode == LogMode::Sent ? LogMode::Pending : LogMode::Sent);
        // After the other view, the pending one must drop 发送时间 from the search and the sent one
        // must bring it back.
        log.ApplyLogMode(mode);
        log.LoadRecords();
        QCOMPARE(log.windowTitle(), title);
        QCOMPARE(OfferedFields(log, false), offered);
    }

    // The composer's picker of pending mail offers no send time either.
    void pendingPickerSearchHasNoSendTime()
    {
        TEmailSendLogForm picker(nullptr, *db->common, 1);
        // The filter is set directly, with no ApplyLogMode call, and the search must still leave
        // out 发送时间.
        picker.StateFilter = QStringLiteral("[状态]=2");
        picker.LoadRecords();
        QCOMPARE(OfferedFields(picker, false), QStringList({QStringLiteral("标题"), QStringLiteral("内容")}));
    }

    // The tool bar, labels, counts and the log grid's menu as the window names them.
    void captionsAndGridMenu()
    {
        TEmailSendLogForm log(nullptr, *db->common, 0);
        log.LoadRecords();
        QStringList actions;
        for (const QAction *action : log.findChildren<QAction *>())
            actions << action->text();
        QVERIFY(actions.contains(QStringLiteral("邮件查询(&S)")));
        QVERIFY(actions.contains(QStringLiteral("接收者查询(&R)")));
        QStringList labels;
        for (const QLabel *label : log.findChildren<QLabel *>())
            labels << label->text();
        QVERIFY(labels.contains(QStringLiteral("邮件列表")));
        QVERIFY(labels.contains(QStringLiteral("接收Email列表")));
        // With neither a filter nor a mode set, the list holds bob's mail in both states; ann's is
        // still left out.
        QCOMPARE(log.CountLabel->text(), QStringLiteral("（共2条）"));
        // With ActionsContextMenu Qt builds the menu from the grid's own actions, so their order
        // here is the order the user sees.
        const QList<QAction *> menu = log.DBGridEh1->actions();
        QCOMPARE(log.DBGridEh1->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(menu.size(), 2);
        QCOMPARE(menu[0]->text(), QStringLiteral("全选(&A)"));
        QCOMPARE(menu[1]->text(), QStringLiteral("全不选(&D)"));
        menu[0]->trigger();
        QCOMPARE(log.DBGridEh1->selectionModel()->selectedRows().size(), 2);
        menu[1]->trigger();
        QCOMPARE(log.DBGridEh1->selectionModel()->selectedRows().size(), 0);
    }

    void deleteWithItsRecipients()
    {
        TEmailSendLogForm log(nullptr, *db->common, 0);
        log.StateFilter = QStringLiteral("[状态]=2");
        log.LoadRecords();
        OnModal([](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            // No row is selected explicitly, so the count of 1 comes from the current mail.
            QCOMPARE(box->text(), QStringLiteral("是否确定要删除已经选中的1条记录？"));
            box->button(QMessageBox::Yes)->click();
        });
        log.DeleteSelected();
        // Ann's mail has the same state as the deleted one and has to remain. The recipient table
        // ends up empty because its single row belonged to mail 2.
        QCOMPARE(db->Column(QStringLiteral("select 标题 from EmailSendLog order by ID")),
                 QStringList({QStringLiteral("已发的"), QStringLiteral("别人的")}));
        QCOMPARE(db->Column(QStringLiteral("select count(*) from EmailSendLogAddr")), QStringList({QStringLiteral("0")}));
        QCOMPARE(log.CountLabel->text(), QStringLiteral("（共0条）"));
    }
};

QTEST_MAIN(TestEmailSendLogForm)
#include "tst_emailsendlogform.moc"
