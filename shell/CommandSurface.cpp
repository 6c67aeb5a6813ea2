/*
 * Holds the menus, tool bar buttons and navigation entries as constant tables and returns
 * references to them. Nothing is executed here: each entry carries a command name as text for its
 * reader to resolve. One command can stand in several tables under different object names; CallLog
 * is CallLogItem in the menu, dxBarLargeButton12 on the tool bar and dxNavBar1Item14 in the
 * navigation. A renamed command must therefore be changed in each table that uses it.
 */
#include "shell/CommandSurface.h"

namespace CommandSurface {

namespace {

using K = EntryKind;

// Stores the pointers without copying the text, so the arguments must outlive the tables; string
// literals do.
MenuEntry Item(const char *caption, const char *objectName, const char *command)
{
    return {K::Item, caption, objectName, command};
}
// Caption, object name and command stay null, so a reader must look at kind before using them.
const MenuEntry Line{K::Separator};
// Opens a nested level that lasts until the next EndSubmenu. The command stays null, since a
// submenu runs nothing itself.
MenuEntry Submenu(const char *caption, const char *objectName)
{
    return {K::Submenu, caption, objectName};
}
// Each Submenu needs one of these; without it the entries that follow would still belong to the
// open submenu.
const MenuEntry EndSubmenu{K::EndSubmenu};

} // namespace

const QList<MenuSpec> &Menus()
{
    // Built on the first call and kept until the program ends, so returned references stay valid.
    // Nesting is written flat: under AccountMenu, ServiceAccountMenu opens, takes ServiceNumber,
    // Recharge and Balance, and is closed before InteractiveAccountMenu opens beside it with
    // InteractiveBalance. Captions are not unique, as 状态报告查询 occurs under both SMS and voice, so
    // an item is identified by its object name or command. An & in a caption marks the shortcut
    // letter of the item.
    static const QList<MenuSpec> menus = {
        {"设置(&O)",
         "SetupMenu",
         {Item("登录密码修改(&P)", "ShowPasswordForm", "PasswordChange"), Line,
          Item("系统设置(&S)", "N35", "Settings"), Item("用户管理", "dxBarButton18", "UserManager"),
          Item("公告设置", "dxBarButton36", "BulletinSettings"), Line, Item("退出(&X)", "N10", "Exit")}},
        {"电话管理(&P)",
         "dxBarSubItem3",
         {Item("电话线路管理", "dxBarButton19", "LinesManager"), Item("录音号码设置", "dxBarButton22", "RecordNumbers"),
          Line, Item("通话记录", "CallLogItem", "CallLog"), Item("通话监听", "dxBarButton21", "LineMonitor"),
          Item("快速拨号", "dxBarButton23", "QuickDial"), Item("模拟来电", "dxBarButton32", "SimulatedCall")}},
        {"邮件(&E)",
         "dxBarSubItem2",
         {Item("邮箱设置", "dxBarButton26", "MailSettings"), Line, Item("收件箱", "MailInboxItem", "MailInbox"),
          Item("待发邮件", "MailPendingItem", "MailPending"), Item("已发邮件", "MailSentItem", "MailSent"), Line,
          Item("接收邮件", "ReceiveMailItem", "ReceiveMail"), Item("发送邮件", "SendMailItem", "SendMail")}},
        {"备忘录(&Y)",
         "MemoMenu",
         {Item("今日备忘", "N24", "TodayMemos"), Item("备忘管理(&M)", "MemoListItem", "MemoList"),
          Item("新建备忘(&N)", "N26", "NewMemo")}},
        {"客户资料(&T)",
         "ContactMenu",
         {Item("打开客户资料(&O)", "N46", "ContactList"), Item("联系人自定义字段管理(&D)", "N15", "CustomFields"), Line,
          Item("客户资料字段显示设置(&F)", "N20", "FieldSettings"), Item("号码分类管理", "dxBarButton12", "NumberClasses"),
          Item("客户资料修改记录", "dxBarButton35", "ContactChangeLog")}},
        {"短信管理(&S)",
         "N4",
         {Item("短语库(&M)", "N30", "Phrases"), Line, Item("收信箱(&E)", "N50", "SmsInbox"),
          Item("待发送短信(&A)", "N56", "SmsPending"), Item("已发送短信(&L)", "N37", "SmsSentLog"),
          Item("状态报告查询", "SmsReportsItem", "SmsReports"), Line, Item("发送短信(&S)", "N31", "SendSms"),
          Item("接收短信(&R)", "N40", "ReceiveSms"), Item("发送个性化短信", "dxBarButton33", "PersonalisedSms")}},
        {"彩信管理(&C)",
         "MmsMenu",
         {Item("发送彩信", "dxBarButton39", "MmsSend"), Item("待发送彩信", "dxBarButton44", "MmsPending"),
          Item("彩信发送记录", "dxBarButton43", "MmsSentLog")}},
        {"网络传真(&F)",
         "N41",
         {Item("待发送传真(&D)", "N57", "FaxPending"), Item("已发送传真(&L)", "N52", "FaxSent"),
          Item("状态报告查询(&R)", "FaxReportsItem", "FaxReports"), Item("发送传真(&S)", "N42", "SendFax")}},
        {"语音广播(&V)",
         "dxBarSubItem1",
         {Item("语音库", "dxBarButton5", "Voices"), Line, Item("待发语音", "VoicePendingItem", "VoicePending"),
          Item("已发送语音", "dxBarButton7", "VoiceSent"), Item("状态报告查询", "dxBarButton10", "VoiceReports"),
          Item("发送语音短信", "dxBarButton6", "SendVoice")}},
        {"软件管理(&M)",
         "AccountMenu",
         {Submenu("普通短信帐号管理", "ServiceAccountMenu"), Item("服务号查询", "dxBarButton14", "ServiceNumber"),
          Item("帐户充值(&C)", "N33", "Recharge"), Item("余额查询(&B)", "N34", "Balance"), EndSubmenu,
          Submenu("互动短信帐号管理", "InteractiveAccountMenu"),
          Item("余额查询", "dxBarButton42", "InteractiveBalance"), EndSubmenu}},
        {"数据管理(&D)",
         "DataMenu",
         {Submenu("联系人导入(&I)", "dxBarSubItem4"), Item("生成导入模板", "N67", "ImportTemplate"),
          Item("导入&OutLook联系人", "OutLook1", "ImportOutlook"), Item("从&CSV文件导入", "CVS1", "ImportCsv"),
          EndSubmenu, Submenu("联系人导出(&O)", "dxBarSubItem5"), Item("联系人导出CSV格式", "N22", "ContactExport"),
          Item("联系人导出Excel格式", "dxBarButton34", "ExportExcel"), EndSubmenu}},
        {"帮助(&H)",
         "HelpMenu",
         {Item("帮助(&H)", "N17", "Help"), Line, Item("软件在线升级(&O)", "N53", "Update"),
          Item("查看软件通知(&N)", "dxBarButton15", "Notices"), Line,
          Item("怎样购买充值卡(&C)", "N62", "RechargeCardPage"), Line, Item("关于(&A)", "N16", "About")}},
    };
    return menus;
}

const QList<Command> &ToolBar()
{
    // The order of the rows is the order of the buttons. Products and SendPush appear in neither
    // the menus nor the navigation entries, so removing their buttons here would take them off the
    // command surface altogether.
    static const QList<Command> buttons = {
        {"通话记录", "dxBarLargeButton12", "CallLog"},   {"快速拨号", "dxBarLargeButton11", "QuickDial"},
        {"今日备忘", "TodayMemosButton", "TodayMemos"},  {"客户资料", "ContactListButton", "ContactList"},
        {"收信箱", "dxBarLargeButton3", "SmsInbox"},     {"商品管理", "dxBarLargeButton16", "Products"},
        {"系统设置", "SettingsButton", "Settings"},      {"发送传真", "dxBarLargeButton7", "SendFax"},
        {"发送语音", "dxBarLargeButton9", "SendVoice"},  {"发送短信", "dxBarLargeButton8", "SendSms"},
        {"发送PUSH", "dxBarLargeButton10", "SendPush"},  {"接收邮件", "dxBarLargeButton13", "ReceiveMail"},
        {"发送邮件", "dxBarLargeButton14", "SendMail"},
    };
    return buttons;
}

// The voice group stays hidden: its entries are reached from the menu only.
const QList<NavigationEntry> &NavigationEntries()
{
    // The group is repeated on each row, and rows of one group stand together. The entry text
    // alone is ambiguous: 状态报告查询 is SmsReports under 短信管理 and FaxReports under 网络传真. The numbers
    // in the object names do not give the order; dxNavBar1Item17 comes before dxNavBar1Item21, but
    // dxNavBar1Item20 comes after it. The order and work order commands are found in this table
    // alone, each with one row for all, today, this week and this month.
    static const QList<NavigationEntry> entries = {
        {"电话管理", "通话记录", "dxNavBar1Item14", "CallLog"},
        {"电话管理", "通话监听", "dxNavBar1Item15", "LineMonitor"},
        {"电话管理", "快速拨号", "dxNavBar1Item16", "QuickDial"},
        {"今日备忘", "今日备忘", "dxNavBar1Item1", "TodayMemos"},
        {"短信管理", "收信箱", "dxNavBar1Item3", "SmsInbox"},
        {"短信管理", "待发送短信", "dxNavBar1Item5", "SmsPending"},
        {"短信管理", "已发送短信", "dxNavBar1Item6", "SmsSentLog"},
        {"短信管理", "状态报告查询", "dxNavBar1Item7", "SmsReports"},
        {"网络传真", "待发送传真", "dxNavBar1Item4", "FaxPending"},
        {"网络传真", "已发送传真", "dxNavBar1Item8", "FaxSent"},
        {"网络传真", "状态报告查询", "dxNavBar1Item9", "FaxReports"},
        {"邮件", "收件箱", "dxNavBar1Item17", "MailInbox"},
        {"邮件", "待发邮件", "dxNavBar1Item18", "MailPending"},
        {"邮件", "已发邮件", "dxNavBar1Item19", "MailSent"},
        {"工单管理", "全部工单", "dxNavBar1Item21", "AllWorkOrders"},
        {"工单管理", "今日工单", "dxNavBar1Item23", "TodayWorkOrders"},
        {"工单管理", "本周工单", "dxNavBar1Item24", "WeekWorkOrders"},
        {"工单管理", "本月工单", "dxNavBar1Item25", "MonthWorkOrders"},
        {"订单管理", "全部订单", "dxNavBar1Item20", "AllOrders"},
        {"订单管理", "今日订单", "dxNavBar1Item22", "TodayOrders"},
        {"订单管理", "本周订单", "dxNavBar1Item26", "WeekOrders"},
        {"订单管理", "本月订单", "dxNavBar1Item27", "MonthOrders"},
    };
    return entries;
}

} // namespace CommandSurface
