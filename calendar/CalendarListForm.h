#pragma once
// TCalendarListForm "备忘管理": the memo list, coloured by whether a memo has run out or not yet
// begun, with new, edit, delete, name search and transfer; delete and transfer touch only the
// user's own memos unless he is the administrator.

#include "core/ListWindow.h"

#include <QPointer>

class TCommon;

class TCalendarListForm : public TListWindowBase
{
    Q_OBJECT
public:
    TCalendarListForm(ListSession &session, TCommon &common, QWidget *parent = nullptr);

    void NewClick();
    void EditClick();
    void DeleteMemosClick();
    void SearchByNameClick();
    void TransferClick();
    // The memo group tree's condition ("" for all groups); the list has no date filter, so its
    // slot carries it.
    void SetGroupCondition(const QString &condition) { Filters().date = condition; }

protected:
    // The name asked by 按姓名查询.
    virtual QString AskName();

private:
    // Runs a statement of the list; reports a failure.
    bool RunStatement(const QString &sql, const QVariantList &values);

    TCommon &common_;
};

extern QPointer<TCalendarListForm> CalendarListForm;
