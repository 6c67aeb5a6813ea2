/*
 * Shows one owner's attached files as icons and carries out the add, delete and open commands on
 * them. Each list entry carries an id: the row's ID for a stored file, a negative number for an
 * addition still held in memory. Outside held mode a command goes to the file table at once. In
 * held mode it changes only the list, added_ and removed_, until ApplyPending writes them to the
 * table. Reading the list again drops whatever is held, so ApplyPending has to come before Reload
 * or SetOwner.
 */
#include "core/AttachedFilesView.h"

#include "core/AtomicFileWrite.h"
#include "core/Common.h"
#include "core/MessageBoxes.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int FileIdRole = Qt::UserRole;

} // namespace

TAttachedFilesView::TAttachedFilesView(TCommon &common, AttachedFileTable table, QWidget *parent)
    : QWidget(parent)
    , common_(common)
    , files_(common, std::move(table))
{
    auto *layout = new QVBoxLayout(this);
    CaptionLabel = new QLabel(QStringLiteral("点击鼠标右键增加文件"), this);
    CaptionLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(CaptionLabel);
    ListView1 = new QListWidget(this);
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setMovement(QListView::Static);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(ListView1, 1);

    menu_ = new QMenu(this);
    AddAction = menu_->addAction(QStringLiteral("增加(&A)"), this, [this] { AddFiles(ChooseFiles()); });
    DeleteAction = menu_->addAction(QStringLiteral("删除(&D)"), this, &TAttachedFilesView::DeleteSelected);
    DeleteAllAction = menu_->addAction(QStringLiteral("全部删除(&E)"), this, &TAttachedFilesView::DeleteAll);
    menu_->addSeparator();
    OpenAction = menu_->addAction(QStringLiteral("打开(&O)"), this, [this] { OpenCurrent(); });
    connect(ListView1, &QWidget::customContextMenuRequested, this, &TAttachedFilesView::ShowMenu);
    connect(ListView1, &QListWidget::itemDoubleClicked, this, [this] { OpenCurrent(); });
    UpdateCommands();
}

void TAttachedFilesView::SetOwner(const QString &ownerKey)
{
    owner_ = ownerKey;
    Reload();
}

void TAttachedFilesView::Reload()
{
    // Held changes belong to the list being replaced: kept past a change of owner, the additions
    // would be stored under the new owner.
    DropPending();
    ListView1->clear();
    UpdateCommands();
    if (owner_.isEmpty())
        return;
    try {
        const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
        for (const AttachedFile &file : files_.List(owner_)) {
            auto *item = new QListWidgetItem(icon, file.fileName, ListView1);
            item->setData(FileIdRole, file.id);
        }
    } catch (const SqlError &error) {
        Inform(QStringLiteral("查询失败\r\n原因：") + error.Text());
    }
}

void TAttachedFilesView::UpdateCommands()
{
    // The commands depend on the owner alone, not on the selection, so DeleteSelected and
    // OpenCurrent check for themselves that there is an entry to work on.
    for (QAction *action : {AddAction, DeleteAction, DeleteAllAction, OpenAction})
        action->setEnabled(!owner_.isEmpty());
}

void TAttachedFilesView::ShowMenu(const QPoint &position)
{
    // The list reports the position relative to its viewport, not to the widget itself.
    menu_->popup(ListView1->viewport()->mapToGlobal(position));
}

void TAttachedFilesView::SetCaption(const QString &caption)
{
    CaptionLabel->setText(caption);
}

void TAttachedFilesView::AddFiles(const QStringList &paths)
{
    if (owner_.isEmpty())
        return;
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString &path : paths) {
        QFile file(path);
        // False for a folder as well as for a missing path; such a path is skipped and the
        // remaining ones are still tried.
        if (!QFileInfo(path).isFile()) {
            Inform(path + QStringLiteral(" 文件不存在"));
            continue;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            // It is there, and another program may hold it: the user is told which it is.
            InformFileError(QStringLiteral("文件打开失败（可能因为文件正在使用）\r\n") + path);
            continue;
        }
        if (held_) {
            // Counts down from -1 and is not reset by DropPending or ApplyPending, so an id is not
            // used twice: after -1 and -2 the next is -3, even when -2 was deleted meanwhile.
            const qint64 id = nextHeldId_--;
            // The bytes are read now, so changing or deleting the file on disk before ApplyPending
            // does not alter what is stored.
            added_.insert(id, {QFileInfo(path).fileName(), file.readAll()});
            auto *item = new QListWidgetItem(icon, QFileInfo(path).fileName(), ListView1);
            item->setData(FileIdRole, id);
            continue;
        }
        try {
            // The icon is added only once the row is stored. A database error ends the whole run,
            // and files stored before it stay stored and listed.
            const qint64 id = files_.Add(owner_, path, file.readAll());
            auto *item = new QListWidgetItem(icon, QFileInfo(path).fileName(), ListView1);
            item->setData(FileIdRole, id);
        } catch (const SqlError &error) {
            Inform(QStringLiteral("保存失败，原因：") + error.Text());
            return;
        }
    }
}

