#pragma once
// TBroad: the notice viewer ("通知"): a borderless window on top at the bottom right of the
// screen that pages through the current user's stored notices, newest version first.

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TBroad : public QWidget
{
    Q_OBJECT
public:
    // Shows itself at once and frees itself when closed.
    explicit TBroad(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
    QPushButton *PriorBtn;
    QPushButton *NextBtn;
    QPushButton *CloseBtn;

    int Current() const { return current_; }
    int Count() const { return int(contents_.size()); }

private:
    void FormCreate();
    void PriorBtnClick();
    void NextBtnClick();
    void ShowCurrent();

    QStringList contents_;
    int current_ = 0;
};
