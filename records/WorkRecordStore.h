#pragma once
// Work records (table KnowLedge), their attached files (KnowLedgeFile) and their group tree
// (knowledgegroup): the deletes that must take the files with the rows. No widgets.

#include "core/AttachedFiles.h"
#include "core/GroupTreeWidget.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class TCommon;

AttachedFileTable WorkRecordFileTable();

// A group of knowledgegroup: its ID, ParentId and Title.
using WorkRecordGroup = GroupTreeNode;

namespace WorkRecordStore {

// The KnowLedge columns a record stores; other keys of a record are left out.
const QStringList &Columns();
// Adds (isNew) or updates the record by its ID. Throws SqlError.
void Save(TCommon &common, const QVariantMap &record, bool isNew);

// Every group ordered by ParentId, then ID. Throws SqlError.
QList<WorkRecordGroup> Groups(TCommon &common);
// A new group; its ID. Throws SqlError.
int InsertGroup(TCommon &common, const WorkRecordGroup &group);
// Title and parent of the group's ID. Throws SqlError.
void UpdateGroup(TCommon &common, const WorkRecordGroup &group);

// Deletes the records and their files in one transaction. Throws SqlError (nothing is deleted then).
void DeleteRecords(TCommon &common, const QStringList &ids);

// The group and every group below it, from knowledgegroup. Throws SqlError.
QList<int> GroupSubtreeIds(TCommon &common, int groupId);
// The statements deleting the groups' records' files, the records and the groups, in that order.
QStringList DeleteGroupsSql(const QList<int> &groupIds);
// Runs DeleteGroupsSql in one transaction. Throws SqlError (nothing is deleted then).
void DeleteGroups(TCommon &common, const QList<int> &groupIds);

} // namespace WorkRecordStore
