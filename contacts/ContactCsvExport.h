#pragma once
// The contact export to CSV ("地址簿导出"): the contacts of a group and its sub-groups (the
// administrator's all, another user's own and shared ones) as GBK text with CR LF line ends, in
// the form the contact import reads back. Texts are quoted behind a TAB, which keeps a
// spreadsheet from taking them for formulas or numbers; the import trims it away.

#include "contacts/ContactColumns.h"

#include <QString>
#include <QVariant>

#include <functional>

class TCommon;

// The export's select of the fields given (every column of addrbook and the group's name unless
// told); groupIds empty exports every group.
QString ContactExportSql(bool isAdmin, const QString &userId, const QString &groupIds,
                         const QString &fields = QStringLiteral("addrbook.*, addrbookgroup.分组名称"));
struct ContactExportSelect
{
    QString sql; // in the order of the file's lines
    QList<ContactColumn> columns; // the columns written, in their order
};
// The select of what the export writes. Throws SqlError.
ContactExportSelect ReadContactExportSelect(TCommon &common, const QString &groupIds);
// Appends one field of a contact line.
void AppendContactCsvField(QString &line, const QVariant &value, ColumnKind kind);
// The file written for the chosen name: ".CSV" appended unless it ends so (any letter case).
QString ContactCsvPath(const QString &path);

struct ContactExportOutcome
{
    int written = 0;
    bool cancelled = false;
    QString error; // empty on success
};

// Writes the file (with the lines done so far after a cancel); progress gets the position and
// the total before each contact and returns false to cancel.
ContactExportOutcome ExportContactsCsv(TCommon &common, const QString &path, const QString &groupIds,
                                       const std::function<bool(int position, int total)> &progress);
