#pragma once
// Accepts the message box that the code under test is about to show, keeping its text; or every
// message box that opens while a collector lives (when other modal windows come first).

#include "tests/core/ModalTestHelper.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

inline void AcceptMessage(QString &text)
{
    OnModal([&text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        text = box->text();
        box->accept();
    });
}

class MessageCollector : public QObject
{
public:
    explicit MessageCollector(QStringList *texts) : texts_(texts)
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                *texts_ << box->text();
                // A question is answered Yes.
                if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            }
        });
        timer_.start();
    }

private:
    QStringList *texts_;
    QTimer timer_;
};
