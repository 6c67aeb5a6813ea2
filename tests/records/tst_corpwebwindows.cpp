// The channel manager, the channel dialog and the channel tree of the navigation bar, over the
// channels of ChannelTestDatabase, as bob unless a test makes him the administrator.

#include "ChannelTestDatabase.h"
#include "GridExercise.h"

#include "records/CorpSiteRules.h"
#include "records/CorpWebEdit.h"
#include "records/CorpWebMgr.h"
#include "records/CorpWebTree.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTreeWidget>

#include <functional>

namespace {

// Records messages and questions instead of showing them, so no modal box stops the test. Tests
// read told and asked, and set answer before the click that asks.
class QuietCorpWebMgr : public TCorpWebMgr
{
public:
    using TCorpWebMgr::TCorpWebMgr;
    QStringList told;
    QStringList asked;
    bool answer = true;

protected:
    void Inform(const QString &text) override { told << text; }
    bool Confirm(const QString &question) override
    {
        asked << question;
        return answer;
    }
};

class QuietCorpWebEdit : public TCorpWebEdit
{
public:
    using TCorpWebEdit::TCorpWebEdit;
    QStringList told;

protected:
    void Inform(const QString &text) override { told << text; }
};

// The dialogs are filled in by the test instead of the user.
class QuietCorpWebTree : public TCorpWebTree
{
public:
    using TCorpWebTree::TCorpWebTree;
    QStringList told;
    QStringList asked;
    bool answer = true;
    // Returns false by default, as if the user had cancelled; a test that wants OK sets its own
    // function returning true.
    std::function<bool(QDialog &)> fill = [](QDialog &) { return false; };

protected:
    void Inform(const QString &text) override { told << text; }
    bool Confirm(const QString &question) override
    {
        asked << question;
        return answer;
    }
    // The dialog is never run: fill works on its controls directly, and its result stands for OK
    // or Cancel.
    bool RunDialog(QDialog &dialog) override { return fill(dialog); }
};

// Lists the items from top to bottom, parents before children, with one dash for each level: a
// channel under a sub-channel of 公司 reads "--华东". One list comparison thus checks order and
// nesting together.
QStringList TreeCaptions(const QTreeWidget &tree)
{
    QStringList captions;
    // The iterator takes only a non-const tree; nothing is changed through it.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree)); *it; ++it) {
        QString caption = (*it)->text(0);
        for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
            caption.prepend(u'-');
        captions << caption;
    }
    return captions;
}

QStringList LinkCaptions(const QListWidget &links)
{
    QStringList captions;
    for (int row = 0; row < links.count(); ++row)
        captions << links.item(row)->text();
    return captions;
}

// Finds the row by channel id, so the tests don't depend on the sort order. Returns -1 when the
// channel is not listed.
int ManagerRowOf(const TCorpWebMgr &manager, int id)
{
    for (int row = 0; row < manager.Rows().size(); ++row) {
        if (manager.Rows()[row].id == id)
            return row;
    }
    return -1;
}

} // namespace

// Drives the windows by calling their click handlers and selecting rows, without showing them, and
// checks the result both in the controls and in the table.
class TestCorpWebWindows : public QObject
{
    Q_OBJECT

private slots:
    void managerListsOwnAndSharedWithCaptions()
    {
        ChannelTestDatabase db;
        QuietCorpWebMgr manager(*db.common);
        QCOMPARE(manager.windowTitle(), QStringLiteral("企业频道管理"));
        const QAbstractItemModel *model = manager.DBGridEh1->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("频道名称"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("频道网址"));
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        // carol's channel is not bob's to see.
        QCOMPARE(names, (QStringList{"公司", "我的", "销售", "华东"}));
        TCorpWebMgr &window = manager;
        ExerciseGrid(*manager.DBGridEh1, {5, true, [&window] { window.Load(); }});
        QVERIFY(manager.told.isEmpty());
    }

