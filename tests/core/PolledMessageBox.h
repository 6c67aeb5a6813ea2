#pragma once
// Answers the message box the code under test shows: polls until a QMessageBox is the modal
// window, notes how it shows its text, and presses the given button (or closes it).

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

struct SeenMessageBox
{
    bool shown = false;
    Qt::TextFormat format = Qt::AutoText;
    QString text;
};

class PolledMessageBox
{
public:
    explicit PolledMessageBox(QMessageBox::StandardButton answer = QMessageBox::NoButton) : answer_(answer)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Poll(); });
        timer_.start();
    }

    const SeenMessageBox &Seen() const { return seen_; }

private:
    void Poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen_.shown = true;
        seen_.format = box->textFormat();
        seen_.text = box->text();
        QAbstractButton *button = answer_ == QMessageBox::NoButton ? nullptr : box->button(answer_);
        if (button)
            button->click();
        else
            box->reject();
    }

    QMessageBox::StandardButton answer_;
    SeenMessageBox seen_;
    QTimer timer_;
};
