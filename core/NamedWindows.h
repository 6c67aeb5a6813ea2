#pragma once
// Opening a window registered by name (WindowOpeners::Names) from a window: the user is told
// when the window is not installed.

#include <QString>
#include <QVariantMap>

class QWidget;

bool OpenNamedWindow(QWidget *parent, const QString &name, const QVariantMap &arguments = {});
