#pragma once
// The work-record tests' database: TCommon on a new embedded database with a small group tree,
// records of the user bob in it and their files.

#include "EmbeddedCommon.h"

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
