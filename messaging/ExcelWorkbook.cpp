/*
 * Turns a workbook file into sheets of text cells, choosing the reader by file suffix. For .xlsx,
 * ReadXlsx unpacks the workbook, its relations and the shared strings, then passes each sheet's
 * XML through SheetCells into a SheetBuilder. The builder checks every cell against the format's
 * size and a cell budget that all sheets of the workbook draw on, and Finish makes the first row
 * the column names. Failures travel up as a reason text, which ReadWorkbook wraps for the user.
 */
#include "messaging/ExcelWorkbook.h"

#include "messaging/SpreadsheetLimits.h"
#include "messaging/XlsReader.h"

#include <minizip/unzip.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <cmath>

namespace Excel {

namespace {

// What a workbook entry may grow to when unpacked; a sheet beyond it is refused.
constexpr qint64 MaxEntryBytes = 64 * 1024 * 1024;

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The unpacked text of one entry of the package; nullopt when it is absent or too large.
std::optional<QByteArray> ReadEntry(unzFile zip, const QString &name)
{
    if (unzLocateFile(zip, name.toUtf8().constData(), 0) != UNZ_OK)
        return std::nullopt;
    unz_file_info info;
    // The declared size can refuse an entry before anything is unpacked; opening comes last, so no
    // failure here leaves the entry open.
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || qint64(info.uncompressed_size) > MaxEntryBytes || unzOpenCurrentFile(zip) != UNZ_OK)
        return std::nullopt;
    QByteArray data;
    char buffer[16384];
    int read = 0;
    while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
        data.append(buffer, read);
        // Counts what really came out, as the declared size may be smaller; the data overshoots
        // the limit by one buffer at most.
        if (data.size() > MaxEntryBytes)
            break;
    }
    unzCloseCurrentFile(zip);
    // A negative count is an unpacking error, so partial data is dropped.
    if (read < 0 || data.size() > MaxEntryBytes)
        return std::nullopt;
    return data;
}

// Lists the shared strings in file order, because cells refer to them by position. Formatted text
// is split into runs, which are joined: runs AB and C give ABC. An item without text still adds an
// empty entry, or later positions would shift.
QStringList SharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    bool inItem = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("si")) {
            inItem = false;
            strings << current;
        } else if (inItem && reader.isStartElement() && reader.name() == QLatin1String("t")) {
            current += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (inItem && reader.isStartElement() && reader.name() == QLatin1String("rPh")) {
            reader.skipCurrentElement(); // phonetic hints are not part of the text
        }
    }
    return strings;
}

// Column number (0-based) of a cell reference such as "AB12"; -1 when it has no letters. Letters
// beyond any sheet's last column give a number past it, never an overflow.
qint64 ColumnOfReference(QStringView reference)
{
    // Letters are base-26 digits from A = 1 to Z = 26: AB gives 1 * 26 + 2 = 28, so column 27.
    // Once past XlsxColumns the value stops growing while the loop still consumes letters.
    qint64 column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i)
        if (column <= SpreadsheetLimits::XlsxColumns)
            column = column * 26 + (reference.at(i).toUpper().unicode() - 'A' + 1);
    return i == 0 ? -1 : column - 1;
}

