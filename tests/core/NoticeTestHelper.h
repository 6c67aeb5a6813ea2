/*
 * Picks notices out of the application's top-level widgets by type and visibility; the caller gets
 * borrowed pointers, not ownership.
 */
#pragma once
// The slide-in notices that are visible now.

#include "core/NoticeForm.h"

#include <QApplication>
#include <QList>

inline QList<TMessageForm *> OpenNotices()
{
    QList<TMessageForm *> notices;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *notice = qobject_cast<TMessageForm *>(widget); notice && notice->isVisible())
            notices << notice;
    return notices;
}
