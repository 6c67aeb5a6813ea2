#pragma once
// Statements a loop runs again and again (once a message of a send run), each prepared at its
// first run and kept until the cache goes: a run of a thousand messages parses them once, not a
// thousand times. Every run of a statement ends with it, so no read stays open between runs. The
// cache must go before its connection closes.

#include <QHash>
#include <QString>
#include <QVariantList>

#include <memory>

class BoundStatement;
class TCommon;

class StatementCache
{
public:
    explicit StatementCache(TCommon &common);
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // Runs sql with values bound in their order. Throws SqlError.
    void Exec(const QString &sql, const QVariantList &values);
    // Runs it and tells whether it gave a row. Throws SqlError.
    bool Found(const QString &sql, const QVariantList &values);
    // Runs an insert and returns the new row's ID; 0 when the driver does not tell it. Throws SqlError.
    qint64 Insert(const QString &sql, const QVariantList &values);

private:
    BoundStatement &Bound(const QString &sql, const QVariantList &values);

    TCommon &common_;
    QHash<QString, std::shared_ptr<BoundStatement>> statements_;
};
