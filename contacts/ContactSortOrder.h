#pragma once
// The contact grid's sort: the columns clicked, each with its direction, in the order they were
// added. A plain title click sorts by that column alone (the other way when it sorted alone
// already); a click with the modifier key adds the column behind the others or turns its
// direction. A sort on a column the table no longer has is dropped.

#include <QList>
#include <QString>
#include <QStringList>

class SqlDialect;

class ContactSortOrder
{
public:
    struct Key
    {
        QString column;
        bool ascending = true;
    };

    void Click(const QString &column, bool addToSort);
    // Drops the keys of columns not in the list (letter case ignored).
    void KeepColumns(const QStringList &columns);
    void Clear() { keys_.clear(); }
    bool IsEmpty() const { return keys_.isEmpty(); }
    const QList<Key> &Keys() const { return keys_; }
    // Place (from 1) of the column among the keys; 0 when it is none.
    int PlaceOf(const QString &column) const;
    // "\norder by ..." with the key last so equal rows keep one order; empty without keys.
    QString OrderBy(const SqlDialect &dialect, const QString &keyColumn) const;

private:
    QList<Key> keys_;
};
