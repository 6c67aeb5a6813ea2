/*
 * Runs the address book import and export dialogs: the user picks a group in a tree, then a file,
 * and the work runs on the calling thread behind a progress window. The worker reports each record
 * through a callback, which redraws the window, lets its events through and answers whether to go
 * on. Results come back as outcome values that are turned into one closing message, with errors
 * ranking above cancellation. An import also reloads the address book list when it has run. The
 * file and column questions are replaceable function members, so a run needs no real dialog.
 */
#include "contacts/ImportExportForms.h"

#include "contacts/AddrBookForm.h"
#include "contacts/ContactCsvExport.h"
#include "contacts/ContactGroups.h"
#include "contacts/ContactImport.h"
#include "contacts/GroupTree.h"
#include "contacts/VCardReader.h"
#include "core/Common.h"
#include "core/Gbk.h"
#include "core/ListQuery.h"
#include "core/MainWindowRef.h"
#include "core/MessageBoxes.h"
#include "core/ProgressForm.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Every step repaints the window; the bar is set only every so many records.
constexpr int ProgressStep = 50;

// Adds a group and, depth first, its sub-groups. Each item carries the group id under UserRole and
// the id list of its whole subtree under UserRole + 1, which the picker reads back from the
// current item. A null parent makes a top-level item.
void AddGroupItems(QTreeWidgetItem *parent, QTreeWidget *tree, const ContactGroupList &groups, int id)
{
    const ContactGroupRow *row = groups.Find(id);
    // An id without a row is skipped together with everything below it.
    if (!row)
        return;
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, row->caption);
    item->setData(0, Qt::UserRole, id);
    item->setData(0, Qt::UserRole + 1, groups.SubtreeIds(id));
    for (const int child : groups.ChildrenOf(id))
        AddGroupItems(item, tree, groups, child);
}

// The leading stretch pushes the buttons to the right edge, in the order of the list.
QHBoxLayout *ButtonRow(QVBoxLayout *layout, const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    layout->addLayout(row);
    return row;
}

// The main window's group tree, whose "增加分组" the import's "创建新组" runs.
TContactGroupTree *MainGroupTree()
{
    // Null when there is no main window or it holds no group tree; callers must check.
    QWidget *main = MainWindowRef::Get();
    return main ? main->findChild<TContactGroupTree *>() : nullptr;
}

// Column names for a message: the first few of a long list, then the count.
QString HeaderListText(const QStringList &headers)
{
    constexpr int NamedHeaders = 30;
    if (headers.size() <= NamedHeaders)
        return headers.join(QStringLiteral("、"));
    // The number is the total, not the rest: 35 headers give the first 30 names followed by 等35列.
    return headers.mid(0, NamedHeaders).join(QStringLiteral("、")) + QStringLiteral("等%1列").arg(headers.size());
}

// The vCard values left out, named after the outcome: the first few of a long list, then the count.
QString UnreadableText(const QStringList &unreadable)
{
    constexpr int NamedValues = 20;
    // An empty list gives empty text, so callers can append the result without a check.
    if (unreadable.isEmpty())
        return QString();
    QString text = QStringLiteral("\r\n以下内容无法读取，未导入：\r\n") + unreadable.mid(0, NamedValues).join(QStringLiteral("\r\n"));
    // With 25 values, 20 are listed and the closing line says 等共25项.
    if (unreadable.size() > NamedValues)
        text += QStringLiteral("\r\n等共%1项").arg(unreadable.size());
    return text;
}

// An error wins over a cancellation, and the success text is used only when there was neither.
QString ImportOutcomeText(const ContactImportOutcome &outcome, const QString &done)
{
    if (!outcome.error.isEmpty())
        return QStringLiteral("导入失败\r\n原因:") + outcome.error;
    return outcome.cancelled ? QStringLiteral("导入被中断") : done;
}

} // namespace

