#pragma once
// One addrbook row being edited: the row read by its id (or an empty new row with the table's
// columns, user-defined ones included), changed by column name, and stored in one transaction
// together with its number class and its change-log entry.

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

class TCommon;

class LinkManRecord
{
public:
    // Throws SqlError; an id without a row gives a new row.
    static LinkManRecord ForContact(TCommon &common, int id);
    // A row to be inserted; the caller presets columns (group, numbers) with SetValue.
    static LinkManRecord NewContact(TCommon &common);

    bool IsNew() const { return isNew_; }
    // 编号; 0 for a row not stored yet.
    int Id() const;
    QVariant Value(const QString &column) const;
    QString Text(const QString &column) const;
    bool HasColumn(const QString &column) const { return record_.contains(column); }
    void SetValue(const QString &column, const QVariant &value);
    const QSqlRecord &Record() const { return record_; }

    // Sets 号码类型编号 from 移动电话1, 客户记录日期 of a new row, stores the changed columns and
    // appends the change-log entry (type 0 new, 1 existing). Throws SqlError; on failure nothing
    // is stored and the row stays new.
    void Store(TCommon &common);

private:
    explicit LinkManRecord(const QSqlRecord &record, bool isNew) : record_(record), loaded_(record), isNew_(isNew) {}
    void Insert(TCommon &common);
    void Update(TCommon &common);

    QSqlRecord record_;
    QSqlRecord loaded_; // as last read or stored
    bool isNew_ = true;
};

struct CustomColumn;
// The user-defined columns of the carrier query's record, from its third column on.
QList<CustomColumn> ReadCustomColumns(TCommon &common, const QSqlRecord &carrier);
