#pragma once
// "企业频道设置": a channel's name, address and parent channel. The caller saves the row.

#include "records/ChannelStore.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

class TCorpWebEdit : public QDialog
{
    Q_OBJECT
public:
    // parents: the channels offered as parent; the row's parent is chosen at the start (the top
    // level when it is 0 or not offered).
    TCorpWebEdit(const QList<ChannelRow> &parents, const ChannelRow &row, QWidget *parent = nullptr);

    // The row as edited.
    ChannelRow Row() const;

    // 确定: refuses an address that is no web address, else closes with OK.
    void Button1Click();

    QLineEdit *DBEdit1;
    QPlainTextEdit *DBMemo1;
    QTreeWidget *dxLookupTreeView1;

protected:
    virtual void Inform(const QString &text);

private:
    ChannelRow row_;
};
