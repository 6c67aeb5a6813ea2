/*
 * Connects three opener names with the memo editor and pop-up, so that callers need just the name
 * and a map of arguments. The global Common is dereferenced when an opener runs, so it must be set
 * by then, not yet at registration.
 */
#include "calendar/CalendarWindows.h"

#include "calendar/CalendarEditForm.h"
#include "calendar/MemoGroupTree.h"
#include "core/Common.h"
#include "core/WindowOpeners.h"

void RegisterCalendarOpeners()
{
    // Without a "GroupId" argument the group chosen at the time of the call is used, as the lambda
    // asks for it anew.
    WindowOpeners::Register(WindowOpeners::Names::NewReminder, [](QWidget *parent, const QVariantMap &arguments) {
        return CalendarEditWindows::NewMemo(*Common, parent, arguments.value(QStringLiteral("LinkManIds")).toString(),
                                            arguments.value(QStringLiteral("GroupId"), CurrentMemoGroupId()).toInt());
    });
    WindowOpeners::Register(WindowOpeners::Names::EditReminder, [](QWidget *parent, const QVariantMap &arguments) {
        return CalendarEditWindows::EditMemo(*Common, parent, arguments.value(QStringLiteral("ID")).toInt());
    });
    WindowOpeners::Register(WindowOpeners::Names::MemoPopup, [](QWidget *parent, const QVariantMap &arguments) {
        return CalendarEditWindows::PopUpMemo(*Common, parent, arguments.value(QStringLiteral("ID")).toInt());
    });
}
