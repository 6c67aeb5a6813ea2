#include "contacts/ContactListState.h"

#include "core/Common.h"

#include <QSqlQuery>

ContactListState::ContactListState(TCommon &common, ContactListModel &contacts)
    : common_(common)
    , contacts_(contacts)
{
}

QString ContactListState::BuildContactFilter() const
{
    return ::BuildContactFilter(common_.IsAdmin, common_.AddrBookUsers, GroupCondition, ExtraCondition);
}

QString ContactListState::LoadContacts()
{
    int marked = 0;
    try {
        const QString filter = BuildContactFilter();
        // A search tests every row of the view: it is counted from where its first page stopped.
        contacts_.Open(common_, filter,
                       ExtraCondition.isEmpty() ? ContactListModel::Counting::Alone
                                                : ContactListModel::Counting::AfterFirstPage);
        // Marks a run left behind (a program killed before its exit cleared them) are shown, so
        // they are counted: the commands on the ticked contacts go by the counter.
        QSqlQuery count = common_.ExecSql(MarkedCountSql(filter));
        marked = count.next() ? count.value(0).toInt() : 0;
    } catch (const SqlError &error) {
        ExtraCondition.clear();
        contacts_.Close();
        return error.Text();
    }
    UpdateSelectedCount(marked, QLatin1Char('='));
    return QString();
}

void ContactListState::ClearSelection()
{
    // With nothing marked anywhere, the usual case, the write (and the shared database's write
    // lock) is spared.
    QSqlQuery marked = common_.ExecSql(AnyContactMarkedSql());
    if (!marked.next() || marked.value(0).toInt() != 0)
        common_.ExecSql(ClearSelectionSql(BuildContactFilter()));
    UpdateSelectedCount(0, QLatin1Char('='));
}

void ContactListState::UpdateSelectedCount(int n, QChar operation)
{
    if (operation == QLatin1Char('+'))
        selectedCount_ += n;
    else if (operation == QLatin1Char('-'))
        selectedCount_ -= n;
    else
        selectedCount_ = n;
    if (SelectedCountChanged)
        SelectedCountChanged(selectedCount_);
}

bool ContactListState::ToggleSelection(int row)
{
    if (contacts_.RecordCount() == 0)
        return false;
    const int mark = contacts_.ToggleMark(row);
    if (mark < 0)
        return false;
    UpdateSelectedCount(1, mark == 1 ? QLatin1Char('+') : QLatin1Char('-'));
    return true;
}

void ContactListState::ChangeMarks(MarkChange change)
{
    common_.ExecSql(MarkContactsSql(common_.Dialect(), change, BuildContactFilter()));
    contacts_.Refresh();
    UpdateSelectedCount(MarkedCountAfter(change, contacts_.RecordCount(), selectedCount_), QLatin1Char('='));
}

bool ContactListState::ChangeRowMarks(const QList<int> &rows, MarkChange change)
{
    for (const int row : rows) {
        const bool marked = contacts_.Value(row, QStringLiteral("选择")).toInt() == 1;
        const bool mark = change == MarkChange::All || (change == MarkChange::Invert && !marked);
        if (mark == marked)
            continue;
        if (!contacts_.SetValue(row, QStringLiteral("选择"), mark ? 1 : 0))
            return false;
        UpdateSelectedCount(1, mark ? QLatin1Char('+') : QLatin1Char('-'));
    }
    return true;
}
