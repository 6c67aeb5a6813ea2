#include "EmbeddedCommon.h"

#include "records/WorkRecordStore.h"

// Groups 1 "全部知识" (installed), 10 under 1, 11 under 10, 20 under 1; records a (10), b (11),
// c (20); files 1, 2 of a, 3 of b, 4 of c.
class WorkRecordTestDatabase : public EmbeddedCommon
{
public:
    WorkRecordTestDatabase()
    {
        Run(QStringLiteral("insert into knowledgegroup (ID, ParentId, Title) values "
                           "(10, 1, 'g10'), (11, 10, 'g11'), (20, 1, 'g20')"));
        Run(QStringLiteral("insert into KnowLedge (ID, Question, GroupId, UserId) values "
                           "('a', 'qa', 10, 'bob'), ('b', 'qb', 11, 'bob'), ('c', 'qc', 20, 'bob')"));
        Run(QStringLiteral("insert into KnowLedgeFile (ID, KlId, FileName, FileData) values "
                           "(1, 'a', 'a1.txt', X'41'), (2, 'a', 'a2.txt', X'42'), (3, 'b', 'b.txt', X'43'), "
                           "(4, 'c', 'c.txt', X'44')"));
    }
    QString Joined(const QString &sql) { return Column(sql).join(u','); }
    int Count(const QString &table) { return Column(QStringLiteral("select count(*) from ") + table).value(0).toInt(); }
};

class TestWorkRecordStore : public QObject
{
    Q_OBJECT

private slots:
    void deleteRecordsTakesTheirFiles()
    {
        WorkRecordTestDatabase db;
        WorkRecordStore::DeleteRecords(*db.common, {QStringLiteral("a"), QStringLiteral("c'")});
        QCOMPARE(db.Joined(QStringLiteral("select ID from KnowLedge order by ID")), QStringLiteral("b,c"));
        QCOMPARE(db.Joined(QStringLiteral("select ID from KnowLedgeFile order by ID")), QStringLiteral("3,4"));
    }

    void subtree()
    {
        WorkRecordTestDatabase db;
        QCOMPARE(WorkRecordStore::GroupSubtreeIds(*db.common, 10), (QList<int>{10, 11}));
        QCOMPARE(WorkRecordStore::GroupSubtreeIds(*db.common, 99), QList<int>());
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
        QCOMPARE(db.Count(QStringLiteral("KnowLedge")), 3);
        QCOMPARE(db.Count(QStringLiteral("KnowLedgeFile")), 4);
    }
};

QTEST_MAIN(TestWorkRecordStore)
#include "tst_workrecordstore.moc"
