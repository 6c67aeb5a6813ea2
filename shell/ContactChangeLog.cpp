/*
 * Turns a logged operation code into its display text, without reading the log.
 */
#include "shell/ContactChangeLog.h"

QString ContactOperationName(int opType)
{
    switch (opType) {
    case 0:
        return QStringLiteral("增加");
    case 1:
        return QStringLiteral("修改");
    case 2:
        return QStringLiteral("删除");
    default:
        return QString();
    }
}
