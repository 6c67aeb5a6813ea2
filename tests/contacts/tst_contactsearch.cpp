// A search of the contact list: its count and rows, in the table's order and in a sort's, page
// after page, and the table read once for the count and the first page.

#include "ContactListFixture.h"

#include "contacts/ContactListModel.h"
#include "core/SqliteBoundStatement.h"

#include <QSqlQuery>

#include <algorithm>

#include <sqlite3.h>

namespace {

const QString SearchedName = QStringLiteral("姓名");

// Calls of the counting match function since the test reset it.
int SearchTests = 0;

// counted_match(x): x itself, each call counted: the rows the filter tested.
void CountedMatch(sqlite3_context *context, int, sqlite3_value **arguments)
{
    ++SearchTests;
    sqlite3_result_int(context, sqlite3_value_int(arguments[0]));
}

// The contacts' keys as an independent reading orders them: by name (the other way when
// descending), equal names by key; unsorted, in the table's own order.
QList<int> KeysInOrder(ContactListFixture &fixture, const QString &condition, bool sorted, Qt::SortOrder order)
{
    struct Contact
    {
        QString name;
        int key;
    };
    QList<Contact> contacts;
    QSqlQuery query = fixture.Common().ExecSql(QStringLiteral("select 姓名, 编号 from addrbook where ") + condition);
    while (query.next())
        contacts << Contact{query.value(0).toString(), query.value(1).toInt()};
    std::sort(contacts.begin(), contacts.end(), [sorted, order](const Contact &a, const Contact &b) {
        if (sorted && a.name != b.name)
            return order == Qt::AscendingOrder ? a.name < b.name : a.name > b.name;
        return a.key < b.key;
    });
    QList<int> keys;
    for (const Contact &contact : contacts)
        keys << contact.key;
    return keys;
}

} // namespace

class TestContactSearch : public QObject
{
    Q_OBJECT

private slots:
    void searchReadsTheTableOnce_data();
    void searchReadsTheTableOnce();
};

void TestContactSearch::searchReadsTheTableOnce_data()
{
    QTest::addColumn<int>("matches");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<Qt::SortOrder>("order");
    struct View
    {
        const char *name;
        bool sorted;
        Qt::SortOrder order;
    };
    const View views[] = {{"in key order", false, Qt::AscendingOrder},
                          {"by name ascending", true, Qt::AscendingOrder},
                          {"by name descending", true, Qt::DescendingOrder}};
    constexpr int Page = ContactListModel::PageSize;
    for (const View &view : views) {
        for (const int matches : {0, 1, Page - 1, Page, Page + 1, 2 * Page, 3 * Page + 7})
            QTest::addRow("%d found %s", matches, view.name) << matches << view.sorted << view.order;
    }
}

// Matches with many equal names among other contacts: the count and every row, page after page,
// are those of an independent reading, and the filter tested each row of the table once to show
// the count and the first page.
void TestContactSearch::searchReadsTheTableOnce()
{
    QFETCH(int, matches);
    QFETCH(bool, sorted);
    QFETCH(Qt::SortOrder, order);
    ContactListFixture fixture;
    // Matches and others by turns; seven names among the matches, out of the key's order.
    fixture.Run(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) insert into addrbook "
                               "(姓名, 分组编号, UserId, 选择) select case when i % 2 = 0 and i / 2 <= %2 then '查找' || (i * 3 % 7) "
                               "else '其他' || i end, 2, '', 0 from n")
                    .arg(2 * matches + 50)
                    .arg(matches));
    const QString condition = QStringLiteral("姓名 like '查找%'");
    const QList<int> expected = KeysInOrder(fixture, condition, sorted, order);
    QCOMPARE(int(expected.size()), matches);
    const int tableRows = fixture.Count(QStringLiteral("1=1"));

    sqlite3 *connection = SqliteConnectionOf(fixture.Common().Database());
    QVERIFY(connection);
    QCOMPARE(sqlite3_create_function_v2(connection, "counted_match", 1, SQLITE_UTF8, nullptr, CountedMatch, nullptr, nullptr,
                                        nullptr),
             SQLITE_OK);
    ContactListModel model;
    SearchTests = 0;
    model.Open(fixture.Common(), QStringLiteral(" where counted_match(") + condition + QStringLiteral(") "),
               ContactListModel::Counting::AfterFirstPage);
    if (sorted) {
        SearchTests = 0;
        model.sort(model.FieldIndex(SearchedName), order);
    }
    QCOMPARE(SearchTests, tableRows);
    QCOMPARE(model.RecordCount(), matches);
    QCOMPARE(model.rowCount(), matches);

    QList<int> shown;
    for (int row = 0; row < model.RecordCount(); ++row)
        shown << model.KeyAt(row);
    QCOMPARE(shown, expected);
    for (int row = 0; row < model.RecordCount(); ++row) {
        const QVariant name = fixture.Scalar(QStringLiteral("select 姓名 from addrbook where 编号=%1").arg(expected[row]));
        QCOMPARE(model.Value(row, SearchedName), name);
    }
}

QTEST_MAIN(TestContactSearch)
#include "tst_contactsearch.moc"
