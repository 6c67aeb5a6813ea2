#pragma once
// The base of the fax, voice and MMS logs and the pending-MMS box: one view of a log table (sent
// or pending rows), the recipients of the current message below it, searches of messages and of
// recipients, delete, the copy of a message's numbers into a new contact group, the
// administrator's user choice and the stored height of the numbers panel. Built on the list
// windows' base; a log adds its resend and what it shows beside the numbers.

#include "core/CommonDataSet.h"
#include "core/FeatureWindowRoles.h"
#include "core/ListWindow.h"
#include "media-messages/MessageLogQueries.h"
#include "messaging/GridColumns.h"

#include <QSqlRecord>

class QGroupBox;
class QLabel;
class QSplitter;
class TCommon;
class TTopFrame;

struct MessageLogSettings
{
    QString objectName;       // the query form keeps its schemes under it
    QString caption;          // "传真"
    QString sentTitle;        // "已发送传真"
    QString pendingTitle;     // "待发送传真"
    MessageLogTables tables;
    QString listCaption;      // "传真发送列表"
    QString numbersCaption;   // "传真号码列表"
    QList<GridColumn> logColumns; // the owner column is added for the administrator
    QList<GridColumn> numberColumns;
    QList<SearchField> searchFields;
    QList<SearchField> numberSearchFields;
    QString searchCaption;    // "传真查询(&S)"; empty: the log offers no search of its messages
    // A log of one view only (the MMS logs): its condition. It keeps the sent view's send caption
    // and delete rule.
    QString fixedView;
    QString bottomKey;        // save.dat [SplitSize]: height of the numbers panel
    int bottomDefault = 260;
};

class TMessageLogWindow : public TListWindowBase, public ModeLogWindow
{
    Q_OBJECT
public:
    TMessageLogWindow(ListSession &session, TCommon &common, MessageLogSettings settings, bool sentView,
                      QWidget *parent = nullptr, QString settingsFile = QString());
    ~TMessageLogWindow() override;

    // The sent or the pending view with its title; a change of view loads again, the same view
    // refreshes. Either way the search is dropped.
    void SetView(bool sentView, const QString &title);
    // The main window's openers: the mode's view and title, then a load or a refresh.
    void ApplyLogMode(LogMode mode) override;
    void ClearSearchCondition() override { Filters().search.clear(); }
    void LoadRecords() override { TListWindowBase::LoadRecords(); }
    void RefreshRecords() override { TListWindowBase::LoadRecords(); }
    bool SentView() const { return sentView_; }

    TTopFrame *Title = nullptr;
    QAction *SendAction = nullptr;  // "再次发送(&G)" / "发送(&G)"
    QAction *RecipientSearchAction = nullptr;
    QAction *NumbersToGroupAction = nullptr;
    QTableView *NumbersGrid = nullptr;
    QLabel *NumbersCountLabel = nullptr;
    SqlDataSet Numbers;

    qint64 CurrentMessageId() const;
    QSqlRecord CurrentMessage() const;
    // The numbers of the current message in list order.
    QStringList NumbersOfCurrent() const;
    // The number of the numbers grid's current row (the first row when none is current); empty
    // without numbers.
    QString CurrentNumber() const;

    void LoadNumbers();
    void RecipientSearchClick();
    void DeleteMessageClick();
    void NumbersToGroupClick();

protected:
    // Where a log puts what it shows beside the numbers.
    QSplitter *BottomSplit() const { return bottomSplit_; }
    TCommon &Common() { return common_; }
    const MessageLogSettings &LogSettings() const { return log_; }
    // The current message changed (also to none): the numbers are loaded already.
    virtual void CurrentMessageChanged() {}
    virtual void Resend() = 0;
    // The message and its numbers were deleted: what it kept outside the database goes too.
    virtual void MessageDeleted(const QSqlRecord &) {}
    void Tell(const QString &text) { Inform(text); }

private:
    static ListWindowSettings ListSettings(const MessageLogSettings &log);
    void ArrangeToolBar();
    QString ViewCondition(bool sentView) const;
    void ShowView(bool sentView, const QString &title);
    void BuildLists();
    void ListReset();
    void ShowDeleteCommand();

    TCommon &common_;
    MessageLogSettings log_;
    QString settingsFile_;
    bool sentView_ = true;
    GridColumnsModel *messages_ = nullptr;
    GridColumnsModel *numbers_ = nullptr;
    QSplitter *verticalSplit_ = nullptr;
    QSplitter *bottomSplit_ = nullptr;
};
