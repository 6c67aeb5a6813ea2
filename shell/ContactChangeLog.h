#pragma once
// The contact change log (UserAddrBookOpLog) as its window reads it. No widgets.

#include <QString>

// "增加", "修改" or "删除" for OpType 0, 1, 2; empty for any other value.
QString ContactOperationName(int opType);
