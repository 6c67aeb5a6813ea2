/*
 * Holds one process-wide guarded pointer to the main window and places other windows by it; the
 * pointer becomes null by itself once that widget is destroyed.
 */
#include "core/MainWindowRef.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {
QPointer<QWidget> &Holder()
{
    static QPointer<QWidget> mainWindow;
    return mainWindow;
}
} // namespace

namespace MainWindowRef {

void Set(QWidget *mainWindow)
{
    Holder() = mainWindow;
}

QWidget *Get()
{
    return Holder().data();
}

void CentreOn(QWidget *window)
{
    QRect area;
    if (QWidget *mainWindow = Get())
        area = mainWindow->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With neither a main window nor a screen the area stays invalid and the window keeps its
    // place.
    if (area.isValid())
        window->move(area.center() - window->rect().center());
}

} // namespace MainWindowRef