QList<qint64> TAttachedFilesView::SelectedIds() const
{
    QList<qint64> ids;
    for (const QListWidgetItem *item : ListView1->selectedItems())
        ids << item->data(FileIdRole).toLongLong();
    return ids;
}

void TAttachedFilesView::DeleteSelected()
{
    const QList<qint64> ids = SelectedIds();
    if (owner_.isEmpty() || ids.isEmpty())
        return;
    if (held_) {
        for (qint64 id : ids) {
            // A held addition has no row yet, so forgetting its bytes is enough; a stored row is
            // noted for ApplyPending to delete.
            if (id < 0)
                added_.remove(id);
            else
                removed_ << id;
        }
        // Deleting an item also takes it out of the list widget. Reload would be wrong here, as it
        // drops the changes just noted.
        qDeleteAll(ListView1->selectedItems());
        return;
    }
    try {
        files_.Remove(ids);
    } catch (const SqlError &error) {
        Inform(QStringLiteral("删除失败，原因：") + error.Text());
    }
    // Runs after a failure too, so the list shows what the table really holds.
    Reload();
}

void TAttachedFilesView::DeleteAll()
{
    if (owner_.isEmpty())
        return;
    if (held_) {
        // Selecting everything lets DeleteSelected sort held additions from stored rows.
        ListView1->selectAll();
        DeleteSelected();
        return;
    }
    try {
        files_.RemoveAll(owner_);
    } catch (const SqlError &error) {
        Inform(QStringLiteral("删除失败，原因：") + error.Text());
    }
    Reload();
}

QString TAttachedFilesView::OpenCurrent()
{
    const QListWidgetItem *item = ListView1->currentItem();
    if (owner_.isEmpty() || !item)
        return QString();
    QByteArray data;
    const qint64 id = item->data(FileIdRole).toLongLong();
    try {
        // A held addition can be opened before it is stored, its bytes coming from memory.
        data = id < 0 ? added_.value(id).second : files_.Data(id);
    } catch (const SqlError &error) {
        Inform(QStringLiteral("查询失败\r\n原因：") + error.Text());
        return QString();
    }
    const QString path = common_.MakeTempFileName(item->text());
    // An empty text means success; the desktop is handed the path only after the whole file was
    // written.
    const QString failure = WriteFileAtomically(path, data);
    if (!failure.isEmpty()) {
        Inform(QStringLiteral("文件写入失败：") + failure);
        return QString();
    }
    OpenFile(path);
    return path;
}

void TAttachedFilesView::Inform(const QString &text)
{
    ShowMessage(this, text);
}

void TAttachedFilesView::InformFileError(const QString &text)
{
    ShowFileError(this, text);
}

QStringList TAttachedFilesView::ChooseFiles()
{
    return QFileDialog::getOpenFileNames(this, QStringLiteral("选择文件"), QString(), QStringLiteral("Any Files(*)"));
}

void TAttachedFilesView::OpenFile(const QString &path)
{
    common_.ShellOpenFile(path);
}

void TAttachedFilesView::ApplyPending(const QString &ownerKey)
{
    // Errors are not caught here, so that the caller's transaction can roll back. The held lists
    // are cleared only after the last write, so they are still complete after a failure.
    files_.Remove(removed_);
    for (auto it = added_.cbegin(); it != added_.cend(); ++it)
        files_.Add(ownerKey.isEmpty() ? owner_ : ownerKey, it->first, it->second);
    added_.clear();
    removed_.clear();
}

void TAttachedFilesView::DropPending()
{
    added_.clear();
    removed_.clear();
}
