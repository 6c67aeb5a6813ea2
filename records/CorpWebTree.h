#pragma once
// The "企业频道" group of the navigation bar: the channel tree with its tool bar (every channel of
// every user), and below it the channel links (the user's own and the shared channels) led by
// "Halvorn互动". Both are read again after every change made here or in the channel manager.
// A click asks the host for the channel browser through BrowserRequested.

#include "records/ChannelStore.h"

#include <QWidget>

#include <functional>

class QAction;
class QDialog;
class QListWidget;
class QListWidgetItem;
class QToolBar;
class QTreeWidget;

class TCorpWebTree : public QWidget
{
    Q_OBJECT
public:
    explicit TCorpWebTree(TCommon &common, QWidget *parent = nullptr);

    // Reads the tree and the links again, keeping the channel of the id selected.
    void Load(int selectId = -1);
    const QList<ChannelRow> &TreeRows() const { return treeRows_; }
    // The links' addresses in their order, after "Halvorn互动".
    QStringList ChannelUrls() const;
    bool SelectChannel(int id);

    void dxDBTreeView4Click();
    void ChannelLinkClick(QListWidgetItem *item);
    void ToolButton10Click(); // 增加频道
    void ToolButton11Click(); // 删除频道
    void ToolButton12Click(); // 修改频道
    // 企业频道管理: the manager, then the channels read again.
    void ManageChannels();

    QToolBar *ToolBar4 = nullptr;
    QAction *ToolButton10 = nullptr;
    QAction *ToolButton11 = nullptr;
    QAction *ToolButton12 = nullptr;
    QAction *N18 = nullptr; // the context menu's 企业频道管理
    QTreeWidget *dxDBTreeView4 = nullptr;
    QListWidget *ChannelLinks = nullptr;

    static const QString InteractiveLink; // "Halvorn互动"

signals:
    // The browser with this home address; an empty address only shows it.
    void BrowserRequested(const QString &homeAddress);

protected:
    virtual void Inform(const QString &text);
    virtual bool Confirm(const QString &question);
    // Runs a dialog modally; tests fill it in instead. True for OK.
    virtual bool RunDialog(QDialog &dialog);

private:
    ChannelUser User() const;
    const ChannelRow *Find(int id) const;
    // Tells the problem of a store call; true when there was none.
    bool Reported(const std::function<QString()> &change, const QString &failure);

    TCommon &common_;
    QList<ChannelRow> treeRows_;
};
