#pragma once
// The banner at the top of several windows: the window's title in large white letters with a
// grey shadow on a coloured band, and an optional picture at the right.

#include <QFrame>

class QLabel;

class TTopFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TTopFrame(QWidget *parent = nullptr);

    QFrame *Panel1;
    QLabel *Label1;   // the shadow
    QLabel *Label61;  // the title
    QLabel *Image1;

    // Both labels always carry the same text.
    void SetTitle(const QString &title);
    void SetPicture(const QPixmap &picture);
    QSize sizeHint() const override { return {320, 41}; }

protected:
    void resizeEvent(QResizeEvent *event) override;
};
