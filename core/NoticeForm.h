#pragma once
// The slide-in notice: a borderless, always-on-top window that rises at the bottom right of the
// screen without taking the focus, hides after its seconds unless pinned or hovered, and runs
// a callback with its two stored texts when its text is clicked.

#include "core/NoticeTexts.h"

#include <QWidget>

class QLabel;
class QTimer;
class TNewSpeedButton;

class TMessageForm : public QWidget
{
    Q_OBJECT
public:
    explicit TMessageForm(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;
    TNewSpeedButton *PinBtn;
    QTimer *Timer1;
    QTimer *Timer2;
    QTimer *AutoHideTimer;

    NoticeTexts Texts;
    NoticeClickHandler OnTextClick;
    int KindId = 0;
    bool Closing = false;

    // Shows the window without activating it and starts the slide-in.
    void StartShow();
    // Starts the slide-out; sender is the timer, or the label or picture that was clicked.
    void AutoHideTimerTimer(QObject *sender);
    // Restarts the auto-hide wait; 0 seconds never hides.
    void RestartAutoHide(int seconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Timer1Timer();
    void Timer2Timer();
    void Label2Click();
    void PinBtnClick();
    void StartAutoHideTimer();
    QRect ScreenRect() const;
};

// Shows a notice. A non-zero kind reuses the open notice of that kind (its texts, callback and
// time are replaced); kind 0 always makes a new one. texts, when given, are stored for the
// callback. Returns the window, which frees itself when it has slid out.
TMessageForm *ShowNotice(int kind, const QString &title, const QString &text, int seconds,
                         const NoticeClickHandler &onTextClick = {}, const NoticeTexts *texts = nullptr);
TMessageForm *ShowNewNotice(const QString &title, const QString &text, int seconds,
                            const NoticeClickHandler &onTextClick = {}, const NoticeTexts *texts = nullptr);
TMessageForm *ShowTimedNotice(const QString &title, const QString &text, int seconds);