    // Every listed channel, shared or own, is the user's to edit.
    void managerSavesEditsOnMoving_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("own") << 5;
        QTest::newRow("shared") << 1;
    }
    void managerSavesEditsOnMoving()
    {
        QFETCH(int, id);
        ChannelTestDatabase db;
        QuietCorpWebMgr manager(*db.common);
        // Selecting the row brings the channel into the two edit fields; the read-only checks
        // below hold for this row.
        manager.DBGridEh1->selectRow(ManagerRowOf(manager, id));
        QVERIFY(!manager.DBEdit1->isReadOnly());
        QVERIFY(!manager.DBMemo1->isReadOnly());
        manager.DBEdit1->setText(QStringLiteral("我的主页"));
        manager.DBMemo1->setPlainText(QStringLiteral("http://127.0.0.1:8/"));
        // There is no save step: leaving the row is what stores the edits.
        manager.DBGridEh1->selectRow(ManagerRowOf(manager, 2));
        // Name and address are joined in the query, so one comparison covers both fields.
        QCOMPARE(db.Column(QStringLiteral("select 频道名称 || 频道网址 from CorpWeb where 编号=%1").arg(id)),
                 QStringList{"我的主页http://127.0.0.1:8/"});
        QCOMPARE(manager.CurrentId(), 2);
        QVERIFY(manager.told.isEmpty());
    }

    void managerKeepsTheRowOfAnAddressThatIsNoWebAddress()
    {
        ChannelTestDatabase db;
        QuietCorpWebMgr manager(*db.common);
        manager.DBGridEh1->selectRow(ManagerRowOf(manager, 5));
        manager.DBMemo1->setPlainText(QStringLiteral("file:///etc/passwd"));
        manager.DBGridEh1->selectRow(ManagerRowOf(manager, 2));
        // Exactly one message: putting the selection back on the old row must not report the
        // address a second time.
        QCOMPARE(manager.told.size(), 1);
        QVERIFY(manager.told.first().startsWith(CorpSiteRules::RefusedText));
        // The selection is back on 5 and the typed text is still there to be corrected, while the
        // table keeps the old address.
        QCOMPARE(manager.CurrentId(), 5);
        QCOMPARE(manager.DBMemo1->toPlainText(), QStringLiteral("file:///etc/passwd"));
        QCOMPARE(db.Column(QStringLiteral("select 频道网址 from CorpWeb where 编号=5")), QStringList{"http://b/"});
        // Closing with the bad address stays open too.
        manager.Button3Click();
        // Rejected is also the result of a dialog that has not been closed, so this shows that the
        // click did not accept it.
        QCOMPARE(manager.result(), int(QDialog::Rejected));
        QCOMPARE(manager.told.size(), 2);
    }

    void managerAddLeavesNoEmptyRowBehind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rowsAfter");
        QTest::newRow("left empty") << "" << "0";
        QTest::newRow("named") << "新频道" << "1";
    }
    void managerAddLeavesNoEmptyRowBehind()
    {
        QFETCH(QString, name);
        QFETCH(QString, rowsAfter);
        ChannelTestDatabase db;
        QuietCorpWebMgr manager(*db.common);
        manager.Button1Click();
        // Bob sees four of the five channels, 4 being carol's; the fifth row is the new one.
        QCOMPARE(manager.Rows().size(), 5);
        QCOMPARE(manager.DBEdit1->text(), QString());
        manager.DBEdit1->setText(name);
        // Closing stores the name typed. A new channel still without name and address is removed,
        // which is why the first data row expects 0.
        manager.Button3Click();
        QCOMPARE(manager.result(), int(QDialog::Accepted));
        // Owned by its creator, at the top level.
        QCOMPARE(db.Column(QStringLiteral("select count(*) from CorpWeb where 编号 > 5 and UserId='bob' and 父级编号=0")),
                 QStringList{rowsAfter});
        // Counts again without the conditions on owner and parent, so a row left behind under
        // another owner would show up too.
        QCOMPARE(db.Column(QStringLiteral("select count(*) from CorpWeb where 编号 > 5")), QStringList{rowsAfter});
    }

    // 删除 takes the current row only: its sub-channels stay, listed in the manager and at the top
    // of the tree, also another user's channel under a shared one.
    void managerDeletesOnlyTheCurrentRow()
    {
        ChannelTestDatabase db;
        db.Run(QStringLiteral("insert into CorpWeb (编号, 父级编号, 频道名称, 频道网址, UserId) values (6, 1, '她的', 'http://h/', 'carol')"));
        QuietCorpWebMgr manager(*db.common);
        manager.DBGridEh1->selectRow(ManagerRowOf(manager, 2));
        // With the answer no, the question is asked but the table stays as it was.
        manager.answer = false;
        manager.Button2Click();
        QCOMPARE(manager.asked, QStringList{QStringLiteral("是否确定要删除 [销售] 频道？")});
        QCOMPARE(db.Ids(), QStringLiteral("1,2,3,4,5,6"));
        manager.answer = true;
        manager.Button2Click();
        QCOMPARE(db.Ids(), QStringLiteral("1,3,4,5,6"));
        // 3 has lost its parent 2 and must still be listed, or nobody could reach it in the
        // manager.
        QVERIFY(ManagerRowOf(manager, 3) >= 0);
        manager.DBGridEh1->selectRow(ManagerRowOf(manager, 1));
        manager.Button2Click();
        QCOMPARE(db.Ids(), QStringLiteral("3,4,5,6"));
        // Of the remaining 3, 4, 5 and 6 bob sees only 3 and 5; the other two are carol's.
        QCOMPARE(manager.Rows().size(), 2);
        QVERIFY(manager.told.isEmpty());

        QuietCorpWebTree tree(*db.common);
        tree.Load();
        // 6 and 3 point to parents that no longer exist and are shown without a dash, that is at
        // the top level. Unlike the manager, the tree also shows carol's channels.
        QCOMPARE(TreeCaptions(*tree.dxDBTreeView4), (QStringList{"私人", "我的", "她的", "华东"}));
    }

    // Deleting a subtree that holds another user's channel is refused before any question.
    void treeChecksTheRightBeforeAsking_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("another user's") << 4 << false << false;
        // 1 itself is shared and bob may change it, but carol's 6 below it would go too, so the
        // whole deletion is refused.
        QTest::newRow("his under a shared one") << 1 << false << false;
        QTest::newRow("administrator") << 1 << true << true;
        QTest::newRow("own") << 2 << false << true;
    }
    void treeChecksTheRightBeforeAsking()
    {
        QFETCH(int, id);
        QFETCH(bool, administrator);
        QFETCH(bool, allowed);
        ChannelTestDatabase db;
        db.Run(QStringLiteral("insert into CorpWeb (编号, 父级编号, 频道名称, 频道网址, UserId) values (6, 1, '她的', 'http://h/', 'carol')"));
        db.common->IsAdmin = administrator;
        QuietCorpWebTree tree(*db.common);
        tree.Load();
        // Even where the deletion is allowed the answer is no, so the table must be unchanged in
        // every case; only the number of questions tells the cases apart.
        tree.answer = false;
        QVERIFY(tree.SelectChannel(id));
        tree.ToolButton11Click();
        QCOMPARE(tree.asked.size(), allowed ? 1 : 0);
        QCOMPARE(tree.told, allowed ? QStringList() : QStringList{ChannelRules::NotAllowed});
        QCOMPARE(db.Ids(), QStringLiteral("1,2,3,4,5,6"));
    }

    void managerTellsADatabaseError()
    {
        ChannelTestDatabase db;
        QuietCorpWebMgr manager(*db.common);
        // The table goes away after the manager has loaded, so adding and loading each meet a real
        // database error.
        db.Run(QStringLiteral("drop table CorpWeb"));
        manager.Button1Click();
        QCOMPARE(manager.told.size(), 1);
        QVERIFY(manager.told.first().startsWith(QStringLiteral("保存失败，原因：")));
        manager.Load();
        QVERIFY(manager.told.last().startsWith(QStringLiteral("查询失败\r\n原因：")));
        // After the failed load the grid is empty instead of going on showing the old rows.
        QCOMPARE(manager.DBGridEh1->model()->rowCount(), 0);
    }

    void editorOffersTopLevelAndStartsOnTheParent()
    {
        ChannelTestDatabase db;
        const QList<ChannelRow> rows = ChannelStore::All(*db.common);
        // All sorts top-level channels first, giving 1, 4, 5, 2, 3, so rows[3] is channel 2, as
        // the next line confirms.
        QuietCorpWebEdit edit(ChannelStore::ParentChoices(rows, 2), rows[3], nullptr);
        QCOMPARE(rows[3].id, 2);
        QCOMPARE(edit.windowTitle(), QStringLiteral("企业频道设置"));
        // Neither the channel nor its sub-channel can become its parent.
        QCOMPARE(TreeCaptions(*edit.dxLookupTreeView1), (QStringList{"（顶级频道）", "公司", "私人", "我的"}));
        QCOMPARE(edit.Row().parentId, 1);
        // The first entry is no channel but stands for the top level; choosing it gives parent 0.
        QTreeWidgetItem *top = edit.dxLookupTreeView1->topLevelItem(0);
        edit.dxLookupTreeView1->setCurrentItem(top);
        QCOMPARE(edit.Row().parentId, 0);

        // An empty row stands for a new channel, which starts at the top level.
        QuietCorpWebEdit fresh(rows, ChannelRow{}, nullptr);
        QCOMPARE(fresh.Row().parentId, 0);
        fresh.DBMemo1->setPlainText(QStringLiteral("javascript:alert(1)"));
        fresh.Button1Click();
        QCOMPARE(fresh.told.size(), 1);
        // The refused address gives one message and OK does not accept the dialog.
        QCOMPARE(fresh.result(), int(QDialog::Rejected));
    }

    void treeShowsEveryChannelAndLinksTheUsers()
    {
        ChannelTestDatabase db;
        QuietCorpWebTree tree(*db.common);
        tree.Load();
        QCOMPARE(TreeCaptions(*tree.dxDBTreeView4), (QStringList{"公司", "-销售", "--华东", "私人", "我的"}));
        // The tree shows carol's 私人, but the links leave it out. The first link is fixed and
        // belongs to no channel.
        QCOMPARE(LinkCaptions(*tree.ChannelLinks), (QStringList{"Halvorn互动", "公司", "我的", "销售", "华东"}));
        // Holds only the channels' addresses, so it is one shorter than the list of links: link 2
        // belongs to address 1.
        QCOMPARE(tree.ChannelUrls(), (QStringList{"http://127.0.0.1/", "http://b/", "http://s/", "http://e/"}));
        QCOMPARE(tree.N18->text(), QStringLiteral("企业频道管理"));
    }

    void treeAndLinkClicksAskForTheBrowser()
    {
        ChannelTestDatabase db;
        db.Run(QStringLiteral("insert into CorpWeb (编号, 父级编号, 频道名称, 频道网址, UserId) values (6, 0, '无址', '', 'bob')"));
        QuietCorpWebTree tree(*db.common);
        tree.Load();
        // Has to be connected before the first click, as a spy records only later signals.
        QSignalSpy asked(&tree, &TCorpWebTree::BrowserRequested);
        QVERIFY(tree.SelectChannel(3));
        tree.dxDBTreeView4Click();
        QVERIFY(tree.SelectChannel(6));
        tree.dxDBTreeView4Click();
        tree.ChannelLinkClick(tree.ChannelLinks->item(0));
        tree.ChannelLinkClick(tree.ChannelLinks->item(2));
        QStringList addresses;
        // Each recorded call is the list of the signal's arguments, the address being the first.
        for (const QList<QVariant> &call : asked)
            addresses << call.first().toString();
        // A channel without an address only shows the browser.
        QCOMPARE(addresses, (QStringList{"http://e/", "", "about:blank", "http://b/"}));
    }

    void treeChangesReachTheLinksAtOnce()
    {
        ChannelTestDatabase db;
        QuietCorpWebTree tree(*db.common);
        tree.Load();
        // Plays the user who fills in the editor and presses OK. The cast relies on this button
        // opening a TCorpWebEdit.
        tree.fill = [](QDialog &dialog) {
            auto &edit = static_cast<TCorpWebEdit &>(dialog);
            edit.DBEdit1->setText(QStringLiteral("新闻"));
            edit.DBMemo1->setPlainText(QStringLiteral("http://n/"));
            return true;
        };
        tree.ToolButton10Click();
        // The new channel is shared, at the top level, and a link at once.
        QCOMPARE(db.Column(QStringLiteral("select ifnull(UserId, '') || ',' || 父级编号 from CorpWeb where 频道名称='新闻'")),
                 QStringList{",0"});
        // No Load is called in between: the tree itself has to refresh the links after the change.
        QVERIFY(LinkCaptions(*tree.ChannelLinks).contains(QStringLiteral("新闻")));

        QVERIFY(tree.SelectChannel(2));
        tree.ToolButton11Click();
        // 3 goes with its parent 2. The condition leaves out the channel just added, whose id the
        // database chose.
        QCOMPARE(db.Ids(QStringLiteral("where 编号 <= 5")), QStringLiteral("1,4,5"));
        QCOMPARE(LinkCaptions(*tree.ChannelLinks), (QStringList{"Halvorn互动", "公司", "我的", "新闻"}));
        QVERIFY(tree.told.isEmpty());
    }

    // The editor offers as parents the channels added since the tree last loaded (by another
    // user of the shared database), for a new channel and for a changed one.
    void editorOffersChannelsAddedSinceTheTreeLoaded()
    {
        ChannelTestDatabase db;
        QuietCorpWebTree tree(*db.common);
        tree.Load();
        // Goes straight into the table, so the loaded tree knows nothing of it; the editor has to
        // read the channels afresh.
        db.Run(QStringLiteral("insert into CorpWeb (父级编号, 频道名称, 频道网址, UserId) values (0, '后来的', 'http://l/', null)"));
        QStringList offered;
        tree.fill = [&offered](QDialog &dialog) {
            offered = TreeCaptions(*static_cast<TCorpWebEdit &>(dialog).dxLookupTreeView1);
            // Returning false cancels the dialog: only the offered parents matter here, and
            // nothing is stored.
            return false;
        };
        tree.ToolButton10Click();
        QVERIFY2(offered.contains(QStringLiteral("后来的")), qPrintable(offered.join(u',')));
        // Without this the second check could pass on the captions left from the first.
        offered.clear();
        QVERIFY(tree.SelectChannel(1));
        tree.ToolButton12Click();
        QVERIFY2(offered.contains(QStringLiteral("后来的")), qPrintable(offered.join(u',')));
    }

    // A channel added in the tree is shared: the user who added it, like every user, may
    // correct or remove it. Another user's own channel stays his.
    void treeLetsEveryUserChangeSharedChannels()
    {
        ChannelTestDatabase db;
        QuietCorpWebTree tree(*db.common);
        tree.Load();
        bool shown = false;
        // The assignment is also the return value, so the dialog would be accepted if it were
        // opened at all.
        tree.fill = [&shown](QDialog &) { return shown = true; };
        QVERIFY(tree.SelectChannel(4));
        tree.ToolButton12Click();
        // The right is checked before the editor opens, so the user does not fill it in for
        // nothing.
        QVERIFY(!shown);
        tree.ToolButton11Click();
        // One refusal from the change and one from the deletion.
        QCOMPARE(tree.told, (QStringList{ChannelRules::NotAllowed, ChannelRules::NotAllowed}));
        QCOMPARE(db.Ids(), QStringLiteral("1,2,3,4,5"));

        // Starts a new count, so the check at the end covers only the permitted changes.
        tree.told.clear();
        tree.fill = [](QDialog &dialog) {
            auto &edit = static_cast<TCorpWebEdit &>(dialog);
            edit.DBEdit1->setText(QStringLiteral("总部"));
            return true;
        };
        QVERIFY(tree.SelectChannel(1));
        tree.ToolButton12Click();
        // The name is new and the parent is still 0: accepting the editor must not move the
        // channel.
        QCOMPARE(db.Column(QStringLiteral("select 频道名称 || 父级编号 from CorpWeb where 编号=1")), QStringList{"总部0"});
        QVERIFY(tree.SelectChannel(1));
        tree.ToolButton11Click();
        // Deleting in the tree takes the sub-channels 2 and 3 along, unlike the manager's deletion
        // of a single row.
        QCOMPARE(db.Ids(), QStringLiteral("4,5"));
        QVERIFY(tree.told.isEmpty());
    }
};

QTEST_MAIN(TestCorpWebWindows)
#include "tst_corpwebwindows.moc"
