#pragma once
// TSmsRecBoxForm: the inbox of received SMS (caption "短信", title "短信收信箱") over TCommon's
// shared query SMSReceiveQue, which reception refreshes. The user ticks messages and replies to,
// deletes, marks as read or exports the ticked ones; forwards the current one; searches; and the
// administrator chooses whose inbox he sees. The rules live in SmsInbox.h.

#include "core/UserEntry.h"
#include "messaging/SmsInbox.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTableView;
class QToolBar;
class SmsInboxModel;
class TTopFrame;

class TSmsRecBoxForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSmsRecBoxForm(QWidget *parent = nullptr);
    ~TSmsRecBoxForm() override;

    QString BuildWhereClause() const;
    void LoadRecords();
    void ClearSelection();
    void UpdateSelectedCount(int n, char op);
    void ToggleSelection();
    void ExportCsv(const QString &fileName);
    // What the main window does on every opening from the navigation bar.
    void PrepareOpening();

    // Handlers.
    void FormCreate();
    void ReplyClick();
    void ForwardClick();
    void DeleteClick();
    void ReadClick();
    void SearchClick();
    void RefreshClick();
    void ExportClick();
    void UserChoiceChange(int index);
    void MassTick(SmsInbox::TickChange change);
    void RangeTick(SmsInbox::TickChange change);
    void GridDblClick();

    int SelectedCount() const { return selectedCount_; }
    QString UserCondition;
    QString SearchCondition;

    TTopFrame *Header = nullptr;
    QLabel *Label2 = nullptr;   // 共 n 条
    QLabel *Label5 = nullptr;   // the selected counter
    QLabel *SearchMark = nullptr; // 查询结果
    QToolBar *ToolBar = nullptr;
    QAction *ReplyAction = nullptr;
    QAction *ForwardAction = nullptr;
    QAction *DeleteAction = nullptr;
    QAction *ReadAction = nullptr;
    QAction *SearchAction = nullptr;
    QAction *RefreshAction = nullptr;
    QAction *ExportAction = nullptr;
    QAction *UserChoiceAction = nullptr;
    QComboBox *UserChoice = nullptr;
    QTableView *DBGridEh1 = nullptr;
    QMenu *GridMenu = nullptr;
    QLineEdit *NameField = nullptr;
    QLineEdit *NumberField = nullptr;
    QLineEdit *CompanyField = nullptr;
    QLineEdit *TimeField = nullptr;
    QPlainTextEdit *ContentField = nullptr;

    // Wide enough for the grid's columns beside the message panel; the work area bounds it.
    QSize sizeHint() const override;

protected:
    // Message and question boxes (tests answer them).
    virtual void Inform(const QString &text);
    virtual bool Confirm(const QString &question);
    virtual QString ChooseExportFile();

private:
    void BuildControls();
    // The grid's columns; the owner column for the administrator only.
    void ShowColumns(const QList<UserEntry> &users);
    void ShowCurrentRecord();
    void AfterReload();
    void ReopenKeepingRow();
    void UpdateInboxCaption();
    // Inform as a function, for the error guard.
    std::function<void(const QString &)> Tell();

    SmsInboxModel *model_ = nullptr;
    int selectedCount_ = 0;
};

// The one instance; null when the window is closed.
extern QPointer<TSmsRecBoxForm> SmsRecBoxForm;
