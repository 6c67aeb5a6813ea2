/*
 * Turns lists of text rows into workbook files on disk. For .xlsx, WriteXlsx makes one XML part
 * per sheet and WriteXlsxParts zips these with the package's own index parts; a test can also hand
 * the latter XML of its own. For .xls, the sheets pass through BiffStream, CompoundFile and
 * WriteFile, each working on the bytes of the one before. In both formats a text cell holds only
 * an index into one text list for the whole workbook, so the order of that list must not change
 * once cells refer to it. Failure is reported as a false result.
 */
#pragma once
// Small workbooks written by the tests themselves: .xlsx through minizip, and .xls as a BIFF8
// stream in a one-stream compound file. Cells made only of digits are written as numbers,
// like telephone numbers typed into a sheet.

#include <minizip/zip.h>

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cstring>

namespace ExcelFixtures {

struct SheetData
{
    QString name;
    // Rows may differ in length. An empty string writes no cell at all, in either format.
    QList<QStringList> rows;
    // What the .xls DIMENSIONS record claims, when not the rows' own size (damaged files).
    qint64 claimedRows = -1;
    // Any value below zero means no claim, so 0 is a claim of its own. The .xlsx writer ignores
    // both claims.
    int claimedColumns = -1;
};

// Fifteen digits is the most that a double is sure to hold exactly, so an eleven-digit telephone
// number is a number and a sixteen-digit card number is text. A sign, space or decimal point also
// makes a text.
inline bool IsNumber(const QString &cell)
{
    if (cell.isEmpty() || cell.size() > 15)
        return false;
    for (QChar c : cell)
        if (!c.isDigit())
            return false;
    return true;
}

inline QString Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Takes zero-based positions. The letters are base 26 without a zero digit, hence the minus one at
// each turn: column 27 starts as 28, gives B, leaves 1, gives A, so row 4 and column 27 make
// "AB5".
inline QString CellReference(int row, int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// Writes one complete entry. The write result is kept until the entry has been closed, so that a
// failed write does not leave it open in the archive.
inline bool AddEntry(zipFile zip, const char *name, const QByteArray &data)
{
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    if (zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
    const bool written = zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

// The worksheet part of one sheet; cell texts that are not numbers go to the shared strings.
inline QString SheetXml(const SheetData &sheet, QStringList &shared)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    for (int r = 0; r < sheet.rows.size(); ++r) {
        xml += QStringLiteral("<row r=\"%1\">").arg(r + 1);
        for (int c = 0; c < sheet.rows[r].size(); ++c) {
            const QString &cell = sheet.rows[r][c];
            // The gap does no harm, because each written cell carries its own reference: with
            // column A empty, the next cell still says B1.
            if (cell.isEmpty())
                continue;
            if (IsNumber(cell)) {
                xml += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(CellReference(r, c), cell);
            } else {
                // The text is added before its index is taken, so the first one gets 0. A repeated
                // text is added again, and each cell points at its own copy.
                shared << cell;
                xml += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(CellReference(r, c)).arg(shared.size() - 1);
            }
        }
        xml += QStringLiteral("</row>");
    }
    return xml + QStringLiteral("</sheetData></worksheet>");
}

// A package whose sheets have the given worksheet parts as they stand (damaged ones too).
inline bool WriteXlsxParts(const QString &path, const QStringList &names, const QStringList &sheetXml,
                           const QStringList &shared = {})
{
    // Creating replaces a file that is already at this path.
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    QString types = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                   "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
    QString workbook = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>");
    QString relations = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    bool ok = true;
    // The number of XML parts decides the number of sheets; a part without a matching name gets an
    // empty one.
    for (int s = 0; s < sheetXml.size(); ++s) {
        // The r:id here must equal the relationship Id below, which in turn leads to the part's
        // file name. All of them come from s + 1, so the first sheet is rId1 in sheet1.xml.
        workbook += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(Escaped(names.value(s))).arg(s + 1);
        relations += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                                    "Target=\"worksheets/sheet%1.xml\"/>").arg(s + 1);
        // After the first failure no further entry is tried, but the loop goes on and the archive
        // is still closed at the end.
        ok = ok && AddEntry(zip, QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1).toUtf8().constData(), sheetXml[s].toUtf8());
    }
    // The letter keeps this Id apart from the numbered sheet Ids. The part is written even when
    // there are no shared texts, so the relationship has a target.
    relations += QStringLiteral("<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                                "Target=\"sharedStrings.xml\"/></Relationships>");
    workbook += QStringLiteral("</sheets></workbook>");
    QString strings = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    for (const QString &text : shared)
        strings += QStringLiteral("<si><t>%1</t></si>").arg(Escaped(text));
    strings += QStringLiteral("</sst>");
    ok = ok && AddEntry(zip, "[Content_Types].xml", types.toUtf8()) && AddEntry(zip, "xl/workbook.xml", workbook.toUtf8())
         && AddEntry(zip, "xl/_rels/workbook.xml.rels", relations.toUtf8()) && AddEntry(zip, "xl/sharedStrings.xml", strings.toUtf8());
    // The close comes first in the expression so that it runs, and frees the archive, even after
    // an entry has failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The same text list goes through every sheet: if the first sheet adds three texts, the second
// starts at index 3.
inline bool WriteXlsx(const QString &path, const QList<SheetData> &sheets)
{
    QStringList names;
    QStringList parts;
    QStringList shared;
    for (const SheetData &sheet : sheets) {
        names << sheet.name;
        parts << SheetXml(sheet, shared);
    }
    return WriteXlsxParts(path, names, parts, shared);
}

// --- .xls ---------------------------------------------------------------------------------

inline void Put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

inline void Put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Frames the data with its type and byte length, both 16 bits, so the data has to fit that length.
inline void Record(QByteArray &out, quint16 type, const QByteArray &data)
{
    Put16(out, type);
    Put16(out, quint16(data.size()));
    out += data;
}

inline QByteArray Bof(quint16 kind)
{
    QByteArray data;
    Put16(data, 0x0600);
    Put16(data, kind);
    Put16(data, 0x0DBB);
    Put16(data, 0x07CC);
    Put32(data, 0);
    Put32(data, 0x06);
    return data;
}

// Adds neither length nor terminator; callers write what their field needs. A character outside
// the basic plane takes two units, which matches QString::size().
inline QByteArray Utf16(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text)
        Put16(bytes, c.unicode());
    return bytes;
}

// Works in the order of dependence: the text list first, as cells need its indexes; then the
// sheets; then the globals, whose sheet offsets are known only when everything before each sheet
// has its final size.
inline QByteArray BiffStream(const QList<SheetData> &sheets)
{
    // Each text is listed once, in order of first appearance: cells Name, Ann, Name give two
    // entries and the indexes 0, 1, 0.
    QStringList shared;
    for (const SheetData &sheet : sheets)
        for (const QStringList &row : sheet.rows)
            for (const QString &cell : row)
                if (!cell.isEmpty() && !IsNumber(cell) && !shared.contains(cell))
                    shared << cell;

    QList<QByteArray> sheetStreams;
    for (const SheetData &sheet : sheets) {
        QByteArray s;
        Record(s, 0x0809, Bof(0x0010));
        int columns = 0;
        for (const QStringList &row : sheet.rows)
            columns = qMax(columns, int(row.size()));
        QByteArray dimensions;
        Put32(dimensions, 0);
        // The bound is one past the last row, so three rows write 3. The same holds for the
        // columns below, where the longest row counts.
        Put32(dimensions, quint32(sheet.claimedRows >= 0 ? sheet.claimedRows : sheet.rows.size()));
        Put16(dimensions, 0);
        Put16(dimensions, quint16(sheet.claimedColumns >= 0 ? sheet.claimedColumns : columns));
        Put16(dimensions, 0);
        Record(s, 0x0200, dimensions);
        for (int r = 0; r < sheet.rows.size(); ++r)
            for (int c = 0; c < sheet.rows[r].size(); ++c) {
                const QString &cell = sheet.rows[r][c];
                if (cell.isEmpty())
                    continue;
                QByteArray data;
                Put16(data, quint16(r));
                Put16(data, quint16(c));
                Put16(data, 0);
                if (IsNumber(cell)) {
                    char bytes[8];
                    // Stored as the eight bytes of a double, so leading zeros are lost here, while
                    // the .xlsx writer keeps the digits as typed.
                    qToLittleEndian(cell.toDouble(), bytes);
                    data.append(bytes, 8);
                    Record(s, 0x0203, data);
                } else {
                    // The lookup finds the text because the list was gathered with the same two
                    // tests that lead to this branch.
                    Put32(data, quint32(shared.indexOf(cell)));
                    Record(s, 0x00FD, data);
                }
            }
        Record(s, 0x000A, QByteArray());
        sheetStreams << s;
    }

    QByteArray globals;
    Record(globals, 0x0809, Bof(0x0005));
    QByteArray codePage;
    Put16(codePage, 1200);
    Record(globals, 0x0042, codePage);
    for (int i = 0; i < 16; ++i) // the built-in style XFs, then one cell XF
        Record(globals, 0x00E0, QByteArray(20, '\0'));
    Record(globals, 0x00E0, QByteArray(20, '\0'));
    QList<qsizetype> offsetPositions;
    for (const SheetData &sheet : sheets) {
        QByteArray data;
        // Remembers where this sheet's offset will stand. The record header takes 4 bytes and the
        // offset is the first field, so with 500 bytes of globals so far it lies at 504.
        offsetPositions << globals.size() + 4;
        Put32(data, 0);
        data.append('\0');
        data.append('\0');
        // The length is one byte and counts characters, not bytes; the flag after it says that
        // they are two bytes wide.
        data.append(char(sheet.name.size()));
        data.append('\1');
        data += Utf16(sheet.name);
        Record(globals, 0x0085, data);
    }
    QByteArray sst;
    Put32(sst, quint32(shared.size()));
    Put32(sst, quint32(shared.size()));
    for (const QString &text : shared) {
        Put16(sst, quint16(text.size()));
        sst.append('\1');
        sst += Utf16(text);
    }
    Record(globals, 0x00FC, sst);
    Record(globals, 0x000A, QByteArray());

    QByteArray stream = globals;
    for (int i = 0; i < sheetStreams.size(); ++i) {
        // The size before appending is where the sheet begins. With globals of 600 bytes and a
        // first sheet of 200, the offsets become 600 and 800. The remembered positions still hold
        // because the globals stand at the start of the stream.
        qToLittleEndian(quint32(stream.size()), stream.data() + offsetPositions[i]);
        stream += sheetStreams[i];
    }
    return stream;
}

// Builds a fixed 128-byte entry. The name has the first 64 bytes with its terminator, so it may
// have at most 31 characters.
inline QByteArray DirectoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray entry(128, '\0');
    const QByteArray utf16 = Utf16(name);
    std::memcpy(entry.data(), utf16.constData(), size_t(utf16.size()));
    // The length is in bytes and includes the two-byte terminator: "Workbook" gives 18. The
    // terminator itself is already there from the zero fill.
    qToLittleEndian(quint16(utf16.size() + 2), entry.data() + 64);
    entry[66] = char(type);
    entry[67] = 1;
    qToLittleEndian(quint32(0xFFFFFFFF), entry.data() + 68);
    qToLittleEndian(quint32(0xFFFFFFFF), entry.data() + 72);
    qToLittleEndian(child, entry.data() + 76);
    qToLittleEndian(start, entry.data() + 116);
    qToLittleEndian(size, entry.data() + 120);
    return entry;
}

