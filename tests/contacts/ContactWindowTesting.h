#pragma once
// Small steps of the contact window tests: a contact's row in a list window, and acting on a
// modal window once it runs (the windows load their lists, and so run timers, before they show).

#include "contacts/AddrBookForm.h"

#include <QApplication>
#include <QTimer>

#include <functional>

inline int RowOf(TAddrBookForm &form, const QString &name)
{
    for (int row = 0; row < form.ADOQuery1->RecordCount(); ++row) {
        if (form.ADOQuery1->Value(row, QStringLiteral("姓名")).toString() == name)
            return row;
    }
    return -1;
}

// Acts once on the window of that class when it has become the modal one.
template <class Window>
void WhenModal(std::function<void(Window *)> action)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (!window)
            return;
        poll->stop();
        poll->deleteLater();
        action(window);
    });
    poll->start(10);
}
