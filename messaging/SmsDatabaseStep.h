#pragma once
// The database work of a window's handler: a failed statement is told at the window with the
// handler's prefix ("保存失败，原因：" ...) and the handler goes no further; the program carries on.

#include "core/CommonSqlError.h"

#include <QString>

#include <functional>

// True when the work ran through; otherwise inform got prefix + the database's text.
inline bool RunDatabaseStep(const std::function<void(const QString &text)> &inform, const QString &prefix,
                            const std::function<void()> &work)
{
    try {
        work();
    } catch (const SqlError &error) {
        inform(prefix + error.Text());
        return false;
    }
    return true;
}
