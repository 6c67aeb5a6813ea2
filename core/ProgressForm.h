#pragma once
// The progress window of long loops: a status text, a progress bar and a cancel button. The
// loop tests Cancelled at every step; OnCancel, when set, aborts a running transfer. A
// blocking window keeps its owner disabled while it is shown. Closing only hides it: loops keep
// it on the stack or in a smart pointer, and the events a loop lets through must not free it.

#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class TNewSpeedButton;

class TProgressForm : public QWidget
{
    Q_OBJECT
public:
    // ownWindow clear: the window is embedded in the main window (a top-level window when there
    // is none yet). blockOwner: topmost, and the owner is disabled while this is shown.
    TProgressForm(QWidget *owner, bool ownWindow, bool blockOwner);
    ~TProgressForm() override;

    QFrame *Panel1;
    QLabel *Label1;
    QFrame *Bevel1;
    QProgressBar *ProgressBar1;
    TNewSpeedButton *SpeedButton1;

    QPointer<QWidget> OwnerForm;
    bool BlockOwner = false;
    bool Cancelled = false;
    std::function<void()> OnCancel;

    // The cancel button's own handler; a loop may disconnect it and connect its own.
    void SpeedButton1Click();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void EnableOwner(bool enabled);
    void LayOutChildren();
};
