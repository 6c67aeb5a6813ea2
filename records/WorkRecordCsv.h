#pragma once
// The work-record list's CSV files: the import template, one record read by the file's header
// names, and one exported line. No widgets and no SQL: the window runs the loop, asks the
// questions and stores the values.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace WorkRecordCsv {

inline const QString TemplateFileName = QStringLiteral("导入模板文件.csv");
// The template file holds exactly this line, with no line end.
inline const QString TemplateLine = QStringLiteral("题目,关键字,描述,日期,链接");
// The date stored for a "日期" text that is no date.
inline const QDate ZeroDate{1899, 12, 30};

QByteArray TemplateBytes();

// The KnowLedge columns of one imported record, taken by the header's captions ("题目",
// "关键字", "描述", "日期", "链接"; "[-1-]" and other captions are skipped); the "描述" text
// through DescriptionHtml. A "日期" text is read up to its first blank; an empty one leaves
// workDate out. header and values have the same length.
QVariantMap RecordValues(const QStringList &header, const QStringList &values);
// An imported "描述" as the HTML stored: markup (what the export writes) keeps its safe part as
// written; plain text becomes HTML that shows it (escaped, line ends as line breaks).
QString DescriptionHtml(const QString &text);

// The export's title line and one line per row: the values of "select Question,Keyword,Answer,
// Link,workDate,CreateTime,UpdateTime,UpdateUser" in that order. A null is an empty field, a
// date its short date, a number its text; a non-empty text is quoted with inner quotes doubled
// and kept from running as a spreadsheet formula.
QString ExportTitleLine();
QString ExportLine(const QVariantList &values);
// ExportLine of a row as the database returns it: the three dates (workDate, CreateTime,
// UpdateTime), which the embedded database returns as text, are read as dates first.
QString ExportRowLine(QVariantList values);

} // namespace WorkRecordCsv
