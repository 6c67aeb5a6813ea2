/*
 * Keeps a table of where each feature window appears and a registry of how to find, create and
 * prepare it. A subsystem registers its functions first; Ensure then returns the open window or
 * creates one, and the created flag it reports is meant to be passed on to RunPrepare. The
 * registry is shared by the whole program and has no lock.
 */
#include "shell/FeatureWindows.h"

#include <QHash>

namespace FeatureWindows {

namespace {

struct Registration
{
    std::function<QWidget *()> existing;
    std::function<QWidget *()> create;
    Prepare prepare;
};

QHash<FeatureWindow, Registration> &Registrations()
{
    // A function-local static exists from its first use, so registration does not depend on the
    // initialisation order of other files.
    static QHash<FeatureWindow, Registration> registrations;
    return registrations;
}

} // namespace

const QList<FeatureWindowPlace> &Places()
{
    using W = FeatureWindow;
    // Captions and object names repeat those of CommandSurface and must be changed together with
    // them. A null means that the window has no such place: Orders has no menu item or button, and
    // Products has a navigation group without an entry. MemoList shares the navigation entry of
    // TodayMemos, so dxNavBar1Item1 doesn't identify one window.
    static const QList<FeatureWindowPlace> places = {
        {W::CallLog, "电话管理(&P)", "通话记录", "CallLogItem", "通话记录", "dxBarLargeButton12", "电话管理", "通话记录",
         "dxNavBar1Item14", false},
        {W::LineMonitor, "电话管理(&P)", "通话监听", "dxBarButton21", nullptr, nullptr, "电话管理", "通话监听",
         "dxNavBar1Item15", false},
        {W::MailInbox, "邮件(&E)", "收件箱", "MailInboxItem", nullptr, nullptr, "邮件", "收件箱", "dxNavBar1Item17",
         false},
        {W::TodayMemos, "备忘录(&Y)", "今日备忘", "N24", "今日备忘", "TodayMemosButton", "今日备忘", "今日备忘",
         "dxNavBar1Item1", true},
        {W::MemoList, "备忘录(&Y)", "备忘管理(&M)", "MemoListItem", nullptr, nullptr, "今日备忘", "今日备忘",
         "dxNavBar1Item1", true},
        {W::ContactList, "客户资料(&T)", "打开客户资料(&O)", "N46", "客户资料", "ContactListButton", "客户资料", nullptr,
         nullptr, true},
        {W::ContactChangeLog, "客户资料(&T)", "客户资料修改记录", "dxBarButton35", nullptr, nullptr, nullptr, nullptr,
         nullptr, false},
        {W::SmsInbox, "短信管理(&S)", "收信箱(&E)", "N50", "收信箱", "dxBarLargeButton3", "短信管理", "收信箱",
         "dxNavBar1Item3", false},
        {W::SmsPending, "短信管理(&S)", "待发送短信(&A)", "N56", nullptr, nullptr, "短信管理", "待发送短信",
         "dxNavBar1Item5", false},
        {W::SmsSentLog, "短信管理(&S)", "已发送短信(&L)", "N37", nullptr, nullptr, "短信管理", "已发送短信",
         "dxNavBar1Item6", false},
        {W::SmsStatusReports, "短信管理(&S)", "状态报告查询", "SmsReportsItem", nullptr, nullptr, "短信管理",
         "状态报告查询", "dxNavBar1Item7", false},
        {W::MmsPending, "彩信管理(&C)", "待发送彩信", "dxBarButton44", nullptr, nullptr, nullptr, nullptr, nullptr, false},
        {W::MmsSentLog, "彩信管理(&C)", "彩信发送记录", "dxBarButton43", nullptr, nullptr, nullptr, nullptr, nullptr,
         false},
        {W::FaxStatusReports, "网络传真(&F)", "状态报告查询(&R)", "FaxReportsItem", nullptr, nullptr, "网络传真",
         "状态报告查询", "dxNavBar1Item9", false},
        {W::Products, nullptr, nullptr, nullptr, "商品管理", "dxBarLargeButton16", "商品管理", nullptr, nullptr, true},
        {W::Orders, nullptr, nullptr, nullptr, nullptr, nullptr, "订单管理", "全部订单", "dxNavBar1Item20", false},
        {W::WorkOrders, nullptr, nullptr, nullptr, nullptr, nullptr, "工单管理", "全部工单", "dxNavBar1Item21", false},
    };
    return places;
}

const FeatureWindowPlace &PlaceOf(FeatureWindow window)
{
    for (const FeatureWindowPlace &place : Places()) {
        if (place.window == window)
            return place;
    }
    // Each window passed in needs a row in Places(); reaching this point is undefined behaviour,
    // not an error result.
    Q_UNREACHABLE();
}

void RegisterWindow(FeatureWindow window, std::function<QWidget *()> existing, std::function<QWidget *()> create,
                    Prepare prepare)
{
    // Registering the same window again replaces its earlier functions.
    Registrations().insert(window, {std::move(existing), std::move(create), std::move(prepare)});
}

bool IsRegistered(FeatureWindow window)
{
    return Registrations().contains(window);
}

QWidget *Ensure(FeatureWindow window, bool *created)
{
    *created = false;
    const auto found = Registrations().constFind(window);
    if (found == Registrations().constEnd())
        return nullptr;
    // The open window is asked for first, so create runs only when there is none. Neither function
    // is tested for being empty, so both must be supplied at registration.
    if (QWidget *existing = found->existing())
        return existing;
    *created = true;
    return found->create();
}

void RunPrepare(FeatureWindow window, QWidget &widget, bool created)
{
    const auto found = Registrations().constFind(window);
    // prepare is optional, and calling an empty std::function would throw.
    if (found != Registrations().constEnd() && found->prepare)
        found->prepare(widget, created);
}

void Clear()
{
    // Drops the functions, not the widgets; Ensure returns null until a window is registered
    // again.
    Registrations().clear();
}

} // namespace FeatureWindows
