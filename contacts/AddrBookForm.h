#pragma once
// The contact list window (caption "客户资料"): the group caption and counters, the quick-query
// bar, the grid over the contact dataset and the detail panel below it. The shared instance
// AddrBookForm lives for the whole run and is filtered by the contact group tree; further
// instances are modal pickers. The rules live in ContactListState; the window's own code is
// AddrBookForm.cpp (controls, loading, quick queries, marks, picker), AddrBookGrid.cpp (the grid
// and its layout), AddrBookEditor.cpp (the contact editor) and AddrBookCommands.cpp (the tool bar,
// the pop-up menu and the duplicates panel).

#include "contacts/ContactCommands.h"
#include "contacts/ContactGroups.h"
#include "contacts/ContactListModel.h"
#include "contacts/ContactListState.h"
#include "contacts/GridLayoutText.h"

#include <functional>
#include <optional>

#include <QWidget>

class FrozenColumns;
class ListSession;
class QAction;
class QComboBox;
class QTableWidget;
class QDateEdit;
class LinkManRecord;
class TContactDetailPanel;
class QEventLoop;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class QToolBar;
class QToolButton;

class TAddrBookForm : public QWidget
{
    Q_OBJECT

public:
    // The shared instance; sets AddrBookForm.
    explicit TAddrBookForm(QWidget *owner = nullptr);
    // A picker when pickerMode is set: a top-level window shown with ShowModal.
    TAddrBookForm(QWidget *owner, bool pickerMode);
    ~TAddrBookForm() override;

    // The state other windows read and set.
    QString &GroupCondition() { return state_.GroupCondition; }
    QString &ExtraCondition() { return state_.ExtraCondition; }
    QString &PickerFilter() { return state_.PickerFilter; }
    QString &PickerGroupIds() { return state_.PickerGroupIds; }
    bool PickerMode() const { return pickerMode_; }
    // The 编号 of the grid's current contact; 0 when there is none.
    qint64 CurrentContactId() const;
    ContactListState &State() { return state_; }

    QString BuildContactFilter() const { return state_.BuildContactFilter(); }
    void LoadContacts();
    // Unmarks the contacts of the current filter; a database error is shown and gives false.
    bool ClearSelection();
    void UpdateSelectedCount(int n, QChar operation) { state_.UpdateSelectedCount(n, operation); }
    void ToggleSelection();
    // The contact was stored by another window (the editor, the detail panel): its row is read
    // anew when the list shows it.
    void ContactSaved(int contactId);

    // Shows the picker modally; 1 after "确定(&O)", 2 otherwise.
    int ShowModal();

    // Handlers, named as the window's events and controls.
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    void DBGridEh1CellClick(const QModelIndex &index);
    // A click on a column title: sorts by a stored column, the other way when it sorted already;
    // with Ctrl the column joins the sort.
    void DBGridEh1TitleClick(int column);
    // The header's marker after the sort changed.
    void ShowSortMarker();
    void Button1Click();
    void Button2Click();
    void Button4Click();
    void Button5Click();
    void Button7Click();
    void Button8Click();
    void Button10Click();
    void ComboBox2Change();
    // A row of the duplicates list became current: the list shows the contacts sharing its value.
    void DuplicateRowChanged(int row);
    void SpeedButton2Click();
    // "转移到分组" and "复制到分组" with the chosen group.
    void MoveToGroup(int groupId, const QString &caption);
    void CopyToGroup(int groupId, const QString &caption);
    void dxBarButton7Click();
    void dxBarButton1Click();
    void dxBarButton3Click();
    void dxBarButton2Click();
    void N1Click();
    // "范围内全选", "范围内不选", "范围内反选" over the grid's selected rows.
    void N15Click(MarkChange change);
    void PopupMenu2Popup();
    // Reads the list again and stands on the same record number (or the last row).
    void ReloadKeepingPosition();
    // The fields of the dataset, so that a closed list shows its column titles.
    void ReadFields();
    void NewSpeedButton8Click();
    void NewSpeedButton12Click();
    void NewSpeedButton9Click();
    void NewSpeedButton10Click();
    void NewSpeedButton11Click();
    void Button3Click();
    void Button6Click();
    void Button9Click();
    void SpeedButton3Click();
    void N11Click();
    void N12Click();
    void N13Click();
    void Edit1Change();

