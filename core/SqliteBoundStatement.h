#pragma once
// The embedded database's BoundStatement: prepared and run on the Qt SQLite driver's own
// connection, values bound as the driver binds them, refusals worded as the driver words them.
// It must be destroyed before its connection closes.

#include "core/BoundStatement.h"

#include <QSqlError>
#include <QStringEncoder>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The Qt SQLite driver's connection of the database; null when it is no open SQLite connection.
sqlite3 *SqliteConnectionOf(const QSqlDatabase &database);

class SqliteBoundStatement final : public BoundStatement
{
public:
    // Throws SqlError when the statement cannot be prepared.
    SqliteBoundStatement(const QSqlDatabase &database, const QString &sql);
    ~SqliteBoundStatement() override;
    SqliteBoundStatement(const SqliteBoundStatement &) = delete;
    SqliteBoundStatement &operator=(const SqliteBoundStatement &) = delete;
    void Bind(int position, const QVariant &value) override;
    void Exec() override;
    bool ExecFirstRow() override;
    qint64 LastInsertId() const override;

private:
    // Binds the texts and takes one step: SQLITE_ROW or SQLITE_DONE, the statement not reset.
    // Throws SqlError (the statement reset) on any other result.
    int Step();
    // The driver's error: its text for what failed, the connection's message and the code.
    QSqlError Error(const char *what, QSqlError::ErrorType type, int code) const;

    // Texts go to SQLite as UTF-8, the database's own encoding, all from one buffer: bound as
    // UTF-16 each would be translated and allocated on its own. They are bound at Exec, when the
    // buffer no longer moves, and stay until the first Bind after it.
    struct PendingText
    {
        int index;
        qsizetype offset;
        qsizetype size;
    };
    int BindText(int index, QStringView text);

    sqlite3 *connection_ = nullptr;
    sqlite3_stmt *statement_ = nullptr;
    QString sql_;
    QStringEncoder utf8_{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    std::vector<char> texts_;
    std::vector<PendingText> pendingTexts_; // index -1: bound again since
    std::vector<qsizetype> latestText_; // by index, the pending text bound there last, or -1
    bool ran_ = false; // Exec ran since the last Bind
};
