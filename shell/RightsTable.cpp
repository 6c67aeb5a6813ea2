/*
 * Turns a user's flags into the lists of navigation groups and commands to hide. Of copies the
 * flags out of TCommon, and HiddenCommandsFor walks a table with one row per right, adding a row's
 * names when the right is missing. A second list is added for users who are not administrators.
 */
#include "shell/RightsTable.h"

#include "core/Common.h"

namespace {

struct RightRule
{
    bool UserRights::*right;
    const char *navigationGroup;
    std::initializer_list<const char *> commands;
};

// In the order the rights are applied.
const RightRule RightRules[] = {
    {&UserRights::canSms, "短信管理", {"N4", "dxBarLargeButton8", "dxBarLargeButton3", "dxBarLargeButton10"}},
    {&UserRights::canFax, "网络传真", {"N41", "dxBarLargeButton7"}},
    {&UserRights::canVoice, "语音广播", {"dxBarSubItem1", "dxBarLargeButton9"}},
    {&UserRights::canPhone, "电话管理", {"dxBarSubItem3", "dxBarButton23", "dxBarLargeButton11", "dxBarLargeButton12"}},
    {&UserRights::canEmail, "邮件", {"dxBarSubItem2", "dxBarLargeButton13", "dxBarLargeButton14"}},
};

// User management, lines, line monitor, recorded numbers, the change log, the contact export,
// bulletins and the editing tool bars of the product, work-record and memo trees.
const char *const AdministratorCommands[] = {"dxBarButton18", "dxBarButton19", "dxBarButton21", "dxBarButton22",
                                             "dxNavBar1Item15", "dxBarButton35", "dxBarSubItem5", "dxBarButton36",
                                             "ToolBar3",      "ToolBar2",      "ToolBar5"};

} // namespace

UserRights UserRights::Of(const TCommon &common)
{
    // Filled by position: the order must follow the members of UserRights, and as all are bool a
    // swap would still compile.
    return {common.IsAdmin, common.CanSms, common.CanFax, common.CanVoice, common.CanPhone, common.CanEmail};
}

HiddenCommands HiddenCommandsFor(const UserRights &rights)
{
    HiddenCommands hidden;
    for (const RightRule &rule : RightRules) {
        // isAdmin is not asked here, so an administrator without canFax still loses 网络传真 and its
        // two commands.
        if (rights.*rule.right)
            continue;
        hidden.navigationGroups << QString::fromUtf8(rule.navigationGroup);
        for (const char *command : rule.commands)
            hidden.commands << QLatin1String(command);
    }
    // A user who lacks only canSms and isAdmin gets one group and 4 + 11 = 15 commands.
    if (!rights.isAdmin) {
        for (const char *command : AdministratorCommands)
            hidden.commands << QLatin1String(command);
    }
    return hidden;
}