// The cells of one worksheet part into the builder; false with the reason when one is refused.
bool SheetCells(const QByteArray &xml, const QStringList &shared, SheetBuilder &sheet, QString *reason)
{
    QXmlStreamReader reader(xml);
    qint64 row = -1;
    qint64 nextColumn = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("row")) {
            // Empty rows are not written: the number says where a row lies.
            bool ok = false;
            const qint64 number = reader.attributes().value(QLatin1String("r")).toLongLong(&ok);
            // A row without a usable number follows the one before; starting from -1, the first
            // becomes row 0.
            row = ok && number > 0 ? number - 1 : row + 1;
            nextColumn = 0;
        } else if (reader.name() == QLatin1String("c") && row >= 0) {
            const QString type = reader.attributes().value(QLatin1String("t")).toString();
            qint64 column = ColumnOfReference(reader.attributes().value(QLatin1String("r")));
            // A cell without a reference lies right of the previous one.
            if (column < 0)
                column = nextColumn;
            nextColumn = column + 1;
            QString value;
            // Reads to the end of this cell, taking stored values (v) and inline text (t) and
            // passing over the rest, such as formulas.
            while (!(reader.isEndElement() && reader.name() == QLatin1String("c")) && !reader.atEnd()) {
                reader.readNext();
                if (reader.isStartElement() && (reader.name() == QLatin1String("v") || reader.name() == QLatin1String("t")))
                    value += reader.readElementText();
            }
            // Type s holds an index into the shared strings; value() gives an empty text for an
            // index out of range.
            if (type == QLatin1String("s"))
                value = shared.value(value.toInt());
            else if (type.isEmpty() || type == QLatin1String("n")) {
                // Rewrites the stored number for reading: 1.38E10 becomes 13800000000. Text that
                // is no number stays as it is.
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (ok)
                    value = NumberText(number);
            }
            // One refused cell ends the reading of the whole workbook.
            if (!sheet.Add(row, column, value, reason))
                return false;
        }
    }
    return true;
}

std::optional<Workbook> ReadXlsx(const QString &path, QString *reason)
{
    // From here on the handle must be closed before each return.
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) {
        SetError(reason, QStringLiteral("不是有效的Excel文件"));
        return std::nullopt;
    }
    const std::optional<QByteArray> workbookXml = ReadEntry(zip, QStringLiteral("xl/workbook.xml"));
    const std::optional<QByteArray> relations = ReadEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbookXml || !relations) {
        unzClose(zip);
        SetError(reason, QStringLiteral("不是有效的Excel文件"));
        return std::nullopt;
    }
    // Maps relation ids to part names, since the sheet list refers to its parts only by id.
    QHash<QString, QString> targets;
    QXmlStreamReader relationReader(*relations);
    while (!relationReader.atEnd())
        if (relationReader.readNext() == QXmlStreamReader::StartElement
            && relationReader.name() == QLatin1String("Relationship"))
            targets.insert(relationReader.attributes().value(QLatin1String("Id")).toString(),
                           relationReader.attributes().value(QLatin1String("Target")).toString());
    const QStringList shared = SharedStrings(ReadEntry(zip, QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()));

    Workbook book;
    // Passed by reference to each builder, so the limit holds for the workbook as a whole.
    qint64 cellBudget = SpreadsheetLimits::MaxCells;
    QXmlStreamReader sheetList(*workbookXml);
    while (!sheetList.atEnd()) {
        if (sheetList.readNext() != QXmlStreamReader::StartElement || sheetList.name() != QLatin1String("sheet"))
            continue;
        const QString name = sheetList.attributes().value(QLatin1String("name")).toString();
        QString target;
        // name() leaves out the namespace prefix, so r:id matches while sheetId does not.
        for (const QXmlStreamAttribute &attribute : sheetList.attributes())
            if (attribute.name() == QLatin1String("id"))
                target = targets.value(attribute.value().toString());
        // Targets are relative to xl/ unless absolute within the package.
        target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        if (target.contains(QLatin1String("..")))
            continue;
        const std::optional<QByteArray> sheetXml = ReadEntry(zip, target);
        if (!sheetXml)
            continue;
        // Tested after reading, so sheets skipped above do not use up the limit.
        if (book.sheets.size() >= SpreadsheetLimits::MaxSheets) {
            unzClose(zip);
            SetError(reason, TooManySheetsReason());
            return std::nullopt;
        }
        SheetBuilder sheet(name, SpreadsheetLimits::XlsxRows, SpreadsheetLimits::XlsxColumns, cellBudget);
        if (!SheetCells(*sheetXml, shared, sheet, reason)) {
            unzClose(zip);
            return std::nullopt;
        }
        book.sheets << sheet.Finish();
    }
    unzClose(zip);
    return book;
}

