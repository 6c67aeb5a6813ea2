#pragma once
// The product tests' database: TCommon on a new embedded database with a small group tree
// (two top-level groups, a sub-group and a sub-sub-group), products in them and their files.

#include "EmbeddedCommon.h"

#include "core/Common.h"
#include "core/WindowOpeners.h"

class ProductTestDatabase : public EmbeddedCommon
{
public:
    // Groups: 10 "饮料" (top, captions 产地/保质期…), 11 "果汁" under 10, 12 "橙汁" under 11,
    // 20 "文具" (top, no captions). Products 1, 2 in 10; 3 in 12; 4 in 20. Files: 1 and 2 of
    // product 3, 3 of product 4.
    ProductTestDatabase()
    {
        common->CurrentUserId = QStringLiteral("admin");
        Run(QStringLiteral("insert into ProduceGroup (ID, ParentId, Title, Cust1Name, Cust2Name, DateCust1Name) "
                           "values (10, 0, '饮料', '产地', '', '保质期')"));
        Run(QStringLiteral("insert into ProduceGroup (ID, ParentId, Title, Cust1Name) values (11, 10, '果汁', '父组名')"));
        Run(QStringLiteral("insert into ProduceGroup (ID, ParentId, Title) values (12, 11, '橙汁')"));
        Run(QStringLiteral("insert into ProduceGroup (ID, ParentId, Title) values (20, 0, '文具')"));
        Run(QStringLiteral("insert into Produce (ID, PdCD, PdName, GroupId, UserId, InPrice) values "
                           "(1, 'A1', '可乐', 10, 'admin', 2.5), (2, 'A2', '雪碧', 10, 'admin', 2.5), "
                           "(3, 'B1', '鲜橙', 12, 'admin', 8), (4, 'C1', '铅笔', 20, 'bob', 1)"));
        Run(QStringLiteral("insert into ProduceFile (ID, ProduceId, FileName, FileData) values "
                           "(1, 3, 'a.txt', X'41'), (2, 3, 'b.txt', X'42'), (3, 4, 'c.txt', X'43')"));
    }

    int Count(const QString &table) { return Column(QStringLiteral("select count(*) from ") + table).value(0).toInt(); }

    // As a database upgraded from a build in which the user had made groups: his first group
    // "电器" holds ID 1, and the installed group "全部商品" the given ID.
    void InstallRootAt(int id)
    {
        Run(QStringLiteral("update ProduceGroup set Title='电器', IsRoot=NULL where ID=1"));
        Run(QStringLiteral("insert into ProduceGroup (ID, ParentId, Title, IsRoot) values (?, 0, '全部商品', 1)"), {id});
    }
};

// The contact picker of "选择客户" for one test: contacts 60 "张三" (not ticked), 61 "李四" and
// 62 "王五" (ticked) are in the database; OK hands over a filter holding all three, or the
// current contact; cancel hands over nothing.
class ScriptedCustomerPicker
{
public:
    // The picker ticks 李四 and 王五 and stands on `current` (0: an empty list).
    ScriptedCustomerPicker(ProductTestDatabase &db, bool ok, qint64 current = 62)
        : saved_(WindowOpeners::Factories().PickContacts)
        , savedCurrent_(WindowOpeners::Factories().PickCurrentContact)
    {
        db.Run(QStringLiteral("insert into addrbook (编号, 姓名, 选择) values (60, '张三', 0), (61, '李四', 1), (62, '王五', 1)"));
        WindowOpeners::Factories().PickContacts = [ok](QWidget *, const std::function<void(const QString &)> &take) {
            if (ok)
                take(QStringLiteral(" where 编号>=60"));
            return ok;
        };
        WindowOpeners::Factories().PickCurrentContact = [ok, current](QWidget *, const std::function<void(qint64)> &take) {
            if (ok)
                take(current);
            return ok;
        };
    }
    ~ScriptedCustomerPicker()
    {
        WindowOpeners::Factories().PickContacts = saved_;
        WindowOpeners::Factories().PickCurrentContact = savedCurrent_;
    }

private:
    decltype(WindowFactories::PickContacts) saved_;
    decltype(WindowFactories::PickCurrentContact) savedCurrent_;
};
