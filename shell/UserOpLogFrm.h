#pragma once
// "用户操作记录": the administrator's view of the contact change log, by user and by query,
// with delete and the contact of an entry in the contact editor.

#include "core/ListWindow.h"

#include <QPointer>

#include <functional>

class GridColumnsModel;
class TCommon;

class TUserOpLogFrm : public TListWindowBase
{
    Q_OBJECT
public:
    TUserOpLogFrm(ListSession &session, TCommon &common, QWidget *parent = nullptr);

    QAction *ViewAction; // 查看资料(&V)

    // 查看资料(&V): the entry's contact in the contact editor.
    void dxBarButton4Click();
    // 删除记录(&D): every selected entry.
    void dxBarButton1Click();
    void N14Click(); // 全选
    void N15Click(); // 全不选
    // The log key of the grid rows that are selected, with the current row.
    QStringList SelectedEntryIds() const;
    GridColumnsModel *Columns() const { return columns_; }

    // Message and question boxes; tests replace them.
    std::function<void(const QString &)> Tell;
    std::function<bool(const QString &)> Ask;

protected:
    void Inform(const QString &text) override;
    bool Confirm(const QString &question) override;

private:
    static ListWindowSettings LogSettings();

    TCommon &common_;
    GridColumnsModel *columns_ = nullptr;
};

// The window while it is open.
extern QPointer<TUserOpLogFrm> UserOpLogFrm;
