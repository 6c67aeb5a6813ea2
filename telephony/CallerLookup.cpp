/*
 * Finds the addrbook contact a telephone number belongs to. CallerLookupSql builds a one-row
 * select and CallerLookupNumbers the values for its number marks; CallerLookup::Find binds the two
 * together and keeps the prepared statement for the next number. The result is copied into a
 * CallerContact, whose history part feeds the history search. LookupCaller does the same for a
 * single number, without keeping the statement.
 */
#include "telephony/CallerLookup.h"

#include "core/BoundStatement.h"
#include "core/Common.h"
#include "core/NumberCheck.h"
#include "core/SqlDialect.h"

#include <QStringList>

namespace {

// The columns the call windows use of the caller, in the order Find reads them: the card and
// what the history pages search by.
enum CallerColumn { Key, Name, Sex, Company, Mobile1, Mobile2, Phone1, Phone2, Fax, Email, Attachments };
// Find reads the values by CallerColumn, so both lists must keep the same order: Company is 3, and
// entry 3 here is 单位.
const QStringList CallerColumns{QStringLiteral("编号"),     QStringLiteral("姓名"),       QStringLiteral("性别"),
                                QStringLiteral("单位"),     QStringLiteral("移动电话1"),  QStringLiteral("移动电话2"),
                                QStringLiteral("固定电话1"), QStringLiteral("固定电话2"), QStringLiteral("传真"),
                                QStringLiteral("电子邮件地址"), QStringLiteral("附件")};

// The number columns a caller is looked up in.
const QStringList CallerNumberColumns{QStringLiteral("移动电话1"), QStringLiteral("移动电话2"), QStringLiteral("固定电话1"),
                                      QStringLiteral("固定电话2")};

} // namespace

QString CallerLookupSql(bool ownerTest, const SqlDialect &dialect)
{
    // The number marks stand first in the text and the user id mark last, which is the order Find
    // binds them in.
    QString where = NumberSpellingsCondition(CallerNumberColumns);
    // Shared contacts (empty or null owner) are tested through coalesce, which no index answers:
    // otherwise the owner test, which every shared contact passes, can be chosen to drive the
    // look-up instead of the number indexes.
    if (ownerTest)
        where += QStringLiteral(" and (coalesce(userId,'')='' or userId=?)");
    // No ordering is given, so when several contacts share the number the database decides which
    // one comes back.
    return dialect.SelectTop(1, CallerColumns.join(QStringLiteral(", ")) + QStringLiteral(" from addrbook where ") + where);
}

QVariantList CallerLookupNumbers(const QString &number)
{
    // The column count comes from the same list the condition is built from, so values and marks
    // stay equal in number when a column is added.
    return NumberSpellingValues(number, int(CallerNumberColumns.size()));
}

CallerLookup::CallerLookup(TCommon &common, CallerScope scope)
    : common_(common)
    , scope_(scope)
{
}

// Defined here because BoundStatement is only declared in the header, and unique_ptr needs the
// complete type to delete it.
CallerLookup::~CallerLookup() = default;

std::optional<CallerContact> CallerLookup::Find(const QString &number)
{
    if (number.trimmed().isEmpty())
        return std::nullopt;
    // An administrator searches without the owner test under AdminSeesAll, but with it under
    // OwnOnly.
    const bool ownerTest = scope_ == CallerScope::OwnOnly || !common_.IsAdmin;
    // The SQL text depends on the owner test, so the statement is prepared anew when IsAdmin has
    // changed since the last look-up.
    if (!statement_ || preparedOwnerTest_ != ownerTest) {
        statement_ = common_.PrepareBound(CallerLookupSql(ownerTest, common_.Dialect()));
        preparedOwnerTest_ = ownerTest;
    }
    const SqlDialect &dialect = common_.Dialect();
    const QVariantList numbers = CallerLookupNumbers(number);
    for (int i = 0; i < numbers.size(); ++i)
        statement_->Bind(i, dialect.BindValue(numbers[i]));
    // Positions count from 0: with eight number values at 0 to 7, the user id goes to 8.
    if (ownerTest)
        statement_->Bind(int(numbers.size()), dialect.BindValue(common_.CurrentUserId));
    if (!statement_->ExecFirstRow())
        return std::nullopt;
    const auto text = [this](CallerColumn column) { return statement_->Value(column).toString(); };
    CallerContact contact;
    contact.id = statement_->Value(Key).toInt();
    contact.name = text(Name);
    contact.sex = text(Sex);
    contact.company = text(Company);
    contact.history.id = contact.id;
    contact.history.mobile1 = text(Mobile1);
    contact.history.mobile2 = text(Mobile2);
    contact.history.phone1 = text(Phone1);
    contact.history.phone2 = text(Phone2);
    contact.history.fax = text(Fax);
    contact.history.email = text(Email);
    contact.history.attachments = text(Attachments);
    return contact;
}

std::optional<CallerContact> LookupCaller(TCommon &common, const QString &number, CallerScope scope)
{
    // The contact holds its own copies of the values, so it outlives this temporary look-up.
    return CallerLookup(common, scope).Find(number);
}

std::optional<HistoryContact> HistoryOfCaller(const std::optional<CallerContact> &contact)
{
    if (!contact)
        return std::nullopt;
    return contact->history;
}

QString NewContactNumberColumn(const QString &number)
{
    if (number.isEmpty())
        return QString();
    // Only the first character decides: "138..." gives 移动电话1, while "010..." and "+86..." give
    // 固定电话1.
    return number.startsWith(QLatin1Char('1')) ? QStringLiteral("移动电话1") : QStringLiteral("固定电话1");
}