// "A" for 1, "IV" for 256, "XFD" for 16384.
QString ColumnLetters(qint64 number)
{
    // There is no zero digit, hence the - 1: 256 gives 255 % 26 = 21, V, then 255 / 26 = 9, I,
    // which reads IV.
    QString letters;
    for (; number > 0; number = (number - 1) / 26)
        letters.prepend(QChar(char('A' + (number - 1) % 26)));
    return letters;
}

} // namespace

QString NumberText(double value)
{
    // Below 1e15 a double holds whole numbers exactly and the cast fits, so 13800138000 keeps
    // every digit.
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives 0.3.
    return QString::number(value, 'g', 15);
}

QString OpenFailure(const QString &reason)
{
    return QStringLiteral("文件打开失败\r\n原因：") + reason;
}

QString TooManySheetsReason()
{
    return QStringLiteral("工作表超过%1个").arg(SpreadsheetLimits::MaxSheets);
}

QString BeyondLimitsReason(qint64 maxRows, qint64 maxColumns)
{
    return QStringLiteral("单元格超出表格格式的范围（最多%1行，最后一列为%2列），文件可能已损坏")
        .arg(maxRows)
        .arg(ColumnLetters(maxColumns));
}

QString TooManyCellsReason()
{
    return QStringLiteral("有值的单元格超过%1个").arg(SpreadsheetLimits::MaxCells);
}

SheetBuilder::SheetBuilder(const QString &name, qint64 maxRows, qint64 maxColumns, qint64 &cellBudget)
    : name_(name), maxRows_(maxRows), maxColumns_(maxColumns), cellBudget_(cellBudget)
{
}

bool SheetBuilder::Add(qint64 row, qint64 column, const QString &value, QString *reason)
{
    // Bounds are tested before emptiness, so even an empty cell outside the sheet is refused.
    if (row < 0 || column < 0 || row >= maxRows_ || column >= maxColumns_) {
        SetError(reason, BeyondLimitsReason(maxRows_, maxColumns_));
        return false;
    }
    if (value.isEmpty())
        return true;
    // A cell given twice keeps the later value and is charged once. A budget of 2 passes two new
    // cells (leaving 1, then 0) and refuses the third at -1.
    const auto cells = rows_.constFind(int(row));
    const bool known = cells != rows_.cend() && cells->contains(int(column));
    if (!known && --cellBudget_ < 0) {
        SetError(reason, TooManyCellsReason());
        return false;
    }
    rows_[int(row)].insert(int(column), value);
    return true;
}

Sheet SheetBuilder::Finish() const
{
    Sheet sheet;
    sheet.name = name_;
    qsizetype width = 0;
    // Each stored row holds at least one cell, because Add inserts as it creates the row, so
    // lastKey is valid.
    for (const Row &row : rows_)
        width = qMax(width, qsizetype(row.lastKey()) + 1);
    // With "phone" in A1 and the widest row ending at C, the columns are phone, F2 and F3; without
    // a first row all get F names.
    const Row header = rows_.value(0);
    for (qsizetype c = 0; c < width; ++c) {
        const QString name = header.value(int(c));
        sheet.columns << (name.isEmpty() ? QStringLiteral("F") + QString::number(c + 1) : name);
    }
    // QMap iterates by key, which puts the rows in sheet order whatever order they were added in.
    for (auto row = rows_.cbegin(); row != rows_.cend(); ++row)
        if (row.key() > 0)
            sheet.rows << row.value();
    return sheet;
}

std::optional<Workbook> ReadWorkbook(const QString &path, QString *error)
{
    QString reason;
    // Any suffix but xlsx, in either letter case, goes to ReadXls.
    std::optional<Workbook> book = QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0
                                       ? ReadXlsx(path, &reason)
                                       : ReadXls(path, &reason);
    if (!book)
        SetError(error, OpenFailure(reason));
    return book;
}

} // namespace Excel
