#pragma once
// The number filter of the SMS and push sends: acts on the caller's own list, so that the
// caller sees (and logs, and is charged for) exactly the numbers that went out.

#include <QStringList>

inline constexpr int SmsBatchCap = 200;
inline constexpr int PushBatchCap = 500;

// Deletes the numbers IsMobileNumber refuses (keeping the order of the rest), then every entry
// beyond cap from the end.
void KeepSendableNumbers(QStringList &numbers, int cap);
// The list as the library takes it: entries joined by ",".
QString NumberListText(const QStringList &numbers);
