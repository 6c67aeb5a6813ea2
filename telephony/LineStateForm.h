#pragma once
// "通话监听": the live state of every line while the window is the active child window of the
// main window, and listening in on the chosen line.

#include <QPointer>
#include <QWidget>

class CtiClient;
class LineMonitor;
class QMdiSubWindow;
class QPushButton;
class QTableView;
class TCommon;

class TLineStateFrm : public QWidget
{
    Q_OBJECT
public:
    // statePort: where the line PCs send the line states.
    TLineStateFrm(TCommon &common, CtiClient &client, quint16 statePort, QWidget *parent = nullptr);
    ~TLineStateFrm() override;

    QTableView *ListView1;
    QPushButton *Button1; // " 开始监听(&M) "

    LineMonitor &Monitor() const { return *monitor_; }
    void Button1Click();

protected:
    virtual void Inform(const QString &text);
    void showEvent(QShowEvent *event) override;
    // Wide enough for every column of the lines; the work area places and bounds it.
    QSize sizeHint() const override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FollowActivation(QMdiSubWindow *sub);

    TCommon &common_;
    CtiClient &client_;
    LineMonitor *monitor_ = nullptr;
    bool followingActivation_ = false;
    int columnsWidth_ = 0;
};

extern QPointer<TLineStateFrm> LineStateFrm;

// "当前用户没有电话权限，无法监听"
QString NoPhoneRightText();
