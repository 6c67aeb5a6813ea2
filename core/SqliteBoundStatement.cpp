/*
 * Runs one prepared statement through SQLite's C interface on the connection that the Qt driver
 * holds. Bind passes numbers, blobs and nulls to SQLite at once but gathers texts as UTF-8 in one
 * buffer; the first Step after it binds those texts and marks the statement as run. Exec and
 * ExecFirstRow both go through Step and then reset the statement, so it can run again with the
 * same values. The first Bind after a run drops all earlier values, so a parameter not bound again
 * is NULL in the next run.
 */
#include "core/SqliteBoundStatement.h"

#include "core/CommonSqlError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>

sqlite3 *SqliteConnectionOf(const QSqlDatabase &database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds the pointer itself, so constData gives the address of a sqlite3 pointer.
    // The cast relies on the exact type name tested above.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

SqliteBoundStatement::SqliteBoundStatement(const QSqlDatabase &database, const QString &sql)
    : connection_(SqliteConnectionOf(database)), sql_(sql)
{
    // Without a connection there is no SQLite message to read, so this error brings its own text
    // and does not go through Error.
    if (!connection_)
        throw SqlError(QSqlError(QStringLiteral("Driver not loaded"), QString(), QSqlError::ConnectionError), sql);
    // The length is in bytes and counts the null that ends the text: ten characters give 22.
    const int result = sqlite3_prepare16_v2(connection_, sql.constData(), int((sql.size() + 1) * sizeof(QChar)),
                                            &statement_, nullptr);
    // On an error SQLite leaves the statement null, so nothing leaks although the destructor does
    // not run after a constructor that throws.
    if (result != SQLITE_OK)
        throw SqlError(Error("Unable to execute statement", QSqlError::StatementError, result), sql_);
}

SqliteBoundStatement::~SqliteBoundStatement()
{
    sqlite3_finalize(statement_);
}

// Reads the connection's latest message, so it must be called before another SQLite call on that
// connection can replace it.
QSqlError SqliteBoundStatement::Error(const char *what, QSqlError::ErrorType type, int code) const
{
    const QString message = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(connection_)));
    return QSqlError(QCoreApplication::translate("QSQLiteResult", what), message, type, QString::number(code));
}

