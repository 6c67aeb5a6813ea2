/*
 * Fills the shared TCommon object with the current user's account data and rights, and answers two
 * small questions about users and balances. Both loaders depend on CurrentUserId being set first,
 * and both close and reopen shared queries, so a row position held in them is lost.
 */
#include "shell/UserState.h"

#include "core/Common.h"
#include "core/ProtectedValue.h"
#include "core/SqlLiteral.h"

#include <cmath>

namespace UserState {

namespace {
constexpr double LowBalanceLimit = 10;
}

bool IsAdministrator(const QString &userId)
{
    return userId.toLower() == QLatin1String("admin");
}

double LoadAccount(TCommon &common)
{
    common.AccountQue.Close();
    common.AccountQue.Open();
    // Without an account row one is inserted for the current user, and 0 is returned. The account
    // fields in common then keep their earlier values.
    if (common.AccountQue.RecordCount() == 0) {
        common.ExecSql(QStringLiteral("insert into account (UserId) values (?)"), {common.CurrentUserId});
        common.AccountQue.Close();
        common.AccountQue.Open();
        return 0;
    }
    common.ServiceAccountId = common.AccountQue.Value(QStringLiteral("RegistNum")).toString();
    common.ServiceAccountPassword = ProtectedValue::Reveal(common.AccountQue.Value(QStringLiteral("RegistPwd")).toString());
    common.InteractiveAccountId = common.AccountQue.Value(QStringLiteral("RegistNum2")).toString();
    common.InteractiveAccountPassword =
        ProtectedValue::Reveal(common.AccountQue.Value(QStringLiteral("RegistPwd2")).toString());
    common.AccountType = common.AccountQue.Value(QStringLiteral("RegistType")).toInt();
    return common.AccountQue.Value(QStringLiteral("Balance")).toDouble();
}

void LoadRights(TCommon &common)
{
    common.UserInfo.Close();
    common.UserInfo.SetSql(QStringLiteral("select * from userInfo where UserId=") +
                           SqlLiteral::Text(common.CurrentUserId));
    common.UserInfo.Open();
    // Paired with columns by position: index 3 reads phoneP into CanPhone. Both lists must change
    // together, along with the loop's count.
    bool TCommon::*const rights[] = {&TCommon::CanSms,   &TCommon::CanFax,  &TCommon::CanVoice, &TCommon::CanPhone,
                                     &TCommon::CanPlayRecordings, &TCommon::CanDeleteLogs, &TCommon::CanEmail};
    const char *const columns[] = {"smsP", "faxP", "voiceP", "phoneP", "RecPlayP", "LogDelP", "EmailP"};
    // With no row for the user, every right becomes false.
    const bool found = common.UserInfo.RecordCount() > 0;
    for (int i = 0; i < 7; ++i)
        common.*rights[i] = found && common.UserInfo.Value(QLatin1String(columns[i])).toBool();
    common.UserInfo.Close();
    // Takes the one-user filter off again; later reopenings of the shared query would otherwise
    // return only the current user.
    common.UserInfo.SetSql(QStringLiteral("select * from userInfo "));
    common.UserInfo.Open();
}

bool IsLowBalance(const QString &serviceAccountId, double balance, int accountType)
{
    // A balance of 9.99 truncates to 9 and is low, while 10 is not. Without a service account the
    // answer is false.
    return !serviceAccountId.isEmpty() && std::trunc(balance) < LowBalanceLimit &&
           (accountType == 0 || accountType == 1);
}

} // namespace UserState
