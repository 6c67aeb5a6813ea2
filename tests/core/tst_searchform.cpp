// The query form's group picker "查询分组": offered to a window whose groups are registered,
// listing them as a tree; a query with a group chosen makes it the window's group.

#include "FakeListSession.h"

#include "core/SearchConditionGroups.h"
#include "core/SearchForm.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

// Ties the owner to its groups: init gives the owner this object name and registers Groups() under
// it, and a form built on an owner with another name gets no picker.
const QString WindowName = QStringLiteral("AddrBookForm");

// 全部联系人 (1) ─ 客户 (10) ─ 老客户 (11); 公共地址簿 (2)
QList<SearchGroupNode> Groups()
{
    // Each entry is id, parent id, caption. Parent 0 marks the root, so 11 hangs under 10 and 10
    // under 1, which TreeCaptions renders as "--老客户".
    return {{1, 0, QStringLiteral("全部联系人")},
            {2, 1, QStringLiteral("公共地址簿")},
            {10, 1, QStringLiteral("客户")},
            {11, 10, QStringLiteral("老客户")}};
}

// Flattens the tree depth first, parents before their children, so that one list comparison checks
// captions, order and nesting together.
QStringList TreeCaptions(QTreeWidget &tree)
{
    QStringList captions;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        QString indent;
        // One dash for each ancestor: a top-level item gets none, a grandchild two.
        for (QTreeWidgetItem *parent = (*it)->parent(); parent; parent = parent->parent())
            indent += QLatin1Char('-');
        captions << indent + (*it)->text(0);
    }
    return captions;
}

} // namespace

// Each test builds its form on a fresh owner and session, then drives it through its slots,
// signals and child widgets without showing it. What the form tells the window arrives in chosen
// through the registered callback.
class TestSearchForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeListSession> session;
    std::unique_ptr<QWidget> owner;
    // Ids handed to the window's callback, in order; empty means that the window's group was left
    // alone.
    QList<int> chosen;

    std::unique_ptr<TSearchForm> Form()
    {
        auto form = std::make_unique<TSearchForm>(owner.get(), *session);
        form->AddField(MakeSearchField(QStringLiteral("单位"), QStringLiteral("单位"), SearchFieldKind::Text));
        return form;
    }

private slots:
    void init()
    {
        session = std::make_unique<FakeListSession>();
        owner = std::make_unique<QWidget>();
        owner->setObjectName(WindowName);
        chosen.clear();
        // The callback captures this test object, so the registration has to be taken back in
        // cleanup.
        SearchGroups::Register(WindowName, {Groups, [this](int id) { chosen << id; }});
    }
    void cleanup()
    {
        // Goes by the registered name, not by the owner's current one, so it also works after a
        // test that renamed the owner.
        SearchGroups::Unregister(WindowName);
        owner.reset();
        session.reset();
    }

    void windowWithoutGroupsHasNoPicker()
    {
        owner->setObjectName(QStringLiteral("OrderFrm"));
        auto form = Form();
        QVERIFY(!form->HasGroupPicker());
        // The form is never shown, so isVisible() would be false for a shown picker too;
        // isVisibleTo() asks whether it would appear along with the form.
        QVERIFY(!form->findChild<QToolButton *>(QStringLiteral("dxLookupTreeView1"))->isVisibleTo(form.get()));
    }

    void pickerListsTheGroupsAsATree()
    {
        auto form = Form();
        QVERIFY(form->HasGroupPicker());
        auto *picker = form->findChild<QToolButton *>(QStringLiteral("dxLookupTreeView1"));
        QVERIFY(picker->isVisibleTo(form.get()));
        QCOMPARE(picker->text(), QStringLiteral("(无)"));
        auto *tree = form->findChild<QTreeWidget *>();
        QVERIFY(tree);
        QCOMPARE(TreeCaptions(*tree), (QStringList{"(无)", "全部联系人", "-公共地址簿", "-客户", "--老客户"}));

        // A parent is a group too; clicking it chooses it.
        QTreeWidgetItem *customers = tree->findItems(QStringLiteral("客户"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
        QVERIFY(customers);
        // Emitting the signal stands in for a mouse click. It changes the form's choice and the
        // button's text, while chosen stays empty until a query runs.
        emit tree->itemClicked(customers, 0);
        QCOMPARE(form->ChosenGroupId(), 10);
        QCOMPARE(picker->text(), QStringLiteral("客户"));
        QVERIFY(chosen.isEmpty());
    }

    // Group 0 stands for no group. A group alone gives an empty condition yet still counts as a
    // query, and with group 0 the window's callback isn't called at all.
    void queryRunsInTheChosenGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QList<int>>("windowGroups");
        QTest::newRow("group alone") << 10 << QString() << QString() << QList<int>{10};
        QTest::newRow("group and keyword") << 11 << QStringLiteral("a") << QStringLiteral("[单位] = 'a'")
                                           << QList<int>{11};
        QTest::newRow("no group") << 0 << QStringLiteral("a") << QStringLiteral("[单位] = 'a'") << QList<int>{};
    }
    void queryRunsInTheChosenGroup()
    {
        QFETCH(int, group);
        QFETCH(QString, keyword);
        QFETCH(QString, condition);
        QFETCH(QList<int>, windowGroups);
        auto form = Form();
        auto *query = form->findChild<QPushButton *>(QStringLiteral("BB_Query"));
        // With neither group nor keyword there is nothing to query; either one alone enables the
        // button, as the first and last rows show.
        QVERIFY(!query->isEnabled());
        form->dxLookupTreeView1Change(group);
        form->findChild<QComboBox *>(QStringLiteral("ME_Data"))->setCurrentText(keyword);
        QVERIFY(query->isEnabled());
        form->BB_QueryClick();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(form->Condition(), condition);
        QCOMPARE(chosen, windowGroups);
    }

    void closingLeavesTheWindowsGroup()
    {
        auto form = Form();
        form->dxLookupTreeView1Change(10);
        // The group was chosen but no query ran, so the choice must be dropped with the form.
        form->reject();
        QVERIFY(chosen.isEmpty());
    }
};

QTEST_MAIN(TestSearchForm)
#include "tst_searchform.moc"
