#pragma once
// "短信发送记录": the sent-SMS log with its recipients, totals, searches, delete and export.
// Mode 0 is the window of the navigation bar; mode 1 a picker whose double-click takes a
// message's text (kind 1) or a recipient's number (kind 2).

#include "core/ListWindow.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class GridColumnsModel;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class TCommon;

class TSendLogForm : public TListWindowBase
{
    Q_OBJECT
public:
    TSendLogForm(ListSession &session, TCommon &common, int pickerMode, QWidget *parent = nullptr,
                 QString settingsFile = QString());
    ~TSendLogForm() override;

    const int PickerMode;
    int PickedKind = 0;

    QLabel *Label2;  // grand total
    QLabel *Label7;  // recipients of the current message
    QGroupBox *GroupBox2;
    QTableView *DBGridEh2;
    QPushButton *BitBtn1; // 确定(&O)
    QPushButton *BitBtn2; // 取消(&C)
    QAction *ExportNumbersAction;

    void LoadNumbers();
    void UpdateTotals();
    // 删除(&D): the current message and its recipients.
    void DeleteClick();
    void RecipientSearchClick();
    void ExportNumbersClick();
    // The text the picker hands back for PickedKind; empty when nothing was picked.
    QString PickedText() const;

signals:
    void PickFinished(bool accepted);

protected:
    // The save dialog of 导出号码列表; empty when cancelled.
    virtual QString ChooseNumbersFile();

private:
    static ListWindowSettings LogSettings(const TListWindowBase *window);
    void ListReset();
    qint64 CurrentMessageId() const;
    // Inform as a function, for the error guard.
    std::function<void(const QString &)> Tell();

    TCommon &common_;
    QString settingsFile_;
    GridColumnsModel *messages_ = nullptr;
    GridColumnsModel *numbers_ = nullptr;
};

// Runs the log as a modal picker; kind is set to 1 (a message text) or 2 (a number) when
// something was picked, else left alone and the empty text returned.
QString PickFromSendLog(ListSession &session, TCommon &common, QWidget *owner, int &kind);

// The window of the navigation bar while it is open (the composer reloads it after a send).
extern QPointer<TSendLogForm> SendLogForm;
