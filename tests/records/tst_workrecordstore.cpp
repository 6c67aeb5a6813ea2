/*
 * Checks how WorkRecordStore finds group subtrees and deletes groups and records, with a new test
 * database in each test that touches data. Deleting a group takes two steps: GroupSubtreeIds
 * collects the ids, and DeleteGroups removes those groups with their records and files, all or
 * nothing.
 */
#include "WorkRecordTestDatabase.h"

#include "records/WorkRecordStore.h"

class TestWorkRecordStore : public QObject
{
    Q_OBJECT

private slots:
    void deleteRecordsTakesTheirFiles()
    {
        WorkRecordTestDatabase db;
        // The second id holds a quote. It must match nothing: it may neither break the statement
        // nor reach record c.
        WorkRecordStore::DeleteRecords(*db.common, {QStringLiteral("a"), QStringLiteral("c'")});
        QCOMPARE(db.Joined(QStringLiteral("select ID from KnowLedge order by ID")), QStringLiteral("b,c"));
        QCOMPARE(db.Joined(QStringLiteral("select ID from KnowLedgeFile order by ID")), QStringLiteral("3,4"));
    }

    void subtree()
    {
        WorkRecordTestDatabase db;
        QCOMPARE(WorkRecordStore::GroupSubtreeIds(*db.common, 10), (QList<int>{10, 11}));
        // An unknown group gives an empty list, not a list holding the id asked for.
        QCOMPARE(WorkRecordStore::GroupSubtreeIds(*db.common, 99), QList<int>());
        // Makes 10 and 11 each other's parent. The walk has to stop at a group it has already met,
        // and yields 11, then 10.
        db.Run(QStringLiteral("update knowledgegroup set ParentId=11 where ID=10"));
        QCOMPARE(WorkRecordStore::GroupSubtreeIds(*db.common, 11), (QList<int>{11, 10}));
    }

    void deleteGroupsRemovesOnlyTheSubtree()
    {
        WorkRecordTestDatabase db;
        WorkRecordStore::DeleteGroups(*db.common, WorkRecordStore::GroupSubtreeIds(*db.common, 10));
        QCOMPARE(db.Joined(QStringLiteral("select ID from knowledgegroup order by ID")), QStringLiteral("1,20"));
        QCOMPARE(db.Joined(QStringLiteral("select ID from KnowLedge order by ID")), QStringLiteral("c"));
        QCOMPARE(db.Joined(QStringLiteral("select ID from KnowLedgeFile order by ID")), QStringLiteral("4"));
    }

    // The files go before their records, so no step leaves files whose record is gone.
    void deleteOrderIsFilesRecordsGroups()
    {
        const QStringList sql = WorkRecordStore::DeleteGroupsSql({10, 11});
        QCOMPARE(sql.size(), 3);
        // The files are found through their records, so this statement can work only while those
        // records still exist.
        QVERIFY(sql.at(0).startsWith(QStringLiteral("delete from KnowLedgeFile where KlId in (select [ID] from KnowLedge")));
        QVERIFY(sql.at(0).contains(QStringLiteral("[GroupId] in(10,11)")));
        QVERIFY(sql.at(1).startsWith(QStringLiteral("delete from KnowLedge ")));
        QVERIFY(sql.at(2).startsWith(QStringLiteral("delete from knowledgegroup ")));
    }

    void failedDeleteLeavesEverything()
    {
        WorkRecordTestDatabase db;
        // The last statement fails, so the files and records deleted before it come back.
        db.Run(QStringLiteral("create trigger keep_groups before delete on knowledgegroup "
                              "begin select raise(abort, 'kept'); end"));
        QVERIFY_THROWS_EXCEPTION(SqlError, WorkRecordStore::DeleteGroups(*db.common, {10, 11}));
        // Three records and four files are the full contents of the test database, so these counts
        // mean that everything was rolled back.
        QCOMPARE(db.Count(QStringLiteral("KnowLedge")), 3);
        QCOMPARE(db.Count(QStringLiteral("KnowLedgeFile")), 4);
    }
};

QTEST_MAIN(TestWorkRecordStore)
#include "tst_workrecordstore.moc"
