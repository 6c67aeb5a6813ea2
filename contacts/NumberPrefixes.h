#pragma once
// The number classes' prefix table NumTypeDef as the manager TNumTypeMgn edits it: the rows with
// the class names of NumType, the prefix rule, and the writes of one row.

#include <QList>
#include <QString>

class TCommon;

struct NumberPrefixRow
{
    int id = 0; // 0 for a row not stored yet
    QString prefix;
    int classId = 0; // 0 until a class is chosen
};

struct NumberClassRow
{
    int id = 0;
    QString name;
};

// Exactly three digits.
bool IsNumberPrefix(const QString &text);

class NumberPrefixTable
{
public:
    explicit NumberPrefixTable(TCommon &common);

    // Throw SqlError.
    QList<NumberPrefixRow> Rows();
    QList<NumberClassRow> Classes();
    // Inserts a new row or updates a stored one; the row's key afterwards.
    int Save(const NumberPrefixRow &row);
    void Delete(int id);

private:
    TCommon &common_;
};
