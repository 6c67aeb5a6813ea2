/*
 * Writes marks and bulletin texts straight to userInfo, holding no state but the TCommon
 * reference. Each write checks for the administrator before any SQL runs.
 */
#include "shell/BulletinStore.h"

#include "core/Common.h"
#include "shell/UserStore.h"

namespace {
const QString MarkColumn = QStringLiteral("选择");
}

BulletinStore::BulletinStore(TCommon &common) : common_(common) {}

// value and where are pasted into the statement, so they must be SQL built by this class; data
// goes through values. The where text brings its own leading space, and an empty one changes every
// user.
void BulletinStore::SetMarks(const QString &value, const QString &where, const QVariantList &values)
{
    RequireAdministrator(common_);
    common_.ExecSql(QStringLiteral("update userInfo set ") + MarkColumn + QLatin1Char('=') + value + where, values);
}

void BulletinStore::MarkAll()
{
    SetMarks(QStringLiteral("1"));
}

void BulletinStore::MarkNone()
{
    SetMarks(QStringLiteral("0"));
}

void BulletinStore::InvertMarks()
{
    SetMarks(common_.Dialect().ToggleBit(MarkColumn));
}

void BulletinStore::ToggleMark(const QString &userId)
{
    SetMarks(common_.Dialect().ToggleBit(MarkColumn), QStringLiteral(" where UserId=?"), {userId});
}

void BulletinStore::SetBulletin(const QString &userId, const QString &text)
{
    RequireAdministrator(common_);
    common_.ExecSql(QStringLiteral("update userInfo set Content=? where UserId=?"), {text, userId});
}

int BulletinStore::Publish(const QString &text)
{
    RequireAdministrator(common_);
    // Counted before the update; with no marks the update is skipped and 0 is returned.
    QSqlQuery count = common_.ExecSql(QStringLiteral("select count(*) from userInfo where ") + MarkColumn + QStringLiteral("=1"));
    const int marked = count.next() ? count.value(0).toInt() : 0;
    if (marked > 0)
        common_.ExecSql(QStringLiteral("update userInfo set Content=? where ") + MarkColumn + QStringLiteral("=1"), {text});
    return marked;
}
