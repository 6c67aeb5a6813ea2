/*
 * Edits the user's mail sending settings and manages the list of mailboxes. The constructor builds
 * the window and then loads both from the database through settings_. Changes to mailboxes are
 * written at once and the list is read again, while the sender, limits and blind copy box are
 * written when the window closes. Database steps run through Guarded, which turns an SqlError into
 * a message and a false result.
 */
#include "email/EMailSetFrm.h"

#include "core/CommonSqlError.h"
#include "core/DigitKeyEventFilter.h"
#include "core/MessageBoxes.h"
#include "email/EMailBoxSetFrm.h"
#include "email/MailSettingsRules.h"
#include "email/MailTexts.h"
#include "email/MailboxListModel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Six characters still admit 999999, far above the 6000 named in the hint, so the range needs its
// own check when a field is left.
constexpr int kNumberFieldLength = 6;
constexpr int kEnabledColumnWidth = 55;

} // namespace

TEMailSetFrm::TEMailSetFrm(QWidget *owner, TCommon &common)
    : QDialog(owner), Edit1(new QLineEdit(this)), Edit2(new QLineEdit(this)), Edit3(new QLineEdit(QStringLiteral("0"), this)),
      CheckBox1(new QCheckBox(QStringLiteral("以暗送方式发送"), this)), DBGridEh1(new QTableView(this)),
      Button1(new QPushButton(QStringLiteral("增加邮箱"), this)), Button2(new QPushButton(QStringLiteral("删除邮箱"), this)),
      Button3(new QPushButton(QStringLiteral("修改邮箱"), this)), Button4(new QPushButton(QStringLiteral("关闭(&O)"), this)),
      settings_(common)
{
    setWindowTitle(QStringLiteral("邮箱设置"));
    // The model hands over a mailbox id and the wanted state, and learns from the result whether
    // the change was stored.
    mailboxes_ = new MailboxListModel(
        [this](qint64 id, bool enabled) { return Guarded(MailTexts::SaveFailed, [&] { settings_.SetEnabled(id, enabled); }); },
        this);
    Edit2->setMaxLength(kNumberFieldLength);
    Edit3->setMaxLength(kNumberFieldLength);
    DigitKeyEventFilter::InstallOn(Edit2);
    DigitKeyEventFilter::InstallOn(Edit3);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("发件人："), Edit1);
    form->addRow(QStringLiteral("每个邮箱每次最大发送邮件数量："), Edit2);
    auto *intervalRow = new QHBoxLayout;
    auto *hint = new QLabel(QStringLiteral("（0－6000）0为不间隔"), this);
    hint->setStyleSheet(QStringLiteral("color: gray"));
    intervalRow->addWidget(Edit3);
    intervalRow->addWidget(hint);
    form->addRow(QStringLiteral("每个邮箱每次发送后自动间隔几秒："), intervalRow);
    form->addRow(CheckBox1);

    auto *group = new QGroupBox(QStringLiteral("邮箱列表"), this);
    auto *groupLayout = new QVBoxLayout(group);
    // The model is set before the columns are sized, because the header has no sections to address
    // until then.
    DBGridEh1->setModel(mailboxes_);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->horizontalHeader()->setSectionResizeMode(MailboxListModel::AddressColumn, QHeaderView::Stretch);
    DBGridEh1->setColumnWidth(MailboxListModel::EnabledColumn, kEnabledColumnWidth);
    groupLayout->addWidget(DBGridEh1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {Button1, Button2, Button3})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(Button4);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TEMailSetFrm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TEMailSetFrm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TEMailSetFrm::Button3Click);
    // QDialog::reject ends in done, so this button saves the settings like any other way out.
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit2, &QLineEdit::editingFinished, this,
            [this] { CheckNumberField(Edit2, MailSettingsRules::IsValidSendMaxCount); });
    connect(Edit3, &QLineEdit::editingFinished, this,
            [this] { CheckNumberField(Edit3, MailSettingsRules::IsValidSendInterval); });
    // Loading comes last, as it fills the boxes and selects a row in the grid, which must have its
    // model by then.
    FormCreate();
}

template <class Step>
bool TEMailSetFrm::Guarded(const QString &prefix, Step step)
{
    // An exception leaves the step at the failing call, so the rest of the step is skipped.
    // Exceptions of other types pass through to the caller.
    try {
        step();
        return true;
    } catch (const SqlError &error) {
        ShowError(this, prefix + error.Text());
        return false;
    }
}

