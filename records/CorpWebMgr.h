#pragma once
// "企业频道管理": the user's own and the shared channels as a list; the current channel's name
// and address are edited below it and saved when the user moves to another channel or closes.
// A channel the user may not change (shared, for anyone but the administrator) is shown read-only.

#include "records/ChannelStore.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TCorpWebMgr : public QDialog
{
    Q_OBJECT
public:
    explicit TCorpWebMgr(TCommon &common, QWidget *parent = nullptr);

    // Reads the channels again and makes the channel of the id current (the first when gone).
    void Load(int currentId = 0);
    const QList<ChannelRow> &Rows() const { return rows_; }
    // The current channel's 编号; 0 when the list is empty.
    int CurrentId() const;

    void Button1Click(); // 增加
    void Button2Click(); // 删除
    void Button3Click(); // 关闭
    void done(int result) override;

    QTableView *DBGridEh1;
    QLineEdit *DBEdit1;
    QPlainTextEdit *DBMemo1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;

protected:
    virtual void Inform(const QString &text);
    virtual bool Confirm(const QString &question);

private:
    ChannelUser User() const;
    void ShowCurrent();
    void CurrentRowChanged(int row, int previousRow);
    // Saves the edits of the row; false (with the reason told) when they could not be saved.
    bool Post(int row);

    TCommon &common_;
    QList<ChannelRow> rows_;
    QStandardItemModel *model_;
    bool edited_ = false;
    bool showing_ = false;
};
