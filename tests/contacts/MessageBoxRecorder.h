#pragma once
// Answers every message box the code under test shows and keeps its text, so that a window's
// handlers can run one after another without a box left waiting. A question is answered with
// `answer` (Yes unless told otherwise).

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class MessageBoxRecorder
{
public:
    MessageBoxRecorder()
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                defaults << box->standardButton(box->defaultButton());
                if (QAbstractButton *button = box->button(answer))
                    button->click();
                else
                    box->accept();
            }
        });
        poll_.start(10);
    }

    QStringList texts;
    // The default button of each box shown (NoButton for a box without one).
    QList<QMessageBox::StandardButton> defaults;
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    // Texts shown since the last call.
    QStringList Take()
    {
        QStringList taken;
        taken.swap(texts);
        return taken;
    }

private:
    QTimer poll_;
};
