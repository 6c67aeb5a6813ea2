/*
 * Keeps a registry through which windows are opened without their classes being known here.
 * RegisterWindow stores the callbacks for a window; Ensure then returns the existing widget or
 * creates one and reports which, and RunPrepare passes that flag on to the window's own
 * preparation. Ensure does not run the preparation itself, so an opener calls both, in that order.
 * Places is a fixed table, independent of what is registered.
 */
#include "core/FeatureWindows.h"

#include <QHash>

namespace FeatureWindows {

namespace {

// The first two functions are called unchecked and must not be empty; prepare may be.
struct Registration
{
    std::function<QWidget *()> existing;
    std::function<QWidget *()> create;
    Prepare prepare;
};

QHash<FeatureWindow, Registration> &Registrations()
{
    // Built on first use, so a registration made during static initialization already finds it.
    static QHash<FeatureWindow, Registration> registrations;
    return registrations;
}

} // namespace

// The window value alone identifies a row: TodayMemos and MemoList, for example, carry the same
// three texts.
const QList<FeatureWindowPlace> &Places()
{
    using W = FeatureWindow;
    // The log windows' entries follow their mode: the openers select them.
    static const QList<FeatureWindowPlace> places = {
        {W::ContactList, "客户资料", nullptr, nullptr, true, false},
        {W::CallLog, "电话管理", "通话记录", "dxNavBar1Item14", false, true},
        {W::LineMonitor, "电话管理", "通话监听", "dxNavBar1Item15", false, false},
        {W::TodayMemos, "今日备忘", "今日备忘", "dxNavBar1Item1", true, true},
        {W::MemoList, "今日备忘", "今日备忘", "dxNavBar1Item1", true, false},
        {W::SmsInbox, "短信管理", "收信箱", "dxNavBar1Item3", false, false},
        {W::SmsPending, "短信管理", "待发送短信", "dxNavBar1Item5", false, false},
        {W::SmsSentLog, "短信管理", "已发送短信", "dxNavBar1Item6", false, false},
        {W::SmsStatusReports, "短信管理", "状态报告查询", "dxNavBar1Item7", false, false},
        {W::FaxStatusReports, "网络传真", "状态报告查询", "dxNavBar1Item9", false, false},
        {W::VoiceStatusReports, "语音广播", nullptr, nullptr, false, false},
        {W::FaxLog, nullptr, nullptr, nullptr, false, false},
        {W::VoiceLog, nullptr, nullptr, nullptr, false, false},
        {W::MailInbox, "邮件", "收件箱", "dxNavBar1Item17", false, false},
        {W::MailLog, nullptr, nullptr, nullptr, false, false},
        {W::ContactChangeLog, nullptr, nullptr, nullptr, false, true},
        {W::MmsSentLog, nullptr, nullptr, nullptr, false, false},
        {W::MmsPending, nullptr, nullptr, nullptr, false, false},
        {W::Orders, nullptr, nullptr, nullptr, false, true},
        {W::WorkOrders, nullptr, nullptr, nullptr, false, true},
        {W::Products, nullptr, nullptr, nullptr, false, true},
        {W::WorkRecords, nullptr, nullptr, nullptr, false, true},
        {W::CorpSite, "企业频道", nullptr, nullptr, false, true},
    };
    return places;
}

// The reference stays valid for the program's life, as it points into the static table.
const FeatureWindowPlace &PlaceOf(FeatureWindow window)
{
    for (const FeatureWindowPlace &place : Places()) {
        if (place.window == window)
            return place;
    }
    // Every window passed in must have a row in Places; a new enum value without one makes this
    // call undefined behaviour.
    Q_UNREACHABLE();
}

void RegisterWindow(FeatureWindow window, std::function<QWidget *()> existing, std::function<QWidget *()> create,
                    Prepare prepare)
{
    // Registering a window again replaces its earlier callbacks.
    Registrations().insert(window, {std::move(existing), std::move(create), std::move(prepare)});
}

bool IsRegistered(FeatureWindow window)
{
    return Registrations().contains(window);
}

QWidget *Existing(FeatureWindow window)
{
    const auto found = Registrations().constFind(window);
    // Null has two meanings here: not registered, or registered with no widget at present.
    // IsRegistered tells them apart.
    return found == Registrations().constEnd() ? nullptr : found->existing();
}

// Here created must not be null, since it is written before anything else.
QWidget *Ensure(FeatureWindow window, bool *created)
{
    *created = false;
    const auto found = Registrations().constFind(window);
    if (found == Registrations().constEnd())
        return nullptr;
    if (QWidget *existing = found->existing())
        return existing;
    *created = true;
    // The callback runs from inside the registry, so it must not register or clear windows: that
    // could destroy the function while it runs. The flag is already true, even if create returns
    // null.
    return found->create();
}

void RunPrepare(FeatureWindow window, QWidget &widget, bool created)
{
    const auto found = Registrations().constFind(window);
    // A window that is not registered, or has no preparation, is passed over silently.
    if (found != Registrations().constEnd() && found->prepare)
        found->prepare(widget, created);
}

void Clear()
{
    // Drops the callbacks alone; widgets already created are not deleted here.
    Registrations().clear();
}

} // namespace FeatureWindows
