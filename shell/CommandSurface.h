#pragma once
// The main window's whole command surface: the submenus with their items, the tool bar and the
// navigation entries, each naming the command it runs. The main window binds its own commands
// and the feature windows; any other command is a window opened by name (WindowOpeners), which
// its subsystem registers from its own folder. Object names are the ones the rights table hides.

#include <QList>

namespace CommandSurface {

enum class EntryKind { Item, Separator, Submenu, EndSubmenu };

struct MenuEntry
{
    EntryKind kind;
    const char *caption = nullptr;
    const char *objectName = nullptr;
    const char *command = nullptr;
};

struct MenuSpec
{
    const char *caption;
    const char *objectName;
    QList<MenuEntry> entries;
};

struct Command
{
    const char *caption;
    const char *objectName;
    const char *command;
};

struct NavigationEntry
{
    const char *group;
    const char *entry;
    const char *objectName;
    const char *command;
};

// The submenus from left to right.
const QList<MenuSpec> &Menus();
// The tool bar from left to right.
const QList<Command> &ToolBar();
// The navigation entries, group by group in the bar's order.
const QList<NavigationEntry> &NavigationEntries();

} // namespace CommandSurface
