// The call log read a page at a time where many calls share one time: every row of every page in
// its place whichever end the pages are read from, in the log's own order, sorted and filtered,
// beside one plain query of the same calls; the last page read from the other end of an index,
// and the indexes of both orders on a new database and on one brought up to date.

#include "core/SqlPageModel.h"
#include "core/SqliteBoundStatement.h"
#include "db/Schema.h"
#include "db/SchemaUpgrade.h"
#include "telephony/CallLogColumns.h"
#include "telephony/CallLogForm.h"
#include "tests/contacts/ContactTestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>

namespace {

constexpr int LoggedCalls = 700; // five pages and part of a sixth

// Calls at a few times only (and some with none), so that most of them tie on the time.
QString TiedStartTime(int i, const QString &shape)
{
    if (shape == QLatin1String("one time"))
        return QStringLiteral("2025-12-01 00:00:00");
    if (i % 50 == 7)
        return QString();
    return QStringLiteral("2025-12-0%1 08:30:00").arg(1 + i % 3);
}

// One column of every row the statement gives.
QStringList ValuesOf(const QSqlDatabase &database, const QString &sql, int column = 0)
{
    QSqlQuery query(database);
    query.exec(sql);
    QStringList values;
    while (query.next())
        values << query.value(column).toString();
    return values;
}

struct TiedCallsFixture
{
    ContactTestDatabase db{true};

    explicit TiedCallsFixture(const QString &shape)
    {
        QSqlDatabase connection = db.Common().Database();
        connection.transaction();
        for (int i = 0; i < LoggedCalls; ++i) {
            const QString start = TiedStartTime(i, shape);
            // Ids out of insertion order and in both letter cases, which the NOCASE key sorts alike.
            const QString id = QStringLiteral("%1%2").arg(i % 2 ? QStringLiteral("c") : QStringLiteral("C")).arg(i * 7919 % 1000, 4, 10, QLatin1Char('0'));
            db.Common().ExecSql(QStringLiteral("insert into CallLog (ID, UserId, CallId, CallType, State, StartTime, TimeLen, Name) "
                                               "values (?, 'admin', ?, 1, 1, ?, ?, ?)"),
                                {id, QStringLiteral("1380000%1").arg(i % 2, 4, 10, QLatin1Char('0')),
                                 start.isEmpty() ? QVariant() : QVariant(start), i % 60, QStringLiteral("客户%1").arg(i % 5)});
        }
        connection.commit();
        db.LogIn(QStringLiteral("admin"));
    }

    // The ids in the order, from one query of every row.
    QStringList PlainIds(const QString &where, const QString &order)
    {
        return ValuesOf(db.Common().Database(), QStringLiteral("select ID from CallLog ") + where + QStringLiteral(" order by ") + order);
    }
};

SqlPageModel &PagesOf(TCallLogFrm &window)
{
    return *qobject_cast<SqlPageModel *>(window.Model());
}

// The rows in the order they are asked for: from the end up, down from the top, or the last
// page, the first, the middle and then the rest from the end.
QList<int> RowsAsked(const QString &walk, int rows)
{
    QList<int> asked;
    for (int row = 0; row < rows; ++row)
        asked << row;
    if (walk == QLatin1String("from the end up")) {
        std::reverse(asked.begin(), asked.end());
    } else if (walk == QLatin1String("jumps")) {
        QList<int> jumps{rows - 1, 0, rows / 2, rows / 2 - 1};
        for (int row = rows - 2; row > 0; --row)
            jumps << row;
        asked = jumps;
    }
    return asked;
}

// The SQLite program steps of one run of the statement: the work it does, rows stepped over
// included.
qint64 ProgramSteps(const QSqlDatabase &database, const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(SqliteConnectionOf(database), text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        return -1;
    while (sqlite3_step(statement) == SQLITE_ROW) {
    }
    const qint64 steps = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_VM_STEP, 0);
    sqlite3_finalize(statement);
    return steps;
}

// The indexes of CallLog by name.
QStringList CallLogIndexes(const QSqlDatabase &database)
{
    return ValuesOf(database, QStringLiteral("select name from sqlite_master where type = 'index' and tbl_name = 'CallLog' order by name"));
}

QString PlanOf(const QSqlDatabase &database, const QString &sql)
{
    return ValuesOf(database, QStringLiteral("explain query plan ") + sql, 3).join(QLatin1Char('\n'));
}

} // namespace

