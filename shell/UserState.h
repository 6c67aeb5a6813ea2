#pragma once
// The logged-in user's state that the main window's creation writes into TCommon: the
// administrator flag, the service accounts of the user's account row (created at the first
// login) and the seven rights of his userInfo row. Read once per run.

#include <QString>

class TCommon;

namespace UserState {

// "admin" in any letter case.
bool IsAdministrator(const QString &userId);

// Opens AccountQue (bound to the user) and copies the account row into the module; appends the
// row with only UserId when the user has none. Returns the row's Balance (0 for a new row).
// Throws SqlError.
double LoadAccount(TCommon &common);

// Reads the user's userInfo row into the seven rights, then leaves UserInfo open over every
// user. Throws SqlError.
void LoadRights(TCommon &common);

// The warning "您目前的帐户余额已经少于10元，请您尽快充值。" is due: a service account is set, its
// balance with the fraction dropped is below 10 and the account type is 0 or 1.
bool IsLowBalance(const QString &serviceAccountId, double balance, int accountType);

} // namespace UserState
