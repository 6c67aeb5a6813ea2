#pragma once
// TSmsAwaitForm ("待发送短信"): the user's saved SMS with their recipients; reopens one in the
// composer, deletes one, or copies its recipients into a new contact group.

#include "core/CommonDataSet.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QSplitter;
class QTableView;
class QToolButton;

class TSmsAwaitForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSmsAwaitForm(QWidget *parent = nullptr);
    ~TSmsAwaitForm() override;

    QLabel *Label2;
    QToolButton *Button1;
    QToolButton *Button4;
    QToolButton *dxBarButton1;
    QTableView *DBGrid1;
    QSplitter *Splitter1;
    QGroupBox *GroupBox2;
    QTableView *DBGrid2;
    SqlDataSet SmsAwaitRecList;

    // The delete confirmation; the standard Yes/No box when unset (tests replace it).
    std::function<bool(const QString &text)> Confirm;
    // Messages; the standard box when unset.
    std::function<void(const QString &text)> ShowMessage;

    void Button1Click();
    void Button4Click();
    void dxBarButton1Click();
    void DeleteDraft(int draftId);

private:
    void FormCreate();
    // The current saved SMS's 编号; 0 when the list is empty.
    int CurrentDraftId() const;
    void ReloadRecipients();
    void RefreshCounters();
    void ReloadList(int keepDraftId);
    void Tell(const QString &text);
    // Tell as a function, for the error guard.
    std::function<void(const QString &)> Tell();
};

// The one box; null while none exists.
extern QPointer<TSmsAwaitForm> SmsAwaitForm;
