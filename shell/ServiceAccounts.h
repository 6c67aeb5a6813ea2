#pragma once
// The messaging service accounts of a user, kept in his row of `account`: the ordinary SMS
// account (RegistNum, RegistPwd), the interactive one (RegistNum2, RegistPwd2) and the account
// type. Passwords are stored protected.

#include <QString>

class TCommon;

struct ServiceAccounts
{
    QString serviceId;
    QString servicePassword;
    QString interactiveId;
    QString interactivePassword;
    int type = 0;

    // The user's row; empty accounts when he has none.
    static ServiceAccounts Read(TCommon &common, const QString &userId);
    // Writes the user's row (created when missing) in one transaction. Throws SqlError.
    void Write(TCommon &common, const QString &userId) const;
    // Hands the accounts to TCommon, where the messaging layer takes them for every call.
    void HandTo(TCommon &common) const;

    // Passwords stored in clear before protection are protected; returns how many rows changed.
    static int ProtectStoredPasswords(TCommon &common);
};
