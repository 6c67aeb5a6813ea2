// TAddrBookForm: the contact editor opened on a row or on a new contact, and the change log of
// edits typed into the grid.

#include "contacts/AddrBookForm.h"

#include "contacts/LinkManForm.h"
#include "contacts/LinkManRecord.h"
#include "core/Common.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>

namespace {

// Finds the editor by its object name among the visible top-level windows. LogInlineEdit passes
// the answer to LogsInlineEdit, which decides whether an edit is logged.
bool ContactEditorOpen()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("LinkManForm") && window->isVisible())
            return true;
    }
    return false;
}

} // namespace

void TAddrBookForm::ShowContactEditor(int row)
{
    if (row < 0 || row >= contacts_.RecordCount()) {
        Inform(QStringLiteral("当前记录为空，无法操作"));
        return;
    }
    try {
        // The record is made from the contact's key, not from the values in the grid row.
        LinkManRecord record = LinkManRecord::ForContact(*Common, contacts_.KeyAt(row));
        RunContactEditor(record, row);
    } catch (const SqlError &error) {
        InformQueryFailed(error.Text());
    }
}

// Runs the editor for existing and new contacts alike. Cancelling leaves the list untouched; after
// saving, the list is read again.
void TAddrBookForm::RunContactEditor(LinkManRecord &record, int rowBefore)
{
    TLinkManForm editor(this, *Common, record);
    if (editor.exec() != QDialog::Accepted)
        return;
    if (contacts_.IsOpen()) {
        try {
            contacts_.Refresh();
        } catch (const SqlError &error) {
            Label2->setText(QStringLiteral("0条"));
            InformQueryFailed(error.Text());
            return;
        }
    } else {
        LoadContacts();
        if (!contacts_.IsOpen())
            return;
    }
    // Saving can move the contact to another row or out of the current filter, so it is looked up
    // by key. If it is not found, the row from before is shown.
    const int row = contacts_.RowOfKey(record.Id());
    ShowRow(row >= 0 ? row : rowBefore);
    // The detail panel shows what was stored.
    ShowDetail(contacts_.CurrentRow());
}

void TAddrBookForm::Button1Click()
{
    try {
        LinkManRecord record = LinkManRecord::NewContact(*Common);
        record.SetValue(QStringLiteral("选择"), 0);
        // A picker takes the group chosen in the shared window, if there is one. Without a group
        // above 0 the field is left unset.
        const int groupId = pickerMode_ && AddrBookForm ? AddrBookForm->groupId_ : groupId_;
        if (groupId > 0)
            record.SetValue(QStringLiteral("分组编号"), groupId);
        RunContactEditor(record, DBGridEh1->currentIndex().row());
    } catch (const SqlError &error) {
        InformQueryFailed(error.Text());
    }
}

void TAddrBookForm::LogInlineEdit(int row, const QString &field, const QVariant &after)
{
    if (!LogsInlineEdit(field, ContactEditorOpen()))
        return;
    // When the name itself was edited, the log entry takes the new value; otherwise the name is
    // read from the row.
    const QString name =
        field == QStringLiteral("姓名") ? after.toString() : contacts_.Value(row, QStringLiteral("姓名")).toString();
    Common->LogContactOperation(name, contacts_.KeyAt(row), 1);
}
