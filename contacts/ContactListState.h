#pragma once
// What the contact list window knows and does without its widgets: the group and search
// conditions, the filter built from them and the user, loading the contact dataset, the check
// marks (single, mass and clear) and the counter of marked rows.

#include "contacts/ContactFilter.h"
#include "contacts/ContactListModel.h"

#include <QString>

#include <functional>

class TCommon;

class ContactListState
{
public:
    ContactListState(TCommon &common, ContactListModel &contacts);

    // "[分组编号] in(...)" or empty for all groups.
    QString GroupCondition;
    // The search form's condition, a quick query; emptied by a group change and a failed load.
    QString ExtraCondition;
    // The filter handed to callers by the picker's OK and the send commands.
    QString PickerFilter;
    // Groups chosen in the picker's group drop-down.
    QString PickerGroupIds;

    QString BuildContactFilter() const;
    // Reloads the dataset with the current filter and counts its marked rows; the error text,
    // empty on success. A failure empties the search condition and leaves the dataset closed.
    QString LoadContacts();
    // Unmarks the contacts of the current filter and sets the counter to 0. Throws SqlError.
    void ClearSelection();
    // "+" adds n, "-" subtracts n, any other character sets the counter to n.
    void UpdateSelectedCount(int n, QChar operation);
    int SelectedCount() const { return selectedCount_; }
    // Flips the mark of the row and counts it; false for no row or a refused write.
    bool ToggleSelection(int row);
    // All, none or invert over the current filter, one statement, then the dataset refreshed.
    // Throws SqlError.
    void ChangeMarks(MarkChange change);
    // The same change row by row over the rows the grid has selected, counting each; stops at
    // a refused write (false).
    bool ChangeRowMarks(const QList<int> &rows, MarkChange change);

    // Called whenever the counter changes.
    std::function<void(int count)> SelectedCountChanged;

private:
    TCommon &common_;
    ContactListModel &contacts_;
    int selectedCount_ = 0;
};
