#pragma once
// The balances stored in the user's account row: Balance for the service account, Balance2
// for the second (interactive SMS) account, in yuan. Several PCs may share one row, so a
// charge is subtracted in the database rather than written back as a value read earlier.

#include <QString>

#include <optional>

class TCommon;

enum class BalanceColumn { Service, Interactive };

// Yuan per message when the service names no price (the vendor library never does).
inline constexpr double DefaultMessagePrice = 0.1;

// The price text read as a finite decimal number; DefaultMessagePrice when it is not one.
double PriceOf(const QString &priceText);
// A balance text read as a finite decimal number; nothing when it is not one.
std::optional<double> ReadBalanceText(const QString &text);
// The service library gives its own failure codes (-117 to -100) in place of a balance.
bool IsServiceBalanceFailure(double result);

// Subtracts amount from the column of the user's row and returns the balance stored
// afterwards (0 when the user has no row). Throws SqlError.
double LowerStoredBalance(TCommon &common, BalanceColumn column, double amount);
// Writes the balance into the column of the user's row. Throws SqlError.
void StoreBalance(TCommon &common, BalanceColumn column, double balance);
