#pragma once
// A statement prepared once and run many times with its values bound by position. A QSqlQuery
// does bookkeeping per bound value that a bulk write of millions of values feels; the embedded
// database's form binds straight into SQLite instead. Which form a connection gets is its
// dialect's answer (SqlDialect::Prepare).

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

class BoundStatement
{
public:
    virtual ~BoundStatement() = default;
    // Position from 0. Values are bound as a QSqlQuery binds them (a null text is NULL); a text
    // must stay unchanged until Exec.
    virtual void Bind(int position, const QVariant &value) = 0;
    // Runs the statement with the values bound. Throws SqlError, with the text a QSqlQuery
    // would give, when it is refused.
    virtual void Exec() = 0;
    // Runs it and keeps its first row, as a look-up reads one; false when it gave none. Throws
    // SqlError as Exec does.
    virtual bool ExecFirstRow() = 0;
    // The ID of the row the last run inserted; 0 when the driver does not tell it.
    virtual qint64 LastInsertId() const = 0;
    // A column of the row kept: a text, a whole number (qint64), a real or bytes; null for NULL
    // and after a run without a row.
    QVariant Value(int column) const { return row_.value(column); }

protected:
    QVariantList row_;
};

// The generic form, through a QSqlQuery of the connection.
class QueryBoundStatement final : public BoundStatement
{
public:
    // Throws SqlError when the statement cannot be prepared.
    QueryBoundStatement(const QSqlDatabase &database, const QString &sql);
    void Bind(int position, const QVariant &value) override;
    void Exec() override;
    bool ExecFirstRow() override;
    qint64 LastInsertId() const override;

private:
    QSqlQuery query_;
};
