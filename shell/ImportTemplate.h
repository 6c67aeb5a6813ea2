#pragma once
// The contact import template: one CSV header line of every contact column a user can fill,
// user-defined columns included, taken from the database's own contact table.

#include <QString>
#include <QStringList>

class TCommon;

namespace ImportTemplate {

// "导入模板文件.csv"
QString DefaultFileName();
// The chosen name as it stands when it ends in ".csv" in any letter case, else with ".csv".
QString WithCsvExtension(const QString &chosen);
// The columns of the contact table with the group name, in their order.
QStringList ContactColumns(TCommon &common);
// Drops the columns the import fills itself (selection, ids, group id, attachment, number class).
QStringList TemplateColumns(const QStringList &columns);
// The names joined by ",", each quoted where a blank, a control character, a comma or a
// double quote would break it; no line end.
QString HeaderLine(const QStringList &names);
// Writes the line in GBK, replacing the file whole or not at all. The failure in the program's
// words, empty when written.
QString Write(const QString &path, const QStringList &names);

} // namespace ImportTemplate
