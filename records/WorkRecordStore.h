#pragma once
// Work records (table KnowLedge), their attached files (KnowLedgeFile) and their group tree
// (knowledgegroup): the deletes that must take the files with the rows. No widgets.

#include "core/AttachedFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

class TCommon;

AttachedFileTable WorkRecordFileTable();

namespace WorkRecordStore {

// Deletes the records and their files in one transaction. Throws SqlError (nothing is deleted then).
void DeleteRecords(TCommon &common, const QStringList &ids);

// The group and every group below it, from knowledgegroup. Throws SqlError.
QList<int> GroupSubtreeIds(TCommon &common, int groupId);
// The statements deleting the groups' records' files, the records and the groups, in that order.
QStringList DeleteGroupsSql(const QList<int> &groupIds);
// Runs DeleteGroupsSql in one transaction. Throws SqlError (nothing is deleted then).
void DeleteGroups(TCommon &common, const QList<int> &groupIds);

} // namespace WorkRecordStore
