#pragma once
// Reads one member of an .xlsx workbook back, uncompressed, for the export tests.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <minizip/unzip.h>

// Empty when the workbook or the member is missing.
inline QByteArray ReadWorkbookMember(const QString &workbook, const char *member)
{
    QByteArray content;
    unzFile zip = unzOpen(QFile::encodeName(workbook).constData());
    if (!zip)
        return content;
    if (unzLocateFile(zip, member, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[4096];
        int read = 0;
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            content.append(buffer, read);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return content;
}
