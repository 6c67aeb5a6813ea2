#pragma once
// Who a telephone number belongs to: the addrbook row whose mobile or fixed numbers equal it,
// among the contacts the looking user may see.

#include "contacts/HistoryConditions.h"

#include <QString>

#include <optional>

class SqlDialect;
class TCommon;

// Whose contacts a lookup searches besides the shared ones.
enum class CallerScope {
    // The administrator searches everybody's contacts (incoming-call window).
    AdminSeesAll,
    // Everybody, the administrator too, searches only his own contacts (dial window).
    OwnOnly,
};

struct CallerContact
{
    int id = 0;          // 编号
    QString name;        // 姓名
    QString sex;         // 性别
    QString company;     // 单位
    HistoryContact history;
};

// "select top 1 * from addrbook where (移动电话1='n' or ...) and (owner test)", answered from the
// number indexes; a blank number matches nothing.
QString CallerLookupSql(const QString &number, const QString &userId, bool isAdmin, CallerScope scope,
                        const SqlDialect &dialect);
// Runs the lookup; nothing when no contact matched. Throws SqlError.
std::optional<CallerContact> LookupCaller(TCommon &common, const QString &number, CallerScope scope);
// The history columns of the matched contact; nothing when none matched.
std::optional<HistoryContact> HistoryOfCaller(const std::optional<CallerContact> &contact);
// The addrbook column a new contact's number goes into: mobiles begin with "1"; empty number: none.
QString NewContactNumberColumn(const QString &number);
