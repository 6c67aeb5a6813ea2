#include "calendar/MemoRecord.h"

#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/MemoDueRule.h"

#include <QSqlRecord>

namespace {

const QDate TimeOnlyDate(1899, 12, 30);

QDateTime StoredMoment(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : CommonFormats::ParseDateTime(value.toString());
}

// Every weekday, day of month and month day comes round within this many years of validity.
constexpr int FullCycleYears = 8;

// What a rule waits for that its validity does not hold, as the refusal names it.
QString AwaitedDay(const MemoRecord &memo)
{
    switch (MemoPeriod(memo.period)) {
    case MemoPeriod::Weekly: return memo.value;
    case MemoPeriod::Monthly: return memo.value + QStringLiteral("日");
    case MemoPeriod::Yearly: return QString(memo.value).replace(QLatin1Char('-'), QStringLiteral("月")) + QStringLiteral("日");
    case MemoPeriod::OnDay: return memo.value;
    case MemoPeriod::Daily:
    case MemoPeriod::EveryNDays: break;
    }
    return QStringLiteral("提醒的日子");
}

// A yearly value whose month and day no year has (2-30, 4-31).
bool NoYearHas(const MemoRecord &memo)
{
    if (memo.period != int(MemoPeriod::Yearly))
        return false;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 31; ++day) {
            if (memo.value == MemoDueRule::YearlyValue(month, day))
                return !QDate::isValid(2000, month, day);
        }
    }
    return false;
}

} // namespace

namespace MemoRecords {

MemoRecord NewMemo(const QString &userId, int groupId, const QString &linkManIds, const QDate &today)
{
    MemoRecord memo;
    memo.period = int(MemoPeriod::OnDay);
    memo.value = CommonFormats::DateText(today);
    memo.start = today;
    memo.end = today.addDays(5);
    memo.time = QTime::currentTime();
    memo.linkManIds = JoinContactIds(ContactIds(linkManIds));
    memo.userId = userId;
    memo.groupId = groupId;
    return memo;
}

QList<qint64> ContactIds(const QString &linkManIds)
{
    QList<qint64> ids;
    for (const QString &part : linkManIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok && !ids.contains(id))
            ids << id;
    }
    return ids;
}

QString JoinContactIds(const QList<qint64> &ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

MemoCheck Check(const QString &title, const QString &text, const MemoPeriodControls &controls, const QDate &start,
                const QDate &end, int contactCount)
{
    if (title.isEmpty())
        return {MemoCheck::Title, QStringLiteral("请输入提醒标题")};
    if (text.isEmpty())
        return {MemoCheck::Text, QStringLiteral("请输入提醒内容")};
    if (controls.item == int(MemoPeriodItem::EveryNDays) && MemoPeriodChoice::EveryDaysCount(controls.everyDays) < 1)
        return {MemoCheck::EveryDays, QStringLiteral("请输入正确有效的天数")};
    if (controls.item != int(MemoPeriodItem::OnDay) && start >= end)
        return {MemoCheck::EndDate, QStringLiteral("结束日期必需大于起始日期")};
    if (contactCount > MostContacts)
        return {MemoCheck::Contacts, QStringLiteral("相关联系人不能超过50个，请移除部分")};
    return {};
}

MemoCheck FitValidity(MemoRecord &memo)
{
    if (memo.period == int(MemoPeriod::OnDay)) {
        const QDate day = CommonFormats::ParseDateTime(memo.value).date();
        if (day.isValid()) {
            memo.start = qMin(memo.start, day);
            memo.end = qMax(memo.end, day);
        }
    }
    const QString never = QStringLiteral("，该备忘永远不会提醒，");
    if (NoYearHas(memo))
        return {MemoCheck::Period, AwaitedDay(memo) + QStringLiteral("不存在") + never + QStringLiteral("请重新选择日期")};
    const MemoPeriodRule rule{memo.period, memo.value, QDateTime(memo.start, QTime(0, 0)), QDateTime(memo.end, QTime(0, 0))};
    const QDate last = qMin(memo.end, memo.start.addYears(FullCycleYears));
    for (QDate day = memo.start; day.isValid() && day <= last; day = day.addDays(1)) {
        if (MemoDueRule::IsDue(rule, day))
            return {};
    }
    return {MemoCheck::EndDate, QStringLiteral("提醒的有效期（") + CommonFormats::DateText(memo.start) + QStringLiteral("至")
                                    + CommonFormats::DateText(memo.end) + QStringLiteral("）内没有") + AwaitedDay(memo) + never
                                    + QStringLiteral("请修改有效期或提醒周期")};
}

bool Load(TCommon &common, int id, MemoRecord &memo)
{
    // The administrator opens every user's memos; anyone else only his own.
    QSqlQuery query = common.IsAdmin ? common.ExecSql(QStringLiteral("select * from Remind where 编号=?"), {id})
                                     : common.ExecSql(QStringLiteral("select * from Remind where 编号=? and userId=?"),
                                                      {id, common.CurrentUserId});
    if (!query.next())
        return false;
    const QSqlRecord row = query.record();
    memo.id = id;
    memo.title = row.value(QStringLiteral("提醒标题")).toString();
    memo.text = row.value(QStringLiteral("提醒内容")).toString();
    memo.period = row.value(QStringLiteral("提醒周期")).toInt();
    memo.value = row.value(QStringLiteral("周期具体值")).toString();
    memo.start = StoredMoment(row.value(QStringLiteral("起始日期"))).date();
    memo.end = StoredMoment(row.value(QStringLiteral("结束日期"))).date();
    memo.time = StoredMoment(row.value(QStringLiteral("提醒时间"))).time();
    memo.timed = row.value(QStringLiteral("到点提醒")).toInt() != 0;
    memo.linkManIds = row.value(QStringLiteral("LinkManIds")).toString();
    memo.userId = row.value(QStringLiteral("UserId")).toString();
    memo.groupId = row.value(QStringLiteral("GroupId")).toInt();
    return true;
}

void Save(TCommon &common, MemoRecord &memo)
{
    const SqlDialect &dialect = common.Dialect();
    const QVariantList values{memo.title,
                              memo.text,
                              memo.period,
                              memo.value,
                              dialect.BindValue(QDateTime(memo.start, QTime(0, 0))),
                              dialect.BindValue(QDateTime(memo.end, QTime(0, 0))),
                              dialect.BindValue(QDateTime(TimeOnlyDate, QTime(memo.time.hour(), memo.time.minute()))),
                              memo.timed ? 1 : 0,
                              JoinContactIds(ContactIds(memo.linkManIds)),
                              memo.groupId};
    SqlTransaction transaction(common);
    if (memo.id == 0) {
        common.ExecSql(QStringLiteral("insert into Remind (提醒标题, 提醒内容, 提醒周期, 周期具体值, 起始日期, 结束日期, 提醒时间, "
                                      "到点提醒, LinkManIds, GroupId, UserId) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       values + QVariantList{memo.userId});
        QSqlQuery id = common.ExecSql(QStringLiteral("select max(编号) from Remind where UserId=?"), {memo.userId});
        if (id.next())
            memo.id = id.value(0).toInt();
    } else {
        common.ExecSql(QStringLiteral("update Remind set 提醒标题=?, 提醒内容=?, 提醒周期=?, 周期具体值=?, 起始日期=?, 结束日期=?, "
                                      "提醒时间=?, 到点提醒=?, LinkManIds=?, GroupId=? where 编号=?"),
                       values + QVariantList{memo.id});
    }
    transaction.Commit();
    emit common.MemosChanged();
}

} // namespace MemoRecords
