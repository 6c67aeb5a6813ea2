/*
 * Sorts a pasted list of numbers into queue rows and typed lines. The text is split, sorted and
 * optionally checked, then looked up in the address book chunk by chunk. A number found there is
 * inserted into sendqueue with the contact's details; what remains of the chunk goes to the host
 * as typed lines. Host callbacks report progress and can stop the fill between numbers. If the
 * queue is open at the end, duplicates are removed and taken off the reported count.
 */
#include "messaging/SmsQueueFill.h"

#include "core/Common.h"
#include "core/NumberCheck.h"
#include "core/SqlLiteral.h"
#include "core/Utils.h"

#include <QSqlQuery>

#include <algorithm>

namespace {
// A cancelled fill reports how far it got and skips the duplicate step.
SmsQueueFiller::Result Cancelled(SmsQueueFiller::Result result, int position)
{
    // position counts the number just handled too, since the step is counted before the host is
    // asked whether to go on.
    result.cancelled = true;
    result.added = position;
    return result;
}
} // namespace

QueueNumberSource QueueNumberSource::Mobile()
{
    return {{QStringLiteral("移动电话1"), QStringLiteral("移动电话2")}, &IsMobileNumber};
}

QueueNumberSource QueueNumberSource::Fax()
{
    return {{QStringLiteral("传真")}, &IsFaxNumber};
}

// A chunk size below 1 is raised to 1, because the loop in Add advances by it and would otherwise
// never move on.
SmsQueueFiller::SmsQueueFiller(TCommon &common, RecipientQueue::QueueOwner owner, QueueNumberSource source,
                               int lookupBatch)
    : common_(common), owner_(std::move(owner)), source_(std::move(source)), lookupBatch_(std::max(1, lookupBatch))
{
}

