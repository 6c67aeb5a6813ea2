#pragma once
// "通话记录": the calls of the office as the CTI server logged them, with the list windows'
// filters and search, playback of a call's recording, calling back, sending to the number, the
// caller's contact, the simulated call and the export.

#include "core/ListWindow.h"
#include "telephony/CallLogRules.h"

#include <QPointer>

class CtiClient;
class CallLogColumnsModel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSqlRecord;
class RecordingPlayback;
class TCommon;

class TCallLogFrm : public TListWindowBase
{
    Q_OBJECT
public:
    // client: the telephone server link; null when the program has none.
    TCallLogFrm(TCommon &common, CtiClient *client, QWidget *parent = nullptr);

    QAction *Button1;         // 播放通话录音(&P)
    QAction *dxBarButton4;    // 拨打电话
    QMenu *PopupMenu1;        // the grid's pop-up menu
    QProgressBar *ProgressBar1;
    QPushButton *CancelButton;

    // Reloads with the current filters (also after a call window closed).
    void LoadCalls();

    void Button1Click();
    void dxBarButton1Click(); // 删除记录(&D)
    void dxBarButton4Click();
    void N1Click();  // 查询客户资料
    void N17Click(); // 追加客户资料
    void N9Click();  // 只显示相同单位的通话记录
    void N16Click(); // 只显示相同号码的通话记录
    void N4Click();  // 发送短信
    void N5Click();  // 发送传真
    void N7Click();  // 发送语音
    void N10Click(); // 模拟通话
    void N3Click();  // 导出通话记录
    void DBGridEh1DblClick();

    // The current row; empty when the list has none.
    QSqlRecord CurrentRecord() const;
    RecordingPlayback &Playback() const { return *playback_; }
    CallLogColumnsModel &Columns() const { return *columns_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    static ListWindowSettings CallLogSettings(const TListWindowBase *window, bool isAdmin,
                                              const QStringList &visibleUsers);
    void BuildCommands();
    void OfferOwnUsers();
    void FilterBy(const QString &condition);
    QString CurrentNumber() const;
    void SendToNumber(const QString &openerName);

    TCommon &common_;
    CtiClient *client_;
    CallLogColumnsModel *columns_ = nullptr;
    RecordingPlayback *playback_ = nullptr;
    QList<UserEntry> ownUsers_;
};

// The window while it is open.
extern QPointer<TCallLogFrm> CallLogFrm;

// Reloads the call log when it is open, so it shows what a call window stored.
void ReloadCallLog();
// A call row as playback reads it.
CallRecording CallRecordingOf(const QSqlRecord &record);
