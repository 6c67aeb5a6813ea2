#pragma once
// One group of a tree stored as rows of (id, parent id, title): the row every group tree and
// group drop-down is filled from (products, work records, memos, knowledge, contacts).

#include <QString>

struct GroupTreeNode
{
    int id = 0;
    int parentId = 0; // 0 (or an id not listed) for a top-level group
    QString title;
};