QStringList SmsQueueFiller::ParseNumbers(const QString &commaText)
{
    QStringList numbers = FromCommaText(commaText);
    // Sorting puts equal numbers side by side, which std::unique needs. Add's binary search relies
    // on this same case-insensitive order, so the comparisons must change together.
    std::sort(numbers.begin(), numbers.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    numbers.erase(std::unique(numbers.begin(), numbers.end(),
                              [](const QString &a, const QString &b) {
                                  return a.compare(b, Qt::CaseInsensitive) == 0;
                              }),
                  numbers.end());
    return numbers;
}

QString SmsQueueFiller::LookupSql(const QStringList &numbers, QVariantList &values) const
{
    // SQL Server takes at most 2,100 parameters; a larger chunk goes as quoted literals.
    constexpr qsizetype MaxParameters = 2100;
    // Each number is bound once per column: 1000 numbers in two columns make 2000 parameters and
    // are bound, while 2000 numbers make 4000 and go as literals.
    const bool bound = numbers.size() * source_.columns.size() < MaxParameters;
    QString list = SqlLiteral::TextList(numbers);
    if (bound) {
        QStringList marks;
        for (qsizetype i = 0; i < numbers.size(); ++i)
            marks << QStringLiteral("?");
        list = marks.join(QLatin1Char(','));
    }
    QStringList matches;
    for (const QString &column : source_.columns) {
        matches << column + QStringLiteral(" in(%1)").arg(list);
        if (bound) {
            // The whole list is repeated for each column, in the order in which the placeholders
            // appear in the statement.
            for (const QString &number : numbers)
                values << number;
        }
    }
    // Both texts go in with one arg call, so a percent sign inside a quoted number is not taken
    // for a placeholder.
    QString sql = QStringLiteral("select 编号,姓名,单位,%1 from addrbook where (%2)")
                      .arg(source_.columns.join(QLatin1Char(',')), matches.join(QStringLiteral(" or ")));
    // Anyone but an administrator finds only his own contacts and those with an empty userId.
    if (!owner_.isAdmin)
        sql += QStringLiteral(" and (userId=%1 or userId='')").arg(SqlLiteral::Text(owner_.userId));
    return sql;
}

SmsQueueFiller::Result SmsQueueFiller::Add(const QString &commaText, bool validate, bool &queueOpen,
                                           const Host &host)
{
    Result result;
    if (commaText.isEmpty())
        return result;
    // Like every fill: what a send cut short left is finished before rows come and go.
    common_.RecoverEndedSends();
    QStringList numbers = ParseNumbers(commaText);
    // Without validation the numbers go on unchecked. With it, empty entries are dropped without a
    // report to the host.
    if (validate) {
        QStringList valid;
        for (const QString &number : numbers) {
            if (source_.accepts(number))
                valid << number;
            else if (!number.isEmpty() && host.invalidNumber)
                host.invalidNumber(number);
        }
        numbers = valid;
    }
    result.added = int(numbers.size());
    if (numbers.isEmpty())
        return result;

    const int maximum = int(numbers.size());
    int position = 0;
    // A host without a progress callback cannot cancel, so the fill runs to its end.
    const auto step = [&] {
        ++position;
        return !host.progress || host.progress(position, maximum);
    };
    TypedLineSet typed(host.typedLines);
    QSqlQuery insert = common_.PrepareSql(
        QStringLiteral("insert into sendqueue (编号,姓名,单位,手机号码,userid,ListId,发送) values (?,?,?,?,?,?,1)"));

    for (qsizetype first = 0; first < numbers.size(); first += lookupBatch_) {
        const QStringList batch = numbers.mid(first, lookupBatch_);
        // The batch is sorted already: bisection finds a row's numbers.
        QStringList searchList = batch;
        QVariantList values;
        const QString lookup = LookupSql(batch, values);
        QSqlQuery rows = common_.ExecSql(lookup, values);
        ++result.lookups;
        // Stops reading as soon as every number of the chunk is placed, even if more contacts
        // match.
        while (!searchList.isEmpty() && rows.next()) {
            queueOpen = true;
            // Columns 0 to 2 are 编号, 姓名 and 单位; the number columns follow in the order of
            // source_.columns. One contact can give a row for each of its numbers.
            for (int column = 3; column < 3 + source_.columns.size(); ++column) {
                const QString number = rows.value(column).toString();
                const auto found = std::lower_bound(
                    searchList.begin(), searchList.end(), number,
                    [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
                if (number.isEmpty() || found == searchList.end() || found->compare(number, Qt::CaseInsensitive) != 0)
                    continue;
                insert.addBindValue(rows.value(0));
                insert.addBindValue(rows.value(1).toString());
                insert.addBindValue(rows.value(2).toString());
                insert.addBindValue(number);
                insert.addBindValue(owner_.userId);
                insert.addBindValue(owner_.listId);
                TCommon::ExecPrepared(insert);
                // Erasing keeps the rest sorted for the next search. A number shared by several
                // contacts is thus inserted only for the first one read.
                searchList.erase(found);
                if (!step())
                    return Cancelled(result, position);
            }
        }
        for (const QString &number : searchList) {
            if (!typed.Add(number)) {
                // A line already in the box takes no step, so position can end below maximum.
                --result.added;
                continue;
            }
            if (host.addTypedLine)
                host.addTypedLine(number);
            if (!step())
                return Cancelled(result, position);
        }
    }
    // With 5 numbers, 1 of them already typed and 2 rows removed as duplicates, added ends at 5 -
    // 1 - 2 = 2.
    if (queueOpen)
        result.added -= RemoveDuplicates();
    return result;
}

int SmsQueueFiller::RemoveDuplicates()
{
    QSqlQuery query =
        common_.ExecSql(RecipientQueue::DuplicateRemovalSql(common_.Dialect(), RecipientQueueKind::Sms, owner_.userId,
                                                            owner_.listId));
    // Qt gives -1 when the row count is unknown; taken as it is, that would raise the caller's
    // total by one.
    return std::max(0, query.numRowsAffected());
}
