#pragma once
// A failed statement inside a window's handler: told at the window in the program's words, and
// the handler ends there; the program carries on.

#include "core/CommonSqlError.h"

#include <QString>

namespace HandlerError {

inline const QString QueryFailed = QStringLiteral("查询失败\r\n原因：");
inline const QString SaveFailed = QStringLiteral("保存失败，原因：");
inline const QString DeleteFailed = QStringLiteral("删除失败，原因：");

// Runs work; when a statement fails, tell receives prefix + the database's text and the result
// is false.
template <class Tell, class Work>
bool Run(Tell &&tell, const QString &prefix, Work &&work)
{
    try {
        work();
        return true;
    } catch (const SqlError &error) {
        tell(prefix + error.Text());
        return false;
    }
}

} // namespace HandlerError