// Appends the UTF-8 form of the text to the shared buffer and notes an offset, not an address,
// because the buffer may move as it grows. The texts "ab" and "é" bound in turn get offsets 0 and
// 2, each with size 2.
int SqliteBoundStatement::BindText(int index, QStringView text)
{
    const qsizetype offset = qsizetype(texts_.size());
    // Room for the longest possible result; the buffer is cut back to the bytes really written
    // further down.
    texts_.resize(texts_.size() + size_t(utf8_.requiredSpace(text.size())));
    char *const start = texts_.data() + offset;
    const qsizetype size = utf8_.appendToBuffer(start, text) - start;
    if (utf8_.hasError()) {
        // A lone surrogate: SQLite's own translation of it is what the driver stores.
        utf8_.resetState();
        texts_.resize(size_t(offset));
        // SQLite copies this text at once, since nothing here keeps it until the run. It gets no
        // pending entry, so Step leaves the binding alone.
        return sqlite3_bind_text16(statement_, index, text.data(), int(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    texts_.resize(size_t(offset + size));
    // Parameter 3 needs four slots: slot 0 stays at -1, as SQLite counts parameters from 1.
    if (index >= int(latestText_.size()))
        latestText_.resize(size_t(index) + 1, -1);
    latestText_[size_t(index)] = qsizetype(pendingTexts_.size());
    pendingTexts_.push_back({index, offset, size});
    return SQLITE_OK;
}

void SqliteBoundStatement::Bind(int position, const QVariant &value)
{
    if (ran_) {
        // The texts of the last run are left behind: no value may point into them.
        sqlite3_clear_bindings(statement_);
        texts_.clear();
        pendingTexts_.clear();
        std::fill(latestText_.begin(), latestText_.end(), -1);
        ran_ = false;
    }
    const int index = position + 1;
    int result = SQLITE_OK;
    // A new value cancels a text still waiting for the same parameter. Otherwise, after binding
    // "a" and then 5 at one position, Step would put "a" over the 5.
    if (index < int(latestText_.size()) && latestText_[size_t(index)] >= 0) {
        pendingTexts_[size_t(latestText_[size_t(index)])].index = -1;
        latestText_[size_t(index)] = -1;
    }
    // A text holds its place as NULL until Exec binds it (a wrong position is refused here).
    const auto bindText = [&](const QString &text) {
        const int placed = sqlite3_bind_null(statement_, index);
        return placed == SQLITE_OK ? BindText(index, text) : placed;
    };
    switch (value.typeId()) {
    case QMetaType::UnknownType: result = sqlite3_bind_null(statement_, index); break;
    case QMetaType::QString: {
        const QString *text = static_cast<const QString *>(value.constData());
        // A null QString becomes NULL; an empty one that is not null is bound as a text.
        result = text->isNull() ? sqlite3_bind_null(statement_, index) : bindText(*text);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray *bytes = static_cast<const QByteArray *>(value.constData());
        // SQLite keeps only the pointer to the bytes, so the caller's data must stay alive and
        // unchanged until the last run that uses it.
        result = bytes->isNull() ? sqlite3_bind_null(statement_, index)
                                 : sqlite3_bind_blob(statement_, index, bytes->constData(), int(bytes->size()),
                                                     SQLITE_STATIC);
        break;
    }
    case QMetaType::Int:
    case QMetaType::Bool: result = sqlite3_bind_int(statement_, index, value.toInt()); break;
    case QMetaType::Double: result = sqlite3_bind_double(statement_, index, value.toDouble()); break;
    // An unsigned int takes the 64-bit way because a value such as 3000000000 does not fit
    // SQLite's int binding.
    case QMetaType::UInt:
    case QMetaType::LongLong: result = sqlite3_bind_int64(statement_, index, value.toLongLong()); break;
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // Dates and times are stored as text; an invalid one becomes NULL.
        result = dateTime.isValid() ? bindText(dateTime.toString(Qt::ISODateWithMs))
                                    : sqlite3_bind_null(statement_, index);
        break;
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        result = date.isValid() ? bindText(date.toString(Qt::ISODate))
                                : sqlite3_bind_null(statement_, index);
        break;
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        result = time.isValid() ? bindText(time.toString(u"hh:mm:ss.zzz"))
                                : sqlite3_bind_null(statement_, index);
        break;
    }
    default:
        // As the driver: what is no type above (and not null) goes as its text.
        result = value.isNull() ? sqlite3_bind_null(statement_, index) : bindText(value.toString());
        break;
    }
    if (result != SQLITE_OK)
        throw SqlError(Error("Unable to bind parameters", QSqlError::StatementError, result), sql_);
}

int SqliteBoundStatement::Step()
{
    // The buffer has its final size now, so addresses into it hold. A repeated run without a Bind
    // skips this part, because a reset keeps the bindings.
    if (!ran_) {
        for (const PendingText &text : pendingTexts_) {
            // A later Bind took this entry's place.
            if (text.index < 0)
                continue;
            const int bound = sqlite3_bind_text(statement_, text.index, texts_.data() + text.offset, int(text.size),
                                                SQLITE_STATIC);
            if (bound != SQLITE_OK)
                throw SqlError(Error("Unable to bind parameters", QSqlError::StatementError, bound), sql_);
        }
        ran_ = true;
    }
    int result = sqlite3_step(statement_);
    if (result == SQLITE_DONE || result == SQLITE_ROW)
        return result;
    // As the driver: a plain constraint or error takes its code and message from the reset, any
    // other failure (extended codes included) its own.
    QSqlError error;
    // Both branches reset the statement before the throw, so it can be bound and run again. They
    // differ in whether code and message are read after the reset or before it.
    if (result == SQLITE_CONSTRAINT || result == SQLITE_ERROR) {
        result = sqlite3_reset(statement_);
        error = Error("Unable to fetch row", QSqlError::ConnectionError, result);
    } else {
        error = Error("Unable to fetch row", QSqlError::ConnectionError, result);
        sqlite3_reset(statement_);
    }
    throw SqlError(error, sql_);
}

void SqliteBoundStatement::Exec()
{
    Step();
    sqlite3_reset(statement_);
}

// Takes a single step and copies that row into row_, since the reset at the end makes SQLite's own
// column memory invalid. Further rows are not read. row_ is cleared first, so no values of an
// earlier run remain when this one throws or finds nothing.
bool SqliteBoundStatement::ExecFirstRow()
{
    row_.clear();
    if (Step() == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement_);
        for (int column = 0; column < columns; ++column) {
            switch (sqlite3_column_type(statement_, column)) {
            case SQLITE_INTEGER: row_ << QVariant(qint64(sqlite3_column_int64(statement_, column))); break;
            case SQLITE_FLOAT: row_ << QVariant(sqlite3_column_double(statement_, column)); break;
            case SQLITE_NULL: row_ << QVariant(); break;
            case SQLITE_BLOB: {
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement_, column));
                row_ << QVariant(QByteArray(bytes, sqlite3_column_bytes(statement_, column)));
                break;
            }
            default: {
                // The database's own encoding: no translation through UTF-16 in SQLite.
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement_, column));
                // The text is fetched before its size, so the byte count is that of the UTF-8
                // form.
                row_ << QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement_, column)));
                break;
            }
            }
        }
    }
    sqlite3_reset(statement_);
    return !row_.isEmpty();
}

qint64 SqliteBoundStatement::LastInsertId() const
{
    // This is the connection's last insert, whichever statement made it: read it right after Exec,
    // before another insert on the same connection.
    return sqlite3_last_insert_rowid(connection_);
}
