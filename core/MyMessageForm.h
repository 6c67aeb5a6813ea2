#pragma once
// The button message box: a modal window with a read-only message and a row of buttons built
// from a list such as "选择文件开始导入|取消". It carries a title bar with its caption, as a
// window manager shows a dialog (a borderless one shows no caption and cannot be moved by it).

#include <QDialog>

class QFrame;
class QPlainTextEdit;
class QPushButton;

class TMyMessageForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMyMessageForm(QWidget *parent = nullptr);

    QFrame *Panel1;
    QPlainTextEdit *Memo1;

    // Builds one button per label; button i ends the dialog with 101 + i. Widens the window to
    // the row, then grows it until the message fits (never beyond the screen).
    void SetButtons(const QString &buttonList);
    const QList<QPushButton *> &Buttons() const { return buttons_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void LayOutChildren();
    void GrowToFitText();
    // Pixels the memo's text needs at the memo's width.
    int MemoTextHeight() const;

    QList<QPushButton *> buttons_;
    QList<double> buttonCentres_;  // relative horizontal place, kept as the window grows
};

// Shows the box modally and returns 101 + the index of the pressed button (0 when it was closed
// otherwise).
int AskWithButtons(const QString &caption, const QString &text, const QString &buttonList);