    // Widgets other windows use.
    ContactListModel *ADOQuery1 = nullptr;
    QTableView *DBGridEh1 = nullptr;
    // The grid's tick and name columns, kept in view while the others scroll.
    FrozenColumns *FrozenCols = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QPushButton *Button9 = nullptr;
    QToolBar *ToolBar = nullptr;
    QAction *Button1 = nullptr; // 增加联系人(&A)
    QAction *Button2 = nullptr; // 删除联系人
    QAction *Button5 = nullptr; // 发送短信
    QAction *dxBarSubItem1 = nullptr; // 转移/复制到分组
    QAction *dxBarButton7 = nullptr; // 发送传真
    QAction *dxBarButton1 = nullptr; // 发送语音
    QAction *dxBarButton3 = nullptr; // 发送邮件
    QAction *dxBarButton2 = nullptr; // 拨打电话
    QMenu *MoveMenu = nullptr;        // 转移到分组
    QMenu *CopyMenu = nullptr;        // 复制到分组
    // The duplicates panel at the left of the grid.
    QFrame *Panel3 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QPushButton *Button10 = nullptr;
    QTableWidget *DBGridEh2 = nullptr;
    QFrame *Panel17 = nullptr;
    QPushButton *NewSpeedButton8 = nullptr;
    QPushButton *NewSpeedButton12 = nullptr;
    QPushButton *NewSpeedButton9 = nullptr;
    QPushButton *NewSpeedButton10 = nullptr;
    QPushButton *NewSpeedButton11 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QSplitter *Splitter2 = nullptr;
    // The detail panel under the grid; its tabs are built by the detail panel's own code.
    QFrame *Panel4 = nullptr;
    QLabel *Panel11 = nullptr;
    QMenu *PopupMenu2 = nullptr;

public slots:
    // The group tree's selection: sets the group condition, the caption and the group's columns;
    // with load set also clears the marks of the new view and reloads.
    void GroupTreeChange(const ContactGroupSelection &selection, bool load);
    // The selected group's field list changed: only the column rule again.
    void ApplyGroupColumns(const QString &groupFields);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildControls();
    void BuildQuickQueryBar();
    void SetUpGrid();
    void RunQuickQuery(const QString &condition);
    // ClearSelection, then LoadContacts; false (and the list closed) when the marks stayed.
    bool ClearAndLoad();
    void ChangeMarks(MarkChange change);
    void ShowRow(int row);
    // Show or edit: the contact editor on the row, the list refreshed after a save.
    void ShowContactEditor(int row);
    // The editor on the record; after a save the list is read again and shows the contact.
    void RunContactEditor(LinkManRecord &record, int rowBefore);
    // The detail panel follows the current row.
    void ShowDetail(int row);
    void LogInlineEdit(int row, const QString &field, const QVariant &after);
    // The saved layout over the design, once per window; a later change of the fields keeps the
    // layout the grid had.
    void RestoreLayout();
    void SaveLayout();
    // The detail panel's height kept in save.dat.
    void RestoreDetailHeight();
    void FieldsAboutToChange();
    void FieldsChanged();
    void BuildCommandBar();
    void BuildDuplicatesPanel(QWidget *parent);
    // The group menus of "转移/复制到分组", read anew each time they open.
    void FillGroupMenus();
    // Posts nothing pending (edits are written at once); the count gate and the filter of the
    // send commands: false when nothing is ticked.
    bool TakeSendFilter();
    // A send command: the filter taken, then the send window opened with it.
    void SendToTicked(const std::function<void(const QString &filter)> &open);
    // Shows the duplicates of the chosen field.
    void ShowDuplicates();
    bool Ask(const QString &question);
    void Inform(const QString &text);
    void InformQueryFailed(const QString &error);
    void InformSaveFailed(const QString &error);

    ListSession &session_;
    ContactListModel contacts_;
    ContactListState state_;
    bool pickerMode_ = false;
    bool layoutApplied_ = false;
    // The layout and field names the grid had before the dataset's fields were read again.
    QStringList fieldNamesBefore_;
    std::optional<GridLayoutState> layoutBefore_;
    // The group selected in the main window's tree; new contacts are put in it.
    int groupId_ = 0;
    int modalResult_ = 0;
    QEventLoop *modalLoop_ = nullptr;
    bool bubbleArmed_ = false;
    // A load runs: the events it lets through to show its status line do not start another.
    bool loading_ = false;
    TContactDetailPanel *detailPanel_ = nullptr;
    // The selected group's field list, applied again once the dataset has its fields.
    QString groupFields_;
    // The duplicates list's values, in its rows' order.
    QList<DuplicateValue> duplicates_;
};

// The shared instance; null before it exists and after it is destroyed.
extern TAddrBookForm *AddrBookForm;