void TEMailSetFrm::FormCreate()
{
    // The flag stays false when the row cannot be read, and FormClose then leaves the stored
    // settings alone instead of overwriting them with the boxes' starting values. The mailboxes
    // are loaded either way.
    settingsLoaded_ = Guarded(MailTexts::QueryFailed, [this] {
        const MailSettingsRow row = settings_.LoadOrCreate();
        CheckBox1->setChecked(row.bccSend);
        Edit1->setText(row.sender);
        Edit2->setText(QString::number(row.sendMaxCount));
        Edit3->setText(QString::number(row.sendInterval));
    });
    LoadMailboxes();
}

void TEMailSetFrm::LoadMailboxes()
{
    // If the query fails, SetRows is not reached and the grid keeps the rows it had.
    Guarded(MailTexts::QueryFailed, [this] { mailboxes_->SetRows(settings_.Mailboxes()); });
    // A current row gives the delete and edit buttons something to act on; without one they do
    // nothing.
    if (mailboxes_->rowCount() > 0 && CurrentRow() < 0)
        DBGridEh1->selectRow(0);
}

int TEMailSetFrm::CurrentRow() const
{
    const QModelIndex current = DBGridEh1->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TEMailSetFrm::CheckNumberField(QLineEdit *edit, bool (*isValid)(const QString &))
{
    // The message box and setFocus both move the focus, which can fire editingFinished again for
    // this field or the other one. The shared flag keeps that from opening a second message.
    if (checking_ || isValid(edit->text()))
        return;
    checking_ = true;
    ShowMessage(this, MailSettingsRules::InvalidNumberText);
    edit->setFocus();
    checking_ = false;
}

void TEMailSetFrm::FormClose()
{
    // Without a row read there is nothing the boxes could write back.
    if (!settingsLoaded_)
        return;
    MailSettingsRow row;
    row.sender = Edit1->text();
    // A refused text stays in its box and does not stop the window from closing, so these
    // functions may be given text that failed the check.
    row.sendMaxCount = MailSettingsRules::SendMaxCountFromText(Edit2->text());
    row.sendInterval = MailSettingsRules::SendIntervalFromText(Edit3->text());
    row.bccSend = CheckBox1->isChecked();
    Guarded(MailTexts::SaveFailed, [&] { settings_.Save(row); });
}

void TEMailSetFrm::done(int result)
{
    // Buttons, Escape and the title bar's close button all come through here. The save runs before
    // the dialog ends, so its error message still has a visible window; a failed save does not
    // keep the window open.
    FormClose();
    QDialog::done(result);
}

void TEMailSetFrm::Button1Click()
{
    TEMailBoxSetFrm dialog(this);
    MailSettingsRules::MailboxDialogFields fields = MailSettingsRules::NewMailboxFields();
    dialog.SetFields(fields);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A fresh row is enough, since the dialog's fields supply the new mailbox's values. Cancelling
    // returns earlier and leaves the database untouched.
    MailboxRow row;
    MailSettingsRules::StoreMailbox(dialog.Fields(), row);
    if (Guarded(MailTexts::SaveFailed, [&] { settings_.AddMailbox(row); }))
        LoadMailboxes();
}

void TEMailSetFrm::Button2Click()
{
    const int current = CurrentRow();
    if (current < 0)
        return;
    if (!AskToConfirm(this, QStringLiteral("是否确定要删除该邮箱？")))
        return;
    // The grid shows the model directly, with no sorting layer between, so its row number is also
    // the position in Rows().
    const qint64 id = mailboxes_->Rows()[current].id;
    if (Guarded(MailTexts::SaveFailed, [&] { settings_.DeleteMailbox(id); }))
        LoadMailboxes();
}

void TEMailSetFrm::Button3Click()
{
    const int current = CurrentRow();
    if (current < 0)
        return;
    // This is a copy, so the grid's row stays as it was if the dialog is cancelled or the update
    // fails. It also carries over what the dialog has no box for, such as the id.
    MailboxRow row = mailboxes_->Rows()[current];
    TEMailBoxSetFrm dialog(this);
    dialog.SetFields(MailSettingsRules::FieldsOf(row));
    if (dialog.exec() != QDialog::Accepted)
        return;
    MailSettingsRules::StoreMailbox(dialog.Fields(), row);
    if (Guarded(MailTexts::SaveFailed, [&] { settings_.UpdateMailbox(row); })) {
        LoadMailboxes();
        // Reading the list again may lose the current row, and LoadMailboxes would then choose the
        // first; this returns to the edited one.
        DBGridEh1->selectRow(current);
    }
}

void ShowMailSettingsWindow(QWidget *owner, TCommon &common)
{
    TEMailSetFrm window(owner, common);
    // The call blocks until the window is closed, and by then done has tried to save the settings.
    window.exec();
}
