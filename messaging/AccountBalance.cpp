/*
 * Reads money texts and keeps the balance columns of the current user's account row. Both writers
 * address the row by CurrentUserId and then reopen the account query if it is open. A failed
 * statement leaves through an exception, so the query is not reopened in that case.
 */
#include "messaging/AccountBalance.h"

#include "core/Common.h"

#include <QLocale>
#include <QSqlQuery>

#include <cmath>

namespace {

// The name is put into the SQL text because a column cannot be a bound parameter; only these two
// literals can come out.
QString ColumnName(BalanceColumn column)
{
    return column == BalanceColumn::Interactive ? QStringLiteral("Balance2") : QStringLiteral("Balance");
}

// Refreshes the account query when a window holds it open, so that it shows the stored value.
void ReopenAccountQuery(TCommon &common)
{
    if (common.AccountQue.IsOpen())
        common.ReopenDataSet(common.AccountQue);
}

} // namespace

std::optional<double> ReadBalanceText(const QString &text)
{
    // The C locale reads a point as the decimal sign whatever the system settings are, so " 12.50
    // " gives 12.5.
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // The C locale reads "nan" and "inf" too; neither is an amount of money.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

double PriceOf(const QString &priceText)
{
    return ReadBalanceText(priceText).value_or(DefaultMessagePrice);
}

// The codes are whole numbers: -105 is a failure, while -105.5 is taken as a balance.
bool IsServiceBalanceFailure(double result)
{
    return result >= -117.0 && result <= -100.0 && result == static_cast<int>(result);
}

double LowerStoredBalance(TCommon &common, BalanceColumn column, double amount)
{
    const QString name = ColumnName(column);
    // The stored value counts: 5.0 less 0.5 gives 4.5, even if this PC last saw 6.0.
    common.ExecSql(QStringLiteral("update account set %1 = %1 - ? where UserId = ?").arg(name),
                   {amount, common.CurrentUserId});
    QSqlQuery row = common.ExecSql(QStringLiteral("select %1 from account where UserId = ?").arg(name),
                                   {common.CurrentUserId});
    const double balance = row.next() ? row.value(0).toDouble() : 0.0;
    ReopenAccountQuery(common);
    return balance;
}

void StoreBalance(TCommon &common, BalanceColumn column, double balance)
{
    common.ExecSql(QStringLiteral("update account set %1 = ? where UserId = ?").arg(ColumnName(column)),
                   {balance, common.CurrentUserId});
    ReopenAccountQuery(common);
}
