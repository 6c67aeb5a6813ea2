#include "calendar/MemoListRules.h"

#include "core/CommonFormats.h"
#include "core/MemoDueRule.h"

namespace {

QString OwnedCondition(const QStringList &ids, const QString &userId, bool isAdmin, QVariantList &values)
{
    QString condition = QStringLiteral(" where [编号] in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!isAdmin) {
        condition += QStringLiteral(" and userId=?");
        values << userId;
    }
    return condition;
}

} // namespace

namespace MemoListRules {

MemoRowState StateOf(int period, const QString &value, const QDate &start, const QDate &end, const QDate &today)
{
    if (period == int(MemoPeriod::OnDay)) {
        const QDate day = CommonFormats::ParseDateTime(value).date();
        if (day.isValid() && day < today)
            return MemoRowState::RunOut;
        if (day.isValid() && day > today)
            return MemoRowState::NotBegun;
        return MemoRowState::Current;
    }
    if (end.isValid() && end < today)
        return MemoRowState::RunOut;
    if (start.isValid() && start > today)
        return MemoRowState::NotBegun;
    return MemoRowState::Current;
}

QColor TextColour(MemoRowState state, bool selected)
{
    switch (state) {
    case MemoRowState::RunOut: return selected ? QColor(255, 120, 120) : QColor(255, 0, 0);
    case MemoRowState::NotBegun: return selected ? QColor(155, 198, 255) : QColor(16, 16, 255);
    case MemoRowState::Current: break;
    }
    return {};
}

QStringList NumericKeys(const QStringList &keys)
{
    QStringList ids;
    for (const QString &key : keys) {
        bool ok = false;
        const qint64 id = key.trimmed().toLongLong(&ok);
        if (ok)
            ids << QString::number(id);
    }
    return ids;
}

QString DeleteSql(const QStringList &keys, const QString &userId, bool isAdmin, QVariantList &values)
{
    const QStringList ids = NumericKeys(keys);
    if (ids.isEmpty())
        return {};
    return QStringLiteral("delete from Remind") + OwnedCondition(ids, userId, isAdmin, values);
}

QString TransferSql(const QStringList &keys, const QString &toUser, const QString &userId, bool isAdmin,
                    QVariantList &values)
{
    const QStringList ids = NumericKeys(keys);
    if (ids.isEmpty())
        return {};
    values << toUser;
    return QStringLiteral("update Remind set userId=?") + OwnedCondition(ids, userId, isAdmin, values);
}

} // namespace MemoListRules
