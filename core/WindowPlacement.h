#pragma once
// Every top-level window stands inside the available area of its screen (without the panels):
// one larger than the area is made to fit, one reaching past an edge is moved back.

#include <QObject>
#include <QRect>

class QWidget;

// The window's rectangle moved (and, when larger, shrunk) to lie inside the area.
QRect FitRectInside(const QRect &window, const QRect &area);
// Places a top-level window inside the available area of its screen.
void KeepOnScreen(QWidget *window);

// Keeps every window inside its screen as it is shown; installed on the application.
class OnScreenPlacement : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