bool ShowProgress(TProgressForm &progress, const QString &text, int position, int total)
{
    // With 120 records the window is refreshed at 1, 51, 101 and 120. The second test makes sure
    // the bar reaches its end when the total does not fall on such a step.
    if (position % ProgressStep == 1 || position == total) {
        progress.ProgressBar1->setMaximum(total);
        progress.ProgressBar1->setValue(position);
        progress.Label1->setText(text + QString::number(position) + QLatin1Char('/') + QString::number(total));
        // The work blocks the event loop, so this is where a click on cancel gets delivered during
        // a run. A cancellation can therefore take up to 50 records to be noticed.
        QCoreApplication::processEvents();
    }
    return !progress.Cancelled;
}

// The tree stays empty until Fill() is called; the owning dialog does that at the end of its
// constructor.
ContactGroupPicker::ContactGroupPicker(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Tree = new QTreeWidget(this);
    Tree->setHeaderHidden(true);
    Tree->setMinimumHeight(220);
    layout->addWidget(Tree);
}

// The tree is cleared before loading, so after an error it is empty, GroupId() gives 0 and neither
// dialog can start a run.
QString ContactGroupPicker::Fill()
{
    Tree->clear();
    try {
        // The statement takes the current user, the administrator flag and the visible-user list,
        // so the picker can offer a different tree to each user.
        const ContactGroupList groups = LoadContactGroups(
            *Common, ContactGroupTreeSql(Common->Dialect(), Common->IsAdmin, Common->CurrentUserId, Common->AddrBookUsers));
        // Groups with parent 0 are the top of the tree. That makes 0 free to mean "no group" in
        // GroupId().
        for (const int id : groups.ChildrenOf(0))
            AddGroupItems(nullptr, Tree, groups, id);
    } catch (const SqlError &error) {
        return error.Text();
    }
    Tree->expandAll();
    if (Tree->topLevelItemCount() > 0)
        Tree->setCurrentItem(Tree->topLevelItem(0));
    return QString();
}

