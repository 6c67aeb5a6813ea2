#include "core/SqliteBoundStatement.h"

#include "core/CommonSqlError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDriver>

#include <sqlite3.h>

sqlite3 *SqliteConnectionOf(const QSqlDatabase &database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

SqliteBoundStatement::SqliteBoundStatement(const QSqlDatabase &database, const QString &sql)
    : connection_(SqliteConnectionOf(database)), sql_(sql)
{
    if (!connection_)
        throw SqlError(QSqlError(QStringLiteral("Driver not loaded"), QString(), QSqlError::ConnectionError), sql);
    const int result = sqlite3_prepare16_v2(connection_, sql.constData(), int((sql.size() + 1) * sizeof(QChar)),
                                            &statement_, nullptr);
    if (result != SQLITE_OK)
        throw SqlError(Error("Unable to execute statement", QSqlError::StatementError, result), sql_);
}

SqliteBoundStatement::~SqliteBoundStatement()
{
    sqlite3_finalize(statement_);
}

QSqlError SqliteBoundStatement::Error(const char *what, QSqlError::ErrorType type, int code) const
{
    const QString message = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(connection_)));
    return QSqlError(QCoreApplication::translate("QSQLiteResult", what), message, type, QString::number(code));
}

void SqliteBoundStatement::Bind(int position, const QVariant &value)
{
    const int index = position + 1;
    int result = SQLITE_OK;
    const auto bindText = [&](const QString &text, void (*lifetime)(void *)) {
        return sqlite3_bind_text16(statement_, index, text.unicode(), int(text.size() * sizeof(QChar)), lifetime);
    };
    switch (value.typeId()) {
    case QMetaType::UnknownType: result = sqlite3_bind_null(statement_, index); break;
    case QMetaType::QString: {
        // The text is read where it lies: it stays unchanged until Exec.
        const QString *text = static_cast<const QString *>(value.constData());
        result = text->isNull() ? sqlite3_bind_null(statement_, index) : bindText(*text, SQLITE_STATIC);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray *bytes = static_cast<const QByteArray *>(value.constData());
        result = bytes->isNull() ? sqlite3_bind_null(statement_, index)
                                 : sqlite3_bind_blob(statement_, index, bytes->constData(), int(bytes->size()),
                                                     SQLITE_STATIC);
        break;
    }
    case QMetaType::Int:
    case QMetaType::Bool: result = sqlite3_bind_int(statement_, index, value.toInt()); break;
    case QMetaType::Double: result = sqlite3_bind_double(statement_, index, value.toDouble()); break;
    case QMetaType::UInt:
    case QMetaType::LongLong: result = sqlite3_bind_int64(statement_, index, value.toLongLong()); break;
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        result = dateTime.isValid() ? bindText(dateTime.toString(Qt::ISODateWithMs), SQLITE_TRANSIENT)
                                    : sqlite3_bind_null(statement_, index);
        break;
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        result = date.isValid() ? bindText(date.toString(Qt::ISODate), SQLITE_TRANSIENT)
                                : sqlite3_bind_null(statement_, index);
        break;
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        result = time.isValid() ? bindText(time.toString(u"hh:mm:ss.zzz"), SQLITE_TRANSIENT)
                                : sqlite3_bind_null(statement_, index);
        break;
    }
    default:
        // As the driver: what is no type above (and not null) goes as its text.
        result = value.isNull() ? sqlite3_bind_null(statement_, index) : bindText(value.toString(), SQLITE_TRANSIENT);
        break;
    }
    if (result != SQLITE_OK)
        throw SqlError(Error("Unable to bind parameters", QSqlError::StatementError, result), sql_);
}

void SqliteBoundStatement::Exec()
{
    int result = sqlite3_step(statement_);
    if (result == SQLITE_DONE || result == SQLITE_ROW) {
        sqlite3_reset(statement_);
        return;
    }
    // As the driver: a plain constraint or error takes its code and message from the reset, any
    // other failure (extended codes included) its own.
    QSqlError error;
    if (result == SQLITE_CONSTRAINT || result == SQLITE_ERROR) {
        result = sqlite3_reset(statement_);
        error = Error("Unable to fetch row", QSqlError::ConnectionError, result);
    } else {
        error = Error("Unable to fetch row", QSqlError::ConnectionError, result);
        sqlite3_reset(statement_);
    }
    throw SqlError(error, sql_);
}
