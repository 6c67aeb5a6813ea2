#pragma once
// Workbooks as the personalised SMS reads them: .xlsx (what the program's own exports write)
// through minizip and an XML reader, .xls through the reader program beside this one (FreeXL in
// a process of its own; see XlsReader.h). Each sheet is a table whose first row names the
// columns. Cell values come as text. Memory follows the cells a file holds, never the
// addresses it claims. No widgets.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace Excel {

// One row's values by column (0-based); a column it lacks reads as empty through value().
using Row = QMap<int, QString>;

struct Sheet
{
    QString name;
    // The first row, as wide as the widest row; an empty header cell is named "F" + its
    // column number, as the Jet provider named it.
    QStringList columns;
    // The rows below it that hold a value, in sheet order (an empty row gives no message).
    QList<Row> rows;
};

struct Workbook
{
    QList<Sheet> sheets;
};

// Reads every sheet; nullopt with the message for the user in error ("文件打开失败" and the
// reason) when the file cannot be read, is damaged or is larger than the format allows.
std::optional<Workbook> ReadWorkbook(const QString &path, QString *error = nullptr);

// A number cell as text: integral values without a fraction (telephone numbers), others with
// up to 15 significant digits.
QString NumberText(double value);

// The message for a workbook that cannot be read, with its reason.
QString OpenFailure(const QString &reason);
// Reasons both readers give.
QString TooManySheetsReason();
QString TooManyCellsReason();
QString BeyondLimitsReason(qint64 maxRows, qint64 maxColumns);

// Collects the cells of one sheet, in any order, within a format's sheet size and a cell
// budget shared by the sheets of a workbook.
class SheetBuilder
{
public:
    SheetBuilder(const QString &name, qint64 maxRows, qint64 maxColumns, qint64 &cellBudget);
    // Row and column are 0-based. False, with the reason, for a cell beyond the format's
    // limits or the budget; an empty value is no cell.
    bool Add(qint64 row, qint64 column, const QString &value, QString *reason);
    Sheet Finish() const;

private:
    QString name_;
    qint64 maxRows_;
    qint64 maxColumns_;
    qint64 &cellBudget_;
    QMap<int, Row> rows_;
};

} // namespace Excel
