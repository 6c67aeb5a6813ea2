/*
 * Connects the contact dialogs to the rest of the program: RegisterContactWindows fills the window
 * factories and named openers with lambdas that build a dialog, run it modally and report whether
 * it was accepted. It has to run before any of these windows is asked for through them. The
 * pickers share RunContactPicker, which hands the result to a callback while the picker still
 * exists and then clears the marks in the shared list, AddrBookForm. That list may be absent, so
 * what works on it checks the pointer first.
 */
#include "contacts/ContactWindows.h"

#include "contacts/AddrBookForm.h"
#include "contacts/CustomFieldForm.h"
#include "contacts/FieldSetForms.h"
#include "contacts/ImportExportForms.h"
#include "contacts/LinkManForm.h"
#include "contacts/LinkManRecord.h"
#include "contacts/NumTypeMgn.h"
#include "core/Common.h"
#include "core/CommonDataSet.h"
#include "core/DataFolder.h"
#include "core/ListQuery.h"
#include "core/MainWindowRef.h"
#include "core/MessageBoxes.h"
#include "core/WindowOpeners.h"

#include <QApplication>

namespace {

// EditContact maps the dialog's result onto these two, since Qt's own code for a rejected dialog
// is 0, not ModalCancel.
constexpr int ModalOk = 1;
constexpr int ModalCancel = 2;

// Dialogs opened from a modal window belong to it, else to the main window.
QWidget *DialogOwner()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return MainWindowRef::Get();
}

// The shared list after a pick: no marks in its view, its rows read again when it is open.
void ClearSharedList()
{
    if (!AddrBookForm)
        return;
    // Noted before the marks are cleared, so that a list that was closed stays closed. The reload
    // also depends on ClearSelection succeeding.
    const bool wasOpen = AddrBookForm->ADOQuery1->IsOpen();
    if (AddrBookForm->ClearSelection() && wasOpen)
        AddrBookForm->LoadContacts();
}

} // namespace

namespace {

// The picker shown modally; after OK take reads what it needs from it. The shared list's marks
// are cleared whatever happens.
bool RunContactPicker(QWidget *owner, const std::function<void(TAddrBookForm &picker)> &take)
{
    // Declared outside the try block because the picker is destroyed at its end, before the shared
    // list is cleared and the result returned.
    bool picked = false;
    try {
        TAddrBookForm picker(owner, true);
        picked = picker.ShowModal() == ModalOk;
        // Cancel never calls take. An exception from take goes the same way as one from the
        // picker: marks cleared, then rethrown to the caller.
        if (picked)
            take(picker);
    } catch (...) {
        ClearSharedList();
        throw;
    }
    ClearSharedList();
    return picked;
}

} // namespace

bool PickContacts(QWidget *owner, const std::function<void(const QString &filter)> &take)
{
    return RunContactPicker(owner, [&take](TAddrBookForm &picker) { take(picker.PickerFilter()); });
}

bool PickCurrentContact(QWidget *owner, const std::function<void(qint64 contactId)> &take)
{
    return RunContactPicker(owner, [&take](TAddrBookForm &picker) { take(picker.CurrentContactId()); });
}

int EditContact(QWidget *owner, int contactId)
{
    // Declared before the editor, so it outlives it. SqlError is not caught here; callers of
    // EditContact have to handle it.
    LinkManRecord record = LinkManRecord::ForContact(*Common, contactId);
    TLinkManForm editor(owner, *Common, record);
    return editor.exec() == QDialog::Accepted ? ModalOk : ModalCancel;
}

void RegisterContactWindows()
{
    WindowFactories &windows = WindowOpeners::Factories();
    windows.ShowContact = [](SqlDataSet &contact) {
        // Found once, before the editor opens, so the editor and a failure message have the same
        // owner.
        QWidget *owner = DialogOwner();
        try {
            return EditContact(owner, contact.Value(QStringLiteral("编号")).toInt());
        } catch (const SqlError &error) {
            // A contact that could not be read counts as cancelled for the caller, after the
            // message.
            ShowMessage(owner, ListMessage::LoadFailed + error.Text());
            return ModalCancel;
        }
    };
    WindowOpeners::Register(WindowOpeners::Names::NumberClasses, [](QWidget *parent, const QVariantMap &) {
        // The owner is looked up when the window opens, not at registration, so a modal window
        // active at that moment is found.
        TNumTypeMgn manager(parent ? parent : DialogOwner());
        return manager.exec() == QDialog::Accepted;
    });
    windows.ShowCustomFields = [] {
        TCustomFieldForm manager(DialogOwner());
        manager.exec();
    };
    WindowOpeners::Register(WindowOpeners::Names::ContactImport, [](QWidget *parent, const QVariantMap &arguments) {
        // Any number other than VCard's selects Csv, so an unknown kind still opens a usable form.
        const auto kind = arguments.value(QStringLiteral("ImportKind")).toInt() == TImportForm::VCard ? TImportForm::VCard
                                                                                               : TImportForm::Csv;
        TImportForm form(parent ? parent : DialogOwner(), kind);
        return form.exec() == QDialog::Accepted;
    });
    WindowOpeners::Register(WindowOpeners::Names::ContactExport, [](QWidget *parent, const QVariantMap &) {
        TExportForm form(parent ? parent : DialogOwner());
        return form.exec() == QDialog::Accepted;
    });
    // Both work on the shared contact list, which the main window shows first.
    WindowOpeners::Register(WindowOpeners::Names::ExportFieldChooser, [](QWidget *parent, const QVariantMap &) {
        // Without the shared list there is no dataset or grid to hand to the form; the caller gets
        // the same false as for a cancelled dialog.
        if (!AddrBookForm)
            return false;
        TExportFieldSetFrm form(parent ? parent : DialogOwner(), *AddrBookForm->ADOQuery1, *AddrBookForm->DBGridEh1,
                                DataFolder::FilePath(QStringLiteral("save.dat")));
        return form.exec() == QDialog::Accepted;
    });
    WindowOpeners::Register(WindowOpeners::Names::FieldSettings, [](QWidget *parent, const QVariantMap &) {
        if (!AddrBookForm)
            return false;
        TFieldSetForm form(parent ? parent : DialogOwner(), *AddrBookForm->ADOQuery1, *AddrBookForm->DBGridEh1);
        return form.exec() == QDialog::Accepted;
    });
    windows.PickContacts = [](QWidget *owner, const std::function<void(const QString &filter)> &take) {
        return PickContacts(owner ? owner : DialogOwner(), take);
    };
    windows.PickCurrentContact = [](QWidget *owner, const std::function<void(qint64)> &take) {
        return PickCurrentContact(owner ? owner : DialogOwner(), take);
    };
}