int ContactGroupPicker::GroupId() const
{
    const QTreeWidgetItem *item = Tree->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// Empty text has two meanings, the root and no selection, so a caller must rule out the second
// with GroupId() first, as the export button does.
QString ContactGroupPicker::GroupIds() const
{
    const QTreeWidgetItem *item = Tree->currentItem();
    return item ? item->data(0, Qt::UserRole + 1).toString() : QString();
}

TImportForm::TImportForm(QWidget *owner, Kind kind) : QDialog(owner), kind_(kind)
{
    setObjectName(QStringLiteral("ImportForm"));
    setWindowTitle(kind == VCard ? QStringLiteral("地址簿导入:导入vCard联系人") : QStringLiteral("地址簿导入:从CSV文件"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("请选择导入的联系人将归属于哪个分组"), this);
    layout->addWidget(Label1);
    dxTreeViewEdit1 = new ContactGroupPicker(this);
    layout->addWidget(dxTreeViewEdit1);
    Button1 = new QPushButton(QStringLiteral("创建新组(&C)"), this);
    Button2 = new QPushButton(QStringLiteral("开始导入(&S)"), this);
    Button3 = new QPushButton(QStringLiteral("取消(C)"), this);
    Button2->setDefault(true);
    ButtonRow(layout, {Button1, Button2, Button3});
    connect(Button1, &QPushButton::clicked, this, &TImportForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TImportForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    // Creating a group is the main window tree's job, so without that tree the button would have
    // nothing to run.
    Button1->setVisible(MainGroupTree() != nullptr);
    // The file filter follows the kind of import; an empty path means the user cancelled.
    ChooseFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("地址簿导入"), QString(),
                                            kind_ == VCard ? QStringLiteral("vCard Files(*.vcf)") : QStringLiteral("CSV Files(*.csv *.CSV)"));
    };
    AskNewColumns = [this](const QStringList &headers) {
        return AskToConfirm(this, QStringLiteral("文件中的以下%1列不是联系人字段：\r\n").arg(headers.size())
                                      + HeaderListText(headers)
                                      + QStringLiteral("\r\n是否增加为%1个自定义字段并导入这些列？（选“否”则跳过这些列）")
                                            .arg(headers.size()));
    };
    // A failed load is reported but the dialog still opens, with an empty tree and a start button
    // that does nothing.
    if (const QString error = dxTreeViewEdit1->Fill(); !error.isEmpty())
        ShowMessage(this, ListMessage::LoadFailed + error);
}

// The tree's AddContactGroup() does the work, and a result of 0 leaves the picker as it is.
// Otherwise the groups are read again, which moves the selection back to the first one.
void TImportForm::Button1Click()
{
    if (TContactGroupTree *tree = MainGroupTree(); tree && tree->AddContactGroup() != 0)
        dxTreeViewEdit1->Fill();
}

void TImportForm::Button2Click()
{
    if (dxTreeViewEdit1->GroupId() == 0)
        return;
    const QString path = ChooseFile();
    // No file chosen: the dialog stays open.
    if (path.isEmpty())
        return;
    ImportFile(path);
    // The dialog closes however the import went; ImportFile() has already shown the outcome.
    accept();
}

// Runs in a fixed order: read the file, settle the unknown columns (CSV only), write the rows,
// reload the contact list, show the outcome. The returns for an unreadable or empty file come
// before the writing, so they skip the reload as well.
void TImportForm::ImportFile(const QString &path)
{
    const int groupId = dxTreeViewEdit1->GroupId();
    ContactImport import(*Common);
    QString outcomeText;
    TProgressForm progress(this, true, true);
    progress.setWindowTitle(QStringLiteral("导入进度"));
    progress.Label1->setText(QStringLiteral("正在进行导入准备工作"));
    progress.show();
    // Lets the progress window paint before the file is read, which blocks the event loop.
    QCoreApplication::processEvents();
    // The returned false is how a cancellation reaches the import; the outcome then reports it as
    // cancelled.
    const auto step = [&progress](int position, int total) {
        return ShowProgress(progress, QStringLiteral("数据导入中..."), position, total);
    };
    try {
        if (kind_ == VCard) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                progress.hide();
                ShowMessage(this, path + QStringLiteral("文件打开失败"));
                return;
            }
            const VCardReading reading = ReadVCards(file.readAll());
            // A file with only unreadable values or refused numbers goes on with no rows, so that
            // the closing message can name what was left out.
            if (reading.rows.isEmpty() && reading.unreadable.isEmpty() && reading.refusedNumbers.isEmpty()) {
                progress.hide();
                ShowMessage(this, path + QStringLiteral("中没有可导入的vCard联系人"));
                return;
            }
            ContactImportOutcome outcome = import.WriteRows(reading.rows, groupId, Common->CurrentUserId, step);
            // Numbers refused while reading are put ahead of those refused while writing. This
            // must happen before ImportNotesText() gets the outcome, or the first group would be
            // lost from the message.
            outcome.refusedNumbers = reading.refusedNumbers + outcome.refusedNumbers;
            outcomeText = ImportOutcomeText(outcome, QStringLiteral("vCard联系人导入成功")) + ImportNotesText(outcome)
                + UnreadableText(reading.unreadable);
        } else {
            if (!import.ReadCsvFile(path)) {
                progress.hide();
                ShowMessage(this, path + QStringLiteral("文件打开失败"));
                return;
            }
            QStringList skipped = import.UnknownHeaders();
            // Only an administrator is asked about new columns; for other users the unknown ones
            // are skipped and named in the closing message.
            if (!skipped.isEmpty() && Common->IsAdmin) {
                // The progress window stays above every window: it steps aside while the user
                // reads and answers, or it would cover the buttons.
                progress.hide();
                // A refusal means no columns can be added now: the user is told, the question is
                // dropped and the import goes on without them.
                if (const QString refusal = import.NewColumnsRefusal(); !refusal.isEmpty()) {
                    ShowMessage(this, refusal + QStringLiteral("，这些列将不导入"));
                } else if (AskNewColumns(skipped)) {
                    const QStringList refusals = import.AddUnknownColumns();
                    // Read again because the added columns are now known. If two of five could not
                    // be added, only those two are reported as skipped at the end.
                    skipped = import.UnknownHeaders();
                    for (const QString &refusal : refusals)
                        ShowMessage(this, refusal);
                }
                progress.show();
            }
            progress.Label1->setText(QStringLiteral("开始导入..."));
            const ContactImportOutcome outcome = import.WriteCsv(groupId, step);
            outcomeText = ImportOutcomeText(outcome, QStringLiteral("导入完成")) + ImportNotesText(outcome);
            if (!skipped.isEmpty())
                outcomeText += QStringLiteral("\r\n以下列不是联系人字段，未导入：") + HeaderListText(skipped);
        }
    } catch (const SqlError &error) {
        // Replaces the outcome text, since a database error can break off the run before an
        // outcome exists.
        outcomeText = QStringLiteral("导入失败\r\n原因:") + error.Text();
    }
    progress.hide();
    // Also done after a failed or cancelled import, so the list shows what the database holds now.
    // The form may not exist, hence the check.
    if (AddrBookForm) {
        AddrBookForm->ClearSelection();
        AddrBookForm->LoadContacts();
    }
    ShowMessage(this, outcomeText);
}

