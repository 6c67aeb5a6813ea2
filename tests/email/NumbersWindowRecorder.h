#pragma once
// Every window naming addresses (a notice, the question about held addresses, the end box) as it
// shows, kept as "text|addresses"; each is closed with 否, as a user who sends nothing again.

#include "core/SendNoticeWindow.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTimer>

class NumbersWindowRecorder
{
public:
    NumbersWindowRecorder()
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<SendNumbersDialog *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            shown << box->findChild<QLabel *>()->text() + u'|' + box->NumbersText();
            box->reject();
        });
        poll_.start(20);
    }

    QStringList shown;

private:
    QTimer poll_;
};