class tst_calllogpages : public QObject
{
    Q_OBJECT

private slots:
    void everyRowInItsPlace_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("walk");
        for (const char *shape : {"one time", "three times and none"}) {
            for (const char *view : {"own order", "time ascending", "time descending", "name ascending", "one number"}) {
                for (const char *walk : {"from the end up", "down from the top", "jumps"})
                    QTest::addRow("%s, %s, %s", shape, view, walk)
                        << QString::fromLatin1(shape) << QString::fromLatin1(view) << QString::fromLatin1(walk);
            }
        }
    }
    void everyRowInItsPlace()
    {
        QFETCH(QString, shape);
        QFETCH(QString, view);
        QFETCH(QString, walk);
        TiedCallsFixture f(shape);
        TCallLogFrm window(f.db.Common(), nullptr);
        window.UserChoice()->setCurrentIndex(0);
        QString where;
        QString order = QStringLiteral("StartTime desc, ID");
        const CallLogColumnsModel &columns = window.Columns();
        if (view == QLatin1String("time ascending")) {
            window.Grid()->sortByColumn(columns.ColumnOf(QStringLiteral("StartTime")), Qt::AscendingOrder);
            order = QStringLiteral("StartTime, ID");
        } else if (view == QLatin1String("time descending")) {
            window.Grid()->sortByColumn(columns.ColumnOf(QStringLiteral("StartTime")), Qt::DescendingOrder);
        } else if (view == QLatin1String("name ascending")) {
            window.Grid()->sortByColumn(columns.ColumnOf(QStringLiteral("Name")), Qt::AscendingOrder);
            order = QStringLiteral("Name, ID");
        } else if (view == QLatin1String("one number")) {
            window.Grid()->setCurrentIndex(columns.index(3, 0));
            where = QStringLiteral("where CallId = '") + window.CurrentRecord().value("CallId").toString() + QLatin1Char('\'');
            window.N16Click();
        }
        const QStringList expected = f.PlainIds(where, order);
        QVERIFY(expected.size() > SqlPageModel::PageSize * 2);
        QCOMPARE(window.Model()->rowCount(), expected.size());
        QStringList listed(expected.size());
        for (int row : RowsAsked(walk, int(expected.size())))
            listed[row] = window.Model()->record(row).value("ID").toString();
        QCOMPARE(listed, expected);
    }

    // The end of the list as a user goes there: the last calls shown, read a page or two.
    void endOfTheList_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Ctrl+End") << "key";
        QTest::newRow("scroll bar dragged down") << "scroll bar";
    }
    void endOfTheList()
    {
        QFETCH(QString, way);
        TiedCallsFixture f(QStringLiteral("one time"));
        TCallLogFrm window(f.db.Common(), nullptr);
        window.resize(1000, 600);
        window.show();
        window.UserChoice()->setCurrentIndex(0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView &grid = *window.Grid();
        if (way == QLatin1String("key")) {
            grid.setFocus();
            grid.setCurrentIndex(window.Columns().index(0, 0));
            QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        } else {
            QScrollBar *bar = grid.verticalScrollBar();
            QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
            bar->setSliderPosition(bar->maximum());
            QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 2));
        }
        QApplication::processEvents();
        const QStringList expected = f.PlainIds(QString(), QStringLiteral("StartTime desc, ID"));
        const int last = int(expected.size()) - 1;
        const int lastAt = grid.rowViewportPosition(last);
        QVERIFY2(lastAt >= 0 && lastAt < grid.viewport()->height(), qPrintable(QString::number(lastAt)));
        const int top = grid.rowAt(0);
        QCOMPARE(window.Model()->record(last).value("ID").toString(), expected.last());
        QCOMPARE(window.Model()->record(top).value("ID").toString(), expected.at(top));
        QVERIFY2(PagesOf(window).PagesRead() <= 3, qPrintable(QString::number(PagesOf(window).PagesRead())));
    }

    // The last page costs what the first does: read from the other end of an index, not stepped
    // to over every row before it, and never sorted.
    void lastPageReadFromTheOtherEnd_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("ascending");
        for (const char *shape : {"one time", "three times and none"}) {
            QTest::addRow("%s, own order", shape) << QString::fromLatin1(shape) << false;
            QTest::addRow("%s, time ascending", shape) << QString::fromLatin1(shape) << true;
        }
    }
    void lastPageReadFromTheOtherEnd()
    {
        QFETCH(QString, shape);
        QFETCH(bool, ascending);
        TiedCallsFixture f(shape);
        TCallLogFrm window(f.db.Common(), nullptr);
        window.UserChoice()->setCurrentIndex(0);
        if (ascending)
            window.Grid()->sortByColumn(window.Columns().ColumnOf(QStringLiteral("StartTime")), Qt::AscendingOrder);
        const int lastPage = (window.Model()->rowCount() - 1) / SqlPageModel::PageSize;
        for (const QString &sql : {PagesOf(window).PageSql(0), PagesOf(window).PageSql(lastPage)}) {
            const QString plan = f.db.QueryPlan(sql);
            QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")), qPrintable(sql + QLatin1Char('\n') + plan));
        }
        // Beside the rows of the last page read the least way: from the other end of the order.
        const QSqlDatabase database = f.db.Common().Database();
        const int lastRows = window.Model()->rowCount() - lastPage * SqlPageModel::PageSize;
        const QString otherEnd = ascending ? QStringLiteral("[StartTime] DESC, [ID] DESC") : QStringLiteral("[StartTime], [ID] DESC");
        const qint64 least = ProgramSteps(database, PagesOf(window).SelectSql() + QStringLiteral("\norder by ") + otherEnd
                                                        + QStringLiteral(" limit ") + QString::number(lastRows));
        const qint64 last = ProgramSteps(database, PagesOf(window).PageSql(lastPage));
        QVERIFY(least > 0);
        QVERIFY2(last <= least + least / 4, qPrintable(QStringLiteral("%1 steps for the last page, %2 the least").arg(last).arg(least)));
    }

    // A new database has the indexes of both orders; one of the build before gains them, loses
    // the time and owner index, and keeps its calls.
    void pageOrderIndexes_data()
    {
        QTest::addColumn<bool>("upgraded");
        QTest::addColumn<bool>("analyzed");
        QTest::newRow("new database") << false << false;
        QTest::newRow("database of the build before") << true << false;
        QTest::newRow("database of the build before, analyzed") << true << true;
    }
    void pageOrderIndexes()
    {
        QFETCH(bool, upgraded);
        QFETCH(bool, analyzed);
        const QString name = QStringLiteral("pages-upgrade");
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(database.open());
            const QString md5 = QStringLiteral("0123456789abcdef0123456789abcdef");
            QString error;
            int before = 0;
            for (const Schema::UpgradeStep &step : Schema::UpgradeSteps(Schema::Backend::Sqlite)) {
                if (step.name.contains(QStringLiteral("calllog_page_order")))
                    break;
                before = step.number;
            }
            QVERIFY(before > 0);
            if (upgraded) {
                QVERIFY2(Schema::CreateEmbedded(database, md5, &error, before), qPrintable(error));
                QVERIFY(CallLogIndexes(database).contains(QStringLiteral("ix_CallLog_StartTime_UserId")));
                QSqlQuery insert(database);
                QVERIFY(insert.exec(QStringLiteral("insert into CallLog (ID, UserId, StartTime) values ('K1', 'admin', '2025-12-01 00:00:00'), "
                                                   "('K2', 'admin', '2025-12-01 00:00:00')")));
                QVERIFY(!analyzed || insert.exec(QStringLiteral("ANALYZE")));
                QVERIFY2(Schema::Upgrade(database, Schema::Backend::Sqlite, &error), qPrintable(error));
            } else {
                QVERIFY2(Schema::CreateEmbedded(database, md5, &error), qPrintable(error));
            }
            QVERIFY(Schema::SchemaVersionOf(database) > before);
            const QStringList indexes = CallLogIndexes(database);
            QVERIFY2(indexes.contains(QStringLiteral("ix_CallLog_StartTimeDesc_ID")), qPrintable(indexes.join(u' ')));
            QVERIFY2(indexes.contains(QStringLiteral("ix_CallLog_StartTime_ID")), qPrintable(indexes.join(u' ')));
            QVERIFY2(!indexes.contains(QStringLiteral("ix_CallLog_StartTime_UserId")), qPrintable(indexes.join(u' ')));
            const QString select = QStringLiteral("select * from CallLog where UserId in ('admin', 'bob') order by ");
            for (const char *order : {"StartTime DESC, ID", "StartTime, ID DESC", "StartTime, ID", "StartTime DESC, ID DESC"}) {
                const QString plan = PlanOf(database, select + QString::fromLatin1(order) + QStringLiteral(" limit 128"));
                QVERIFY2(plan.contains(QStringLiteral("ix_CallLog_StartTime")) && !plan.contains(QStringLiteral("TEMP B-TREE")),
                         qPrintable(QString::fromLatin1(order) + QLatin1Char('\n') + plan));
            }
            // The new indexes' figures stand beside the table's own: its rows as the key counts them.
            const QStringList keyRows = ValuesOf(database, QStringLiteral("select substr(stat, 1, instr(stat, ' ') - 1) from sqlite_stat1 "
                                                                          "where idx = 'sqlite_autoindex_CallLog_1'"));
            QCOMPARE(keyRows, QStringList{analyzed ? QStringLiteral("2") : QStringLiteral("1000000")});
            QCOMPARE(ValuesOf(database, QStringLiteral("select idx || ' ' || stat from sqlite_stat1 where idx like 'ix_CallLog_StartTime%' order by idx")),
                     (QStringList{QStringLiteral("ix_CallLog_StartTimeDesc_ID %1 1 1 1").arg(keyRows.value(0)),
                                  QStringLiteral("ix_CallLog_StartTime_ID %1 1 1 1").arg(keyRows.value(0))}));
            QSqlQuery count(database);
            QVERIFY(count.exec(QStringLiteral("select count(*) from CallLog")) && count.next());
            QCOMPARE(count.value(0).toInt(), upgraded ? 2 : 0);
        }
        QSqlDatabase::removeDatabase(name);
    }
};

QTEST_MAIN(tst_calllogpages)
#include "tst_calllogpages.moc"