TExportForm::TExportForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ExportForm"));
    setWindowTitle(QStringLiteral("地址簿导出"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("请选择要导出的组"), this);
    layout->addWidget(Label1);
    dxTreeViewEdit1 = new ContactGroupPicker(this);
    layout->addWidget(dxTreeViewEdit1);
    Button2 = new QPushButton(QStringLiteral("开始导出(&S)"), this);
    Button3 = new QPushButton(QStringLiteral("取消(C)"), this);
    Button2->setDefault(true);
    ButtonRow(layout, {Button2, Button3});
    connect(Button2, &QPushButton::clicked, this, &TExportForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    ChooseFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("地址簿导出"), QString(), QStringLiteral("CSV Files(*.CSV)"));
    };
    if (const QString error = dxTreeViewEdit1->Fill(); !error.isEmpty())
        ShowMessage(this, ListMessage::LoadFailed + error);
}

// Unlike the import, a missing selection is announced here. The check also keeps "nothing
// selected" from being taken for the root, as GroupIds() is empty for both.
void TExportForm::Button2Click()
{
    if (dxTreeViewEdit1->GroupId() == 0) {
        ShowMessage(this, QStringLiteral("请先勾选要导出的组"));
        return;
    }
    const QString path = ChooseFile();
    if (path.isEmpty())
        return;
    ExportToCsv(path);
    accept();
}

// Needs a selected group, which the button handler checks beforehand; a direct caller has to do
// the same.
void TExportForm::ExportToCsv(const QString &path)
{
    if (path.isEmpty())
        return;
    TProgressForm progress(this, true, true);
    progress.setWindowTitle(QStringLiteral("导出进度"));
    progress.Label1->setText(QStringLiteral("正在进行导出准备工作"));
    progress.show();
    QCoreApplication::processEvents();
    // The path and the subtree ids go to the exporter, whose failures are read from outcome.error.
    const ContactExportOutcome outcome =
        ExportContactsCsv(*Common, path, dxTreeViewEdit1->GroupIds(), [&progress](int position, int total) {
            return ShowProgress(progress, QStringLiteral("数据导出中..."), position, total);
        });
    // Hidden before the message appears, because the progress window stays on top and would cover
    // it.
    progress.hide();
    if (!outcome.error.isEmpty())
        ShowMessage(this, QStringLiteral("数据导出出错\r\n原因:") + outcome.error);
    else
        ShowMessage(this, outcome.cancelled ? QStringLiteral("导出被中断") : QStringLiteral("地址簿导出完成"));
}
