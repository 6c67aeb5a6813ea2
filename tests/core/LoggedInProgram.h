#pragma once
// The program started again on a data folder of the test's own and its user bob logged in: a new
// connection to the database there, as after a restart.

#include "core/Common.h"

#include <QFile>
#include <QString>

#include <memory>

inline std::unique_ptr<TCommon> LogInOnDataFolder(const QString &folder)
{
    qputenv("PELMARK_HOME", QFile::encodeName(folder));
    qputenv("PELMARK_ADMIN_PASSWORD", "test-password");
    auto common = std::make_unique<TCommon>();
    common->CurrentUserId = QStringLiteral("bob");
    return common;
}
