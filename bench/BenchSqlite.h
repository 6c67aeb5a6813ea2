#pragma once
// The least work for a statement, beside which the benches set what the program does: the same
// SQL through the sqlite3 C API on the program's own connection (the same file, page cache and
// registered functions), every value of every row read as SQLite hands it over.

#include "BenchAnchor.h"

#include "core/SqliteBoundStatement.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <sqlite3.h>

#include <cstdio>

namespace BenchSqlite {

class Statement
{
public:
    Statement(const QSqlDatabase &database, const QString &sql)
        : connection_(SqliteConnectionOf(database))
    {
        const QByteArray text = sql.toUtf8();
        if (!connection_ || sqlite3_prepare_v2(connection_, text.constData(), int(text.size()), &statement_, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "sqlite3 refused: %s\n%s\n", connection_ ? sqlite3_errmsg(connection_) : "no connection",
                         text.constData());
            BenchAnchor::Fail();
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds the texts to the '?' in order, then steps through every row, each value read; the
    // rows read.
    int Run(const QList<QByteArray> &texts = {})
    {
        if (!statement_)
            return -1;
        sqlite3_reset(statement_);
        for (int i = 0; i < texts.size(); ++i)
            sqlite3_bind_text(statement_, i + 1, texts[i].constData(), int(texts[i].size()), SQLITE_STATIC);
        int rows = 0;
        const int columns = sqlite3_column_count(statement_);
        while (sqlite3_step(statement_) == SQLITE_ROW) {
            ++rows;
            for (int column = 0; column < columns; ++column) {
                if (sqlite3_column_type(statement_, column) == SQLITE_INTEGER)
                    sink_ += sqlite3_column_int64(statement_, column);
                else
                    sink_ += sqlite3_column_bytes(statement_, column) + (sqlite3_column_text(statement_, column) ? 1 : 0);
            }
        }
        sqlite3_reset(statement_);
        return rows;
    }

private:
    sqlite3 *connection_ = nullptr;
    sqlite3_stmt *statement_ = nullptr;
    long long sink_ = 0;
};

// Prepares, runs and finalizes the statement once; the rows read.
inline int RunOnce(const QSqlDatabase &database, const QString &sql, const QList<QByteArray> &texts = {})
{
    return Statement(database, sql).Run(texts);
}

// Runs a statement that writes, its texts bound to the '?' in order; the rows it changed, -1 (the
// anchor failed) when it fails.
inline int Change(const QSqlDatabase &database, const QString &sql, const QList<QByteArray> &texts = {})
{
    sqlite3 *connection = SqliteConnectionOf(database);
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    bool done = connection && sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &statement, nullptr) == SQLITE_OK;
    for (int i = 0; done && i < texts.size(); ++i)
        sqlite3_bind_text(statement, i + 1, texts[i].constData(), int(texts[i].size()), SQLITE_STATIC);
    done = done && sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    if (!done) {
        std::fprintf(stderr, "sqlite3 failed: %s\n%s\n", connection ? sqlite3_errmsg(connection) : "no connection",
                     text.constData());
        BenchAnchor::Fail();
        return -1;
    }
    return sqlite3_changes(connection);
}

} // namespace BenchSqlite
