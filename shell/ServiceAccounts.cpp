/*
 * Moves a user's messaging accounts between his database row, this struct and TCommon. The struct
 * and TCommon hold the passwords in revealed form: Read reveals them and Write protects them
 * again. HandTo copies the struct as it stands, so it must be filled first. ProtectStoredPasswords
 * works on the whole table and uses no instance.
 */
#include "shell/ServiceAccounts.h"

#include "core/Common.h"
#include "core/ProtectedValue.h"

#include <QSqlQuery>

ServiceAccounts ServiceAccounts::Read(TCommon &common, const QString &userId)
{
    QSqlQuery row = common.ExecSql(
        QStringLiteral("select RegistNum, RegistPwd, RegistNum2, RegistPwd2, RegistType from account where UserId=?"),
        {userId});
    ServiceAccounts accounts;
    if (!row.next())
        return accounts;
    accounts.serviceId = row.value(0).toString();
    accounts.servicePassword = ProtectedValue::Reveal(row.value(1).toString());
    accounts.interactiveId = row.value(2).toString();
    accounts.interactivePassword = ProtectedValue::Reveal(row.value(3).toString());
    accounts.type = row.value(4).toInt();
    return accounts;
}

void ServiceAccounts::Write(TCommon &common, const QString &userId) const
{
    // Groups the insert and the update; Commit is reached only when neither has thrown.
    SqlTransaction transaction(common);
    // A missing row is made with its UserId alone, so that the one update below serves new and
    // existing rows alike.
    QSqlQuery existing = common.ExecSql(QStringLiteral("select count(*) from account where UserId=?"), {userId});
    if (!existing.next() || existing.value(0).toInt() == 0)
        common.ExecSql(QStringLiteral("insert into account (UserId) values (?)"), {userId});
    common.ExecSql(QStringLiteral("update account set RegistNum=?, RegistPwd=?, RegistNum2=?, RegistPwd2=?, "
                                  "RegistType=? where UserId=?"),
                   {serviceId, ProtectedValue::Protect(servicePassword), interactiveId,
                    ProtectedValue::Protect(interactivePassword), type, userId});
    transaction.Commit();
}

void ServiceAccounts::HandTo(TCommon &common) const
{
    common.ServiceAccountId = serviceId;
    common.ServiceAccountPassword = servicePassword;
    common.InteractiveAccountId = interactiveId;
    common.InteractiveAccountPassword = interactivePassword;
    common.AccountType = type;
}

int ServiceAccounts::ProtectStoredPasswords(TCommon &common)
{
    struct ClearRow
    {
        QString userId;
        QString password;
        QString password2;
    };
    // Rows are gathered first and updated after the loop, so the table is not changed while the
    // query reads it.
    QList<ClearRow> rows;
    QSqlQuery all = common.ExecSql(QStringLiteral("select UserId, RegistPwd, RegistPwd2 from account"));
    while (all.next()) {
        const QString first = all.value(1).toString();
        const QString second = all.value(2).toString();
        // An empty password does not count as clear, so a row with two empty ones is left alone.
        const auto clear = [](const QString &value) { return !value.isEmpty() && !ProtectedValue::IsProtected(value); };
        // One clear password is enough to take the row: with a protected first and a clear second,
        // both are written back.
        if (clear(first) || clear(second))
            rows.append({all.value(0).toString(), first, second});
    }
    if (rows.isEmpty())
        return 0;
    SqlTransaction transaction(common);
    for (const ClearRow &row : std::as_const(rows)) {
        // Reveal leaves a clear value as it stands and opens a protected one: both end protected.
        common.ExecSql(QStringLiteral("update account set RegistPwd=?, RegistPwd2=? where UserId=?"),
                       {ProtectedValue::Protect(ProtectedValue::Reveal(row.password)),
                        ProtectedValue::Protect(ProtectedValue::Reveal(row.password2)), row.userId});
    }
    transaction.Commit();
    return int(rows.size());
}
