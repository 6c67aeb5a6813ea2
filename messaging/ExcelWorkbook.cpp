#include "messaging/ExcelWorkbook.h"

#include <freexl.h>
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

std::optional<Workbook> ReadXls(const QString &path, QString *error)
{
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        freexl_close(handle);
        SetError(error, QStringLiteral("无法打开Excel文件"));
        return std::nullopt;
    }
    Workbook book;
    unsigned int sheetCount = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount);
    for (unsigned short s = 0; s < sheetCount; ++s) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, s, &name) != FREEXL_OK || freexl_select_active_worksheet(handle, s) != FREEXL_OK)
            continue;
        unsigned int rowCount = 0;
        unsigned short columnCount = 0;
        freexl_worksheet_dimensions(handle, &rowCount, &columnCount);
        QList<QStringList> rows;
        for (unsigned int r = 0; r < rowCount; ++r) {
            QStringList row;
            for (unsigned short c = 0; c < columnCount; ++c) {
                FreeXL_CellValue cell;
                QString text;
                if (freexl_get_cell_value(handle, r, c, &cell) == FREEXL_OK) {
                    switch (cell.type) {
                    case FREEXL_CELL_INT:
                        text = QString::number(cell.value.int_value);
                        break;
                    case FREEXL_CELL_DOUBLE:
                        text = NumberText(cell.value.double_value);
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME:
                        text = QString::fromUtf8(cell.value.text_value);
                        break;
                    default:
                        break;
                    }
                }
                row << text;
            }
            rows << row;
        }
        book.sheets << MakeSheet(QString::fromUtf8(name), rows);
    }
    freexl_close(handle);
    return book;
}

// The unpacked text of one entry of the package; nullopt when it is absent or too large.
std::optional<QByteArray> ReadEntry(unzFile zip, const QString &name)
{
    if (unzLocateFile(zip, name.toUtf8().constData(), 0) != UNZ_OK)
        return std::nullopt;
    unz_file_info info;
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || qint64(info.uncompressed_size) > MaxEntryBytes || unzOpenCurrentFile(zip) != UNZ_OK)
        return std::nullopt;
    QByteArray data;
    char buffer[16384];
    int read = 0;
    while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
        data.append(buffer, read);
        if (data.size() > MaxEntryBytes)
            break;
    }
    unzCloseCurrentFile(zip);
    if (read < 0 || data.size() > MaxEntryBytes)
        return std::nullopt;
    return data;
}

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

// Column number (0-based) of a cell reference such as "AB12"; -1 when it has no letters.
int ColumnOfReference(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i)
        column = column * 26 + (reference.at(i).toUpper().unicode() - 'A' + 1);
    return i == 0 ? -1 : column - 1;
}

QList<QStringList> SheetRows(const QByteArray &xml, const QStringList &shared)
{
    QList<QStringList> rows;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("row")) {
            // Rows may be missing (empty ones are not written): keep the sheet's row numbers.
            const int number = reader.attributes().value(QLatin1String("r")).toInt();
            while (number > 0 && rows.size() < number - 1)
                rows << QStringList();
            rows << QStringList();
        } else if (reader.name() == QLatin1String("c") && !rows.isEmpty()) {
            const QString type = reader.attributes().value(QLatin1String("t")).toString();
            int column = ColumnOfReference(reader.attributes().value(QLatin1String("r")));
            QStringList &row = rows.last();
            if (column < 0)
                column = int(row.size());
            QString value;
            while (!(reader.isEndElement() && reader.name() == QLatin1String("c")) && !reader.atEnd()) {
                reader.readNext();
                if (reader.isStartElement() && (reader.name() == QLatin1String("v") || reader.name() == QLatin1String("t")))
                    value += reader.readElementText();
            }
            if (type == QLatin1String("s"))
                value = shared.value(value.toInt());
            else if (type.isEmpty() || type == QLatin1String("n")) {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (ok)
                    value = NumberText(number);
            }
            while (row.size() <= column)
                row << QString();
            row[column] = value;
        }
    }
    return rows;
}

std::optional<Workbook> ReadXlsx(const QString &path, QString *error)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) {
        SetError(error, QStringLiteral("无法打开Excel文件"));
        return std::nullopt;
    }
    const std::optional<QByteArray> workbookXml = ReadEntry(zip, QStringLiteral("xl/workbook.xml"));
    const std::optional<QByteArray> relations = ReadEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbookXml || !relations) {
        unzClose(zip);
        SetError(error, QStringLiteral("无法打开Excel文件"));
        return std::nullopt;
    }
    QHash<QString, QString> targets;
    QXmlStreamReader relationReader(*relations);
    while (!relationReader.atEnd())
        if (relationReader.readNext() == QXmlStreamReader::StartElement
            && relationReader.name() == QLatin1String("Relationship"))
            targets.insert(relationReader.attributes().value(QLatin1String("Id")).toString(),
                           relationReader.attributes().value(QLatin1String("Target")).toString());
    const QStringList shared = SharedStrings(ReadEntry(zip, QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()));

    Workbook book;
    QXmlStreamReader sheetList(*workbookXml);
    while (!sheetList.atEnd()) {
        if (sheetList.readNext() != QXmlStreamReader::StartElement || sheetList.name() != QLatin1String("sheet"))
            continue;
        const QString name = sheetList.attributes().value(QLatin1String("name")).toString();
        QString target;
        for (const QXmlStreamAttribute &attribute : sheetList.attributes())
            if (attribute.name() == QLatin1String("id"))
                target = targets.value(attribute.value().toString());
        // Targets are relative to xl/ unless absolute within the package.
        target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        if (target.contains(QLatin1String("..")))
            continue;
        if (const std::optional<QByteArray> sheetXml = ReadEntry(zip, target))
            book.sheets << MakeSheet(name, SheetRows(*sheetXml, shared));
    }
    unzClose(zip);
    return book;
}

} // namespace

QString NumberText(double value)
{
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

Sheet MakeSheet(const QString &name, QList<QStringList> rows)
{
    Sheet sheet;
    sheet.name = name;
    if (rows.isEmpty())
        return sheet;
    sheet.columns = rows.takeFirst();
    while (!sheet.columns.isEmpty() && sheet.columns.last().isEmpty()) {
        // A trailing empty header is no column unless some row has a value under it.
        const qsizetype column = sheet.columns.size() - 1;
        bool used = false;
        for (const QStringList &row : rows)
            used = used || !row.value(column).isEmpty();
        if (used)
            break;
        sheet.columns.removeLast();
    }
    for (qsizetype c = 0; c < sheet.columns.size(); ++c)
        if (sheet.columns.at(c).isEmpty())
            sheet.columns[c] = QStringLiteral("F") + QString::number(c + 1);
    for (QStringList &row : rows) {
        while (row.size() < sheet.columns.size())
            row << QString();
        row = row.mid(0, sheet.columns.size());
    }
    sheet.rows = rows;
    return sheet;
}

std::optional<Workbook> ReadWorkbook(const QString &path, QString *error)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return ReadXlsx(path, error);
    return ReadXls(path, error);
}

} // namespace Excel
