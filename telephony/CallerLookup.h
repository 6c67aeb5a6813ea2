#pragma once
// Who a telephone number belongs to: the addrbook row whose mobile or fixed numbers equal it,
// with or without China's country prefix on either side, among the contacts the looking user
// may see.

#include "contacts/HistoryConditions.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class BoundStatement;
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

// "select top 1 <the columns the windows use> from addrbook where (移动电话1 in (?,...) or ...) and
// (owner test)": CallerLookupNumbers bound to the number marks, then, with the owner test, the
// user id. Answered from the number indexes.
QString CallerLookupSql(bool ownerTest, const SqlDialect &dialect);
// The values of the look-up's number marks: the ways the number may be stored, for each column.
QVariantList CallerLookupNumbers(const QString &number);

// The look-up of one window, prepared once and run for every number it is given (the dial
// window looks up at every key).
class CallerLookup
{
public:
    CallerLookup(TCommon &common, CallerScope scope);
    ~CallerLookup();

    // Nothing when no contact matched or the number is blank. Throws SqlError.
    std::optional<CallerContact> Find(const QString &number);

private:
    TCommon &common_;
    CallerScope scope_;
    // Bound straight into SQLite on the embedded database: the dial window looks up at every key.
    std::unique_ptr<BoundStatement> statement_;
    // Whose contacts the prepared statement tests for; none before the first look-up.
    std::optional<bool> preparedOwnerTest_;
};

// A single look-up. Throws SqlError.
std::optional<CallerContact> LookupCaller(TCommon &common, const QString &number, CallerScope scope);
// The history columns of the matched contact; nothing when none matched.
std::optional<HistoryContact> HistoryOfCaller(const std::optional<CallerContact> &contact);
// The addrbook column a new contact's number goes into: mobiles begin with "1"; empty number: none.
QString NewContactNumberColumn(const QString &number);
