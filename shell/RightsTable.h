#pragma once
// What the rights and the administrator flag take away from the main window: navigation
// groups and commands, named as the window names its groups (by caption) and its menu items,
// tool buttons, navigation entries and tool bars (by object name).

#include <QStringList>

class TCommon;

// The part of the logged-in user's state that decides what the window shows.
struct UserRights
{
    bool isAdmin = false;
    bool canSms = false;
    bool canFax = false;
    bool canVoice = false;
    bool canPhone = false;
    bool canEmail = false;

    static UserRights Of(const TCommon &common);
};

struct HiddenCommands
{
    QStringList navigationGroups;
    QStringList commands;
};

// The groups and commands a user with these rights does not see.
HiddenCommands HiddenCommandsFor(const UserRights &rights);
