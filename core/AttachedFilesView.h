#pragma once
// The "相关文件" tab of a record window: the record's attached files as icons, with a context
// menu to add, delete, delete all and open them (a double-click opens). Rows are stored at once.
// Opening writes the file to the program's temporary folder and hands it to the desktop through
// TCommon::ShellOpenFile, which refuses programs and scripts.

#include "core/AttachedFiles.h"

#include <QHash>
#include <QPair>
#include <QWidget>

class QAction;
class QLabel;
class QListWidget;
class QMenu;

class TAttachedFilesView : public QWidget
{
    Q_OBJECT
public:
    TAttachedFilesView(TCommon &common, AttachedFileTable table, QWidget *parent = nullptr);

    // The hint above the list ("点击鼠标右键增加文件" unless changed).
    void SetCaption(const QString &caption);

    // The record whose files are shown; empty for none (the list stays empty, the commands off).
    void SetOwner(const QString &ownerKey);
    const QString &Owner() const { return owner_; }
    // Reads the owner's files again (pending changes are dropped).
    void Reload();

    // Held mode: additions and deletions wait for ApplyPending, which the owner's editor runs
    // inside the transaction that stores the record; DropPending forgets them.
    void SetHeld(bool held) { held_ = held; }
    bool HasPending() const { return !added_.isEmpty() || !removed_.isEmpty(); }
    // Writes the held changes, additions under ownerKey when given (a record stored just now
    // under its new key), else under the owner. Throws SqlError (the caller's transaction rolls back).
    void ApplyPending(const QString &ownerKey = QString());
    void DropPending();

    // The commands; tests call them with their own paths.
    void AddFiles(const QStringList &paths);
    void DeleteSelected();
    void DeleteAll();
    // Writes the current entry's file to the temporary folder and opens it; its path, empty when
    // there was nothing to open.
    QString OpenCurrent();

    QLabel *CaptionLabel = nullptr;
    QListWidget *ListView1 = nullptr;
    QAction *AddAction = nullptr;
    QAction *DeleteAction = nullptr;
    QAction *DeleteAllAction = nullptr;
    QAction *OpenAction = nullptr;

protected:
    // Message boxes and the file dialog; tests replace them.
    virtual void Inform(const QString &text);
    // A file that is there but cannot be read: an error box captioned "文件错误".
    virtual void InformFileError(const QString &text);
    virtual QStringList ChooseFiles();
    // Hands the written file to the desktop.
    virtual void OpenFile(const QString &path);

private:
    void ShowMenu(const QPoint &position);
    void UpdateCommands();
    QList<qint64> SelectedIds() const;

    TCommon &common_;
    AttachedFiles files_;
    QString owner_;
    QMenu *menu_ = nullptr;
    bool held_ = false;
    // Held additions by a negative entry id; held deletions of stored rows.
    QHash<qint64, QPair<QString, QByteArray>> added_;
    QList<qint64> removed_;
    qint64 nextHeldId_ = -1;
};
