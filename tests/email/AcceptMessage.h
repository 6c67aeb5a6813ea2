#pragma once
// Accepts the message box that the code under test is about to show, keeping its text.

#include "tests/core/ModalTestHelper.h"

#include <QMessageBox>

inline void AcceptMessage(QString &text)
{
    OnModal([&text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        text = box->text();
        box->accept();
    });
}
