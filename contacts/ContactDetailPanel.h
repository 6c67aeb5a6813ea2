#pragma once
// The contact's history panel: nine tabs (calls, SMS, orders, memos, mail, fax, voice, work
// orders, attached files), of which only the one in front is loaded, again at every change of
// the contact. The contact list shows it under its grid; the incoming-call and dial windows
// carry some of its tabs in an order of their own, beside pages of their own, so a page is
// known by what it shows, never by its place. The calls, SMS, fax and voice tabs show
// TCommon's shared log queries. A failed statement is shown at the panel and ends the command.

#include "contacts/HistoryConditions.h"
#include "core/CommonDataSet.h"

#include <QVariantMap>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class HistoryListModel;
class QLabel;
class QListWidget;
class QMenu;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class TCommon;

// Runs the database work of a window's handler. A failed statement ends the work; its text goes
// to inform after the prefix ("查询失败\r\n原因：", "保存失败，原因："), and the result is false.
bool RunShowingFailure(const QString &failurePrefix, const std::function<void(const QString &)> &inform,
                       const std::function<void()> &work);

// "保存失败，原因："
extern const QString SaveFailedText;

class TContactDetailPanel : public QWidget
{
    Q_OBJECT
public:
    // Every tab, in the contact list's order.
    explicit TContactDetailPanel(TCommon &common, QWidget *parent = nullptr);
    // The tabs given, in that order.
    TContactDetailPanel(TCommon &common, const QList<HistoryTab> &tabs, QWidget *parent = nullptr);

    // The current contact, nothing when the list has no current row; reloads the front tab.
    void SetContact(const std::optional<HistoryContact> &contact);
    // A call window's call and the contact that has its number, nothing when none matched;
    // reloads the front tab. Only a matched contact can be written to.
    void SetCall(const HistoryCall &call, const std::optional<HistoryContact> &contact);
    // The contact list closed: nothing is loaded and the attachment list is emptied.
    void ContactsClosed();
    const std::optional<HistoryContact> &Contact() const { return contact_; }

    void Page1Change();
    void LoadCallHistory();
    void LoadSmsHistory();
    void LoadMailHistory();
    void LoadFaxHistory();
    void LoadVoiceHistory();
    void LoadOrders();
    void LoadWorkOrders();
    void LoadMemos();
    void LoadAttachments();
    void SaveAttachments();

    void NewSpeedButton1Click(); // 增加订单
    void NewSpeedButton2Click(); // 修改订单
    void NewSpeedButton3Click(); // 删除订单
    void NewSpeedButton4Click(); // 增加工单
    void NewSpeedButton5Click(); // 修改工单
    void NewSpeedButton6Click(); // 删除工单
    void NewSpeedButton7Click(); // 新建备忘
    void DBGridEh9DblClick();    // edit the memo
    void DBGridEh8DblClick();    // the logged mail in the composer
    void PopupMenu1Popup();
    void A2Click(); // 增加(&A)
    void D2Click(); // 删除(&D)
    void E1Click(); // 全部删除(&E)
    void ListView1DblClick(); // also 打开(&O)

    QTabWidget *Page1() const { return page1_; }
    // The page of the tab; null when the panel does not carry it.
    QWidget *Page(HistoryTab tab) const { return pages_[int(tab)]; }
    // The tab a page shows; nothing for a page the panel's owner added.
    std::optional<HistoryTab> TabOf(const QWidget *page) const;
    QTableView *Grid(HistoryTab tab) const { return grids_[int(tab)]; }
    QLabel *CountLabel(HistoryTab tab) const { return counts_[int(tab)]; }
    QListWidget *ListView1() const { return listView1_; }
    QMenu *PopupMenu1() const { return popupMenu1_; }
    // The dataset a tab shows (shared ones included); null for the attachment tab.
    SqlDataSet *DataSet(HistoryTab tab) const;

    SqlDataSet OrderQue;
    SqlDataSet RemindQue;
    SqlDataSet EmailQue;
    SqlDataSet WorkQue;

signals:
    // 附件 of the contact was rewritten.
    void AttachmentsSaved(int contactId, const QString &attachments);

protected:
    virtual void Inform(const QString &text, const QString &caption = QString());
    virtual bool Confirm(const QString &question);
    virtual QStringList ChooseFiles();
    // Opens a document or web link; false when it may not or could not be opened.
    virtual bool OpenDocument(const QString &path);

private:
    QWidget *BuildListTab(HistoryTab tab, const QString &title);
    void AddTab(HistoryTab tab);
    // Runs the database work of a handler; a failure is shown after the prefix. False then.
    bool Attempt(const QString &failurePrefix, const std::function<void()> &work);
    void LoadTab(HistoryTab tab);
    void LoadNumberMatched(HistoryTab tab);
    void LoadIdMatched(HistoryTab tab);
    HistoryViewer Viewer() const;
    int ContactId() const;
    // The dataset row of the grid's current row; 0 when there is none (1-based like RecNo).
    int CurrentRecNo(HistoryTab tab) const;
    // Dataset rows of the grid's selection with its current row, 1-based.
    QList<int> SelectedRecNos(HistoryTab tab) const;
    void DeleteSelected(HistoryTab tab);
    void EditSelectedOrder(HistoryTab tab);
    void ShowLoadedCount(HistoryTab tab, bool fullWidth);
    // Reloads an order or work-order list after a command; the count label then shows the rows
    // in full-width or plain parentheses, or stays as it was for none.
    void Reopen(HistoryTab tab, std::optional<bool> fullWidthCount);
    void FitColumns(HistoryTab tab);
    // The window of another subsystem, or the message that it is not available.
    bool OpenWindow(const QString &name, const QVariantMap &arguments);
    void AddAttachmentItem(const QString &path);
    QStringList AttachmentPaths() const;

    TCommon &common_;
    std::optional<HistoryContact> contact_;
    std::optional<HistoryCall> call_;
    QTabWidget *page1_ = nullptr;
    std::array<QWidget *, HistoryTabCount> pages_{};
    std::array<QTableView *, HistoryTabCount> grids_{};
    std::array<QLabel *, HistoryTabCount> counts_{};
    std::array<HistoryListModel *, HistoryTabCount> models_{};
    std::array<QSortFilterProxyModel *, HistoryTabCount> sorters_{};
    QListWidget *listView1_ = nullptr;
    QMenu *popupMenu1_ = nullptr;
    QAction *addAction_ = nullptr;
    QAction *deleteAction_ = nullptr;
    QAction *deleteAllAction_ = nullptr;
    QAction *openAction_ = nullptr;
};
