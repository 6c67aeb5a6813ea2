#pragma once
// Workbooks as the personalised SMS reads them: .xls through FreeXL, .xlsx (what the program's
// own exports write) through minizip and an XML reader. Each sheet is a table whose first row
// names the columns. Cell values come as text. No widgets.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Excel {

struct Sheet
{
    QString name;
    // The first row; an empty header cell is named "F" + its column number, as the Jet
    // provider named it.
    QStringList columns;
    // The rows below it, each as wide as columns.
    QList<QStringList> rows;
};

struct Workbook
{
    QList<Sheet> sheets;
};

// Reads every sheet; nullopt with a reason in error when the file cannot be read.
std::optional<Workbook> ReadWorkbook(const QString &path, QString *error = nullptr);

// A number cell as text: integral values without a fraction (telephone numbers), others with
// up to 15 significant digits.
QString NumberText(double value);

// Builds a sheet from raw rows (the first being the header).
Sheet MakeSheet(const QString &name, QList<QStringList> rows);

} // namespace Excel
