#pragma once
// The SMS vendor channel: balance, sending and reception through libEUCPComm.so. Each call
// loads the library, calls one function and frees it again; no state survives between calls.
// The channel takes no lock: its callers serialise every call into it (and into the
// messaging service library) under one process-wide lock.

#include "messaging/VendorResult.h"

#include <QString>

// Account ids that begin with this (letter case counts) are served by the vendor library.
inline constexpr char VendorAccountPrefix[] = "0SDK";

bool IsVendorAccount(const QString &accountId);

// The account's balance text. code 0 on success (balanceText then holds the library's decimal
// text), else the library's value (0 reported as -1) or a VendorFailureCode.
VendorResult EucpGetBalance(const QString &accountId, QString &balanceText);

// Sends content to numbers (joined by ","): SendSMS when scheduleTime is empty, else
// SendScheSMS with the schedule time unchanged. code 0 on success, else the library's value
// (0 reported as -1) or a VendorFailureCode.
VendorResult EucpSendSms(const QString &accountId, const QString &numbers, const QString &content,
                         const QString &scheduleTime);

struct VendorReception
{
    // code 1 on success; a library result of 0 is reported as -1, other values unchanged.
    VendorResult result;
    // On success the reception list of the delivered SMS in delivery order, empty when none
    // arrived; empty on failure.
    QString receptionList;
};

// Fetches the SMS received for the account.
VendorReception EucpReceiveSms(const QString &accountId);
