#pragma once
// Ctrl+W closes the window it is pressed in, as its close box does: a dialog, a message box or a
// window of its own. The main window's inner windows close by their own key (the MDI window's);
// the main window itself never closes by it. Installed on the application.

#include <QObject>

class WindowCloseKey : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
