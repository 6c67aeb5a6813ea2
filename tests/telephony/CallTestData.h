#pragma once
// The caller and the CTI server's call id the call tests share.

#include <QString>

inline const QString Number = QStringLiteral("057188886666");
inline const QString CallId = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
