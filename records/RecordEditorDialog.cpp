/*
 * Carries an editor from loading to storing: LoadRecord fills record_ and keeps a copy in stored_,
 * the user's changes go into record_, and the derived Store writes them. File changes are held
 * meanwhile and dropped by reject. LoadRecord and ShowCustomer catch query errors and report them
 * through Inform. AddFilesPage must have run before the dialog can be cancelled, because reject
 * uses FilesView.
 */
#include "records/RecordEditorDialog.h"

#include "core/AttachedFilesView.h"
#include "core/Common.h"
#include "core/DialogButtonRow.h"
#include "core/MessageBoxes.h"
#include "core/WindowOpeners.h"
#include "records/CustomerPick.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

TRecordEditorDialog::TRecordEditorDialog(TCommon &common, QWidget *parent)
    : QDialog(parent), PageControl1(new QTabWidget(this)), common_(common)
{
}

void TRecordEditorDialog::Button1Click()
{
    // When storing fails the dialog stays open with everything the user typed.
    if (Store())
        accept();
}

void TRecordEditorDialog::Button2Click()
{
    reject();
}

void TRecordEditorDialog::Button4Click()
{
    const std::optional<qint64> customer = PickCustomer(common_, this, [this](const QString &text) { Inform(text); });
    // Leaving the choice without a customer keeps the one the record has.
    if (!customer)
        return;
    // Only the record in memory changes here; the database waits for Store.
    record_.insert(QStringLiteral("LinkManId"), *customer);
    ShowCustomer();
}

// Dropping the files here rather than in Button2Click also covers Esc and the window's close
// button, which end in reject too.
void TRecordEditorDialog::reject()
{
    FilesView->DropPending();
    QDialog::reject();
}

void TRecordEditorDialog::Inform(const QString &text)
{
    ShowMessage(this, text);
}

void TRecordEditorDialog::AddCustomerCard(QFormLayout &form, const QStringList &columns, const QStringList &captions)
{
    PickCustomerButton = ::AddCustomerCard(form, columns, captions, CustomerLabels);
    connect(PickCustomerButton, &QPushButton::clicked, this, &TRecordEditorDialog::Button4Click);
}

// A record without LinkManId asks for contact 0; when no contact has that number, the card stays
// blank.
void TRecordEditorDialog::ShowCustomer()
{
    try {
        ShowCustomerCard(common_, record_.value(QStringLiteral("LinkManId")).toLongLong(), CustomerLabels);
    } catch (const SqlError &error) {
        Inform(QStringLiteral("查询失败\r\n原因：") + error.Text());
    }
}

void TRecordEditorDialog::AddFilesPage(const AttachedFileTable &table)
{
    FilesView = new TAttachedFilesView(common_, table, this);
    // Held from the start, before the user can reach the page, so no file change gets ahead of the
    // record.
    FilesView->SetHeld(true);
    FilesView->SetCaption(QStringLiteral("点击鼠标右键增加附件"));
    PageControl1->addTab(FilesView, QStringLiteral("相关文件"));
}

QHBoxLayout *TRecordEditorDialog::AddButtonRow(QBoxLayout &layout)
{
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QHBoxLayout *buttons = DialogButtonRow(this, ok, QStringLiteral("确定(&O)"), cancel, QStringLiteral("取消(&C)"));
    layout.addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TRecordEditorDialog::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &TRecordEditorDialog::Button2Click);
    return buttons;
}

// When reading fails, record_, stored_ and isNew_ keep their earlier values. A record that is gone
// is no failure: the result is true with an empty record_, which the caller has to check for.
bool TRecordEditorDialog::LoadRecord(const std::function<QVariantMap()> &read)
{
    try {
        record_ = read();
    } catch (const SqlError &error) {
        Inform(QStringLiteral("查询失败\r\n原因：") + error.Text());
        return false;
    }
    stored_ = record_;
    isNew_ = false;
    return true;
}

void RegisterRecordEditor(const QString &name,
                          const std::function<std::unique_ptr<QDialog>(TCommon &, QWidget *, const QVariantMap &)> &make)
{
    // The lambda keeps its own copy of make, as it runs long after this call has returned.
    WindowOpeners::Register(name, [make](QWidget *parent, const QVariantMap &arguments) {
        // Common is looked at when the editor is opened, not when it is registered, so registering
        // may come first.
        if (!Common)
            return false;
        const std::unique_ptr<QDialog> editor = make(*Common, parent, arguments);
        // A null editor counts as not accepted. The dialog is destroyed on return, so whatever it
        // should leave behind must be stored by then.
        return editor && editor->exec() == QDialog::Accepted;
    });
}
