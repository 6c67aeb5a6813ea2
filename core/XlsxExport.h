#pragma once
// Writes a table model to an .xlsx workbook (one sheet): the header titles in the first row,
// then every row; numbers stay numbers, everything else is written as text.

#include <QList>
#include <Qt>
#include <QString>

class QAbstractItemModel;

class XlsxExport
{
public:
    // A model may give a cell's value for the sheet under this role, where the text it shows is not
    // the value (money shown to the fen is written as its stored number); else the shown value.
    static constexpr int SheetValueRole = Qt::UserRole + 0x5e;

    // The file name the workbook is written under: a typed ".xlsx" stays, a typed ".xls" becomes
    // ".xlsx" (the format written), any other name gets ".xlsx" appended.
    static QString FileName(const QString &typed);
    // The columns to write in order; empty: all of them. Returns the error text, empty on success;
    // a file at path is replaced only by a whole workbook.
    static QString Write(const QAbstractItemModel &model, const QString &path, const QList<int> &columns = {});
};
