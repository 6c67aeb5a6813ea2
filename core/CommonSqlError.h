#pragma once
// A failed statement: the database layer's error text, raised to the window that ran it.

#include <QSqlError>
#include <QString>

#include <stdexcept>

class SqlError : public std::runtime_error
{
public:
    SqlError(const QSqlError &error, const QString &statement);
    explicit SqlError(const QString &text);

    // What a failed write on a full disk says, before the database layer's own text.
    inline static const QString DiskFullText = QStringLiteral("数据库所在的磁盘空间不足");

    // The database layer's text, as the windows show it after their own prefix.
    QString Text() const { return text_; }
    QString Statement() const { return statement_; }

private:
    QString text_;
    QString statement_;
};