// The stream as the one "Workbook" stream of a compound file: FAT sectors first, then the
// directory, then the stream; up to the 109 FAT sectors the header itself lists.
inline QByteArray CompoundFile(QByteArray stream)
{
    // At least the mini-stream cutoff, so that the stream lives in ordinary sectors.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    // Taken before the padding to whole sectors, as the directory states the real length: 5000
    // bytes stay 5000 but fill ten sectors, 5120 bytes.
    const quint32 streamSize = quint32(stream.size());
    if (stream.size() % 512)
        stream.append(QByteArray(512 - stream.size() % 512, '\0'));
    const quint32 streamSectors = quint32(stream.size() / 512);
    // A FAT sector holds 128 entries and the table must cover itself, the directory sector and the
    // stream. For 200 stream sectors, one is too few (128 against 202) and two are enough (256
    // against 203).
    quint32 fatSectors = 1;
    while (fatSectors * 128 < fatSectors + 1 + streamSectors)
        ++fatSectors;
    // The empty result makes WriteFile fail. The limit leaves room for 13842 stream sectors, about
    // 7 MB.
    if (fatSectors > 109)
        return QByteArray();
    // Sectors are numbered from 0 after the header, so the first number past the FAT is the
    // directory.
    const quint32 directorySector = fatSectors;

    QByteArray header(512, '\0');
    const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(header.data(), signature, 8);
    qToLittleEndian(quint16(0x003E), header.data() + 24);
    qToLittleEndian(quint16(0x0003), header.data() + 26);
    qToLittleEndian(quint16(0xFFFE), header.data() + 28);
    qToLittleEndian(quint16(9), header.data() + 30);
    qToLittleEndian(quint16(6), header.data() + 32);
    qToLittleEndian(fatSectors, header.data() + 44);
    qToLittleEndian(directorySector, header.data() + 48);
    qToLittleEndian(quint32(4096), header.data() + 56);       // mini-stream cutoff
    qToLittleEndian(quint32(0xFFFFFFFE), header.data() + 60); // no mini FAT
    qToLittleEndian(quint32(0xFFFFFFFE), header.data() + 68); // no DIFAT sectors
    for (quint32 i = 0; i < 109; ++i)
        qToLittleEndian(i < fatSectors ? i : quint32(0xFFFFFFFF), header.data() + 76 + 4 * i);

    // Filled with ones so that entries past the end of the stream read as free sectors.
    QByteArray fat(int(fatSectors * 512), '\xFF');
    for (quint32 i = 0; i < fatSectors; ++i)
        qToLittleEndian(quint32(0xFFFFFFFD), fat.data() + 4 * i);
    qToLittleEndian(quint32(0xFFFFFFFE), fat.data() + 4 * directorySector);
    const quint32 first = directorySector + 1;
    // Each entry names the next sector and the last one ends the chain. With one FAT sector and
    // three stream sectors, 2 leads to 3, 3 to 4, and 4 is the end.
    for (quint32 i = 0; i < streamSectors; ++i)
        qToLittleEndian(i + 1 == streamSectors ? quint32(0xFFFFFFFE) : first + i + 1, fat.data() + 4 * (first + i));

    // The root's child is 1, the position of the Workbook entry, so the order of these two
    // matters.
    QByteArray directory = DirectoryEntry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0)
                           + DirectoryEntry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, first, streamSize);
    // Two unused entries bring the directory to four times 128 bytes, exactly one sector.
    for (int i = 0; i < 2; ++i) {
        QByteArray empty(128, '\0');
        qToLittleEndian(quint32(0xFFFFFFFF), empty.data() + 68);
        qToLittleEndian(quint32(0xFFFFFFFF), empty.data() + 72);
        qToLittleEndian(quint32(0xFFFFFFFF), empty.data() + 76);
        directory += empty;
    }
    // This order is what the sector numbers above assume; moving a piece would break them.
    return header + fat + directory + stream;
}

// Empty bytes fail before the file is opened, so a file already there is not truncated.
inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool WriteXls(const QString &path, const QList<SheetData> &sheets)
{
    return WriteFile(path, CompoundFile(BiffStream(sheets)));
}

} // namespace ExcelFixtures
