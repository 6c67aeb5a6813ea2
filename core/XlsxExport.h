#pragma once
// Writes a table model to an .xlsx workbook (one sheet): the header titles in the first row,
// then every row; numbers stay numbers, everything else is written as text.

#include <QList>
#include <QString>

class QAbstractItemModel;

class XlsxExport
{
public:
    // The file name the workbook is written under: a typed ".xlsx" stays, a typed ".xls" becomes
    // ".xlsx" (the format written), any other name gets ".xlsx" appended.
    static QString FileName(const QString &typed);
    // The columns to write in order; empty: all of them. Returns the error text, empty on success;
    // a file at path is replaced only by a whole workbook.
    static QString Write(const QAbstractItemModel &model, const QString &path, const QList<int> &columns = {});
};
