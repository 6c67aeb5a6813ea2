#pragma once
// The contact list's mass commands without the window: delete, move and copy of the ticked
// contacts of a view, and the duplicates of one column with their automatic removal. Each is one
// statement over the view (with its change-log rows in the same transaction where it deletes).
// A user who is not the administrator changes only his own and the shared contacts: ticked
// contacts of other users that he may only see are counted and left alone.

#include <QString>
#include <QStringList>
#include <QVariantList>

class TCommon;

// A where clause and the values bound to its placeholders, in order.
struct BoundCondition
{
    QString text;
    QVariantList values;
};

// The ticked contacts of a view.
struct MarkedContacts
{
    // Those the user may change.
    int changeable = 0;
    // Those of other users that he may only see.
    int othersOnly = 0;
};

// A value of the duplicates list and the number of contacts sharing it.
struct DuplicateValue
{
    QString value;
    int count = 0;
};

class ContactCommands
{
public:
    explicit ContactCommands(TCommon &common);

    // The columns offered by the duplicates panel, in its order.
    static QStringList DuplicateFields();

    // The ticked contacts of the filter (" where 1=1 ..." of the list) the user may change.
    BoundCondition ChangeableMarked(const QString &filter) const;
    MarkedContacts CountMarked(const QString &filter);
    // Deletes the changeable ticked contacts and writes a change-log row for each, in one
    // transaction; the number deleted. Throws SqlError (nothing is then changed).
    int DeleteMarked(const QString &filter);
    // Puts the changeable ticked contacts into the group; they take its owner and lose their tick
    // (done with). Throws SqlError.
    int MoveMarked(const QString &filter, int groupId);
    // Copies every ticked contact of the view into the group, every stored column but the key,
    // the group, the owner and the mark; the copies take the group's owner. Throws SqlError.
    int CopyMarked(const QString &filter, int groupId);

    // Values of the column that two or more contacts of the group condition share (the owner
    // part of a user who is not the administrator applies). Throws SqlError.
    QList<DuplicateValue> Duplicates(const QString &field, const QString &groupCondition);
    // The search condition that shows the contacts holding the value.
    static QString DuplicateCondition(const QString &field, const QString &value);
    // How many contacts the automatic removal would delete. Throws SqlError.
    int CountSurplusDuplicates(const QString &field, const QString &groupCondition);
    // Deletes every contact holding a shared value of the column except the one with the
    // highest key, with a change-log row each, in one transaction; the number deleted.
    // Empty and null values are left alone. Throws SqlError.
    int DeleteSurplusDuplicates(const QString &field, const QString &groupCondition);

private:
    // The contacts of the group condition the user may see, and with `changeable` may change.
    BoundCondition GroupScope(const QString &groupCondition, bool changeable) const;
    BoundCondition SurplusDuplicates(const QString &field, const QString &groupCondition) const;
    // Change-log rows (deleted) for the contacts of the condition, then their deletion.
    int DeleteLogged(const BoundCondition &contacts);
    int Count(const BoundCondition &contacts);
    QString OwnChangeable() const;

    TCommon &common_;
};
