/*
 * Keeps one prepared statement for each SQL text and binds the given values before each run. Exec,
 * Found and Insert all go through Bound. The exact text is the key, so changing values belong in
 * the list: written into the text, they would add a statement each time.
 */
#include "core/StatementCache.h"

#include "core/BoundStatement.h"
#include "core/Common.h"

StatementCache::StatementCache(TCommon &common) : common_(common) {}

StatementCache::~StatementCache() = default;

BoundStatement &StatementCache::Bound(const QString &sql, const QVariantList &values)
{
    // A new text gets an empty entry here, which is taken out again when preparing throws.
    std::shared_ptr<BoundStatement> &statement = statements_[sql];
    if (!statement) {
        try {
            statement = common_.PrepareBound(sql);
        } catch (...) {
            statements_.remove(sql);
            throw;
        }
    }
    for (int i = 0; i < values.size(); ++i)
        statement->Bind(i, common_.Dialect().BindValue(values[i]));
    return *statement;
}

void StatementCache::Exec(const QString &sql, const QVariantList &values)
{
    Bound(sql, values).Exec();
}

bool StatementCache::Found(const QString &sql, const QVariantList &values)
{
    return Bound(sql, values).ExecFirstRow();
}

qint64 StatementCache::Insert(const QString &sql, const QVariantList &values)
{
    BoundStatement &statement = Bound(sql, values);
    statement.Exec();
    return statement.LastInsertId();
}
