/*
 * Creates a new embedded database from SQL scripts compiled into the program as Qt resources, and
 * names the tables and views the schema should have. CreateEmbedded checks its input, opens one
 * transaction, runs the base scripts in name order and then hands the same transaction to the
 * upgrade steps. The helpers here only report failure; undoing the work is left to CreateEmbedded,
 * which alone begins, commits and rolls back.
 */
#include "db/Schema.h"

#include "db/SchemaUpgrade.h"
#include "db/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>

namespace {

const QString kScriptFolder = QStringLiteral(":/db/sqlite");
const QString kAdminPasswordParameter = QStringLiteral(":adminPasswordMd5");

// Checks the form only, in either letter case; RunStatement lowers the case when it binds the
// value.
bool IsMd5Hex(const QString &text)
{
    static const QRegularExpression md5Hex(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return md5Hex.match(text).hasMatch();
}

// The order is by name as text, and the scripts run in it, so numbers in file names need equal
// width: "10_x.sql" would come before "2_x.sql". The listing does not descend into subfolders,
// which keeps the upgrade scripts out of the base scripts.
QStringList ScriptPaths()
{
    const QDir folder(kScriptFolder);
    QStringList paths;
    for (const QString &name : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

// Runs one statement; only the admin row takes a parameter.
bool RunStatement(QSqlDatabase &db, const QString &statement, const QString &adminPasswordMd5,
                  QString *error)
{
    QSqlQuery query(db);
    bool ok;
    // The placeholder is found by a plain text search, and the digest is then bound as a value
    // instead of being pasted into the SQL. Statements without it are executed directly.
    if (statement.contains(kAdminPasswordParameter)) {
        ok = query.prepare(statement);
        if (ok) {
            query.bindValue(kAdminPasswordParameter, adminPasswordMd5.toLower());
            ok = query.exec();
        }
    } else {
        ok = query.exec(statement);
    }
    // The first 200 characters of the statement follow the driver's message, since one script
    // holds many statements and the message alone may not tell which one failed.
    if (!ok && error)
        *error = query.lastError().text() + QStringLiteral("\n") + statement.left(200);
    return ok;
}

// Stops at the first failing statement. What the earlier ones did stays in the open transaction
// until the caller rolls it back.
bool RunScript(QSqlDatabase &db, const QString &path, const QString &adminPasswordMd5, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    const QString script = QString::fromUtf8(file.readAll());
    for (const QString &statement : SplitSqlStatements(script)) {
        if (!RunStatement(db, statement, adminPasswordMd5, error))
            return false;
    }
    return true;
}

} // namespace

namespace Schema {

// The largest int as last step sets no upper limit, so the upgrade steps run to the end.
bool CreateEmbedded(QSqlDatabase &db, const QString &adminPasswordMd5, QString *error)
{
    return CreateEmbedded(db, adminPasswordMd5, error, std::numeric_limits<int>::max());
}

bool CreateEmbedded(QSqlDatabase &db, const QString &adminPasswordMd5, QString *error, int lastStep)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // These checks come before the transaction, so a refusal leaves the database untouched and has
    // nothing to roll back.
    if (!db.isOpen())
        return fail(QStringLiteral("the database is not open"));
    if (!IsMd5Hex(adminPasswordMd5))
        return fail(QStringLiteral("the administrator's password digest is not 32 hexadecimal digits"));
    // A single table or view is enough to refuse, which keeps the scripts from mixing with
    // existing data.
    if (!db.tables(QSql::Tables).isEmpty() || !db.tables(QSql::Views).isEmpty())
        return fail(QStringLiteral("the database is not empty"));
    const QStringList scripts = ScriptPaths();
    // Without this check the script loop would do nothing and the upgrade steps would start on a
    // database with no tables.
    if (scripts.isEmpty())
        return fail(QStringLiteral("the schema scripts are missing from the program"));

    // SQLite includes CREATE statements in a transaction, so one rollback also removes the tables
    // and views made so far.
    if (!db.transaction())
        return fail(db.lastError().text());
    for (const QString &path : scripts) {
        // Collected apart from *error so that the script's file name can be put in front of it.
        QString scriptError;
        if (!RunScript(db, path, adminPasswordMd5, &scriptError)) {
            db.rollback();
            return fail(QFileInfo(path).fileName() + QStringLiteral(": ") + scriptError);
        }
    }
    QString upgradeError;
    // Starting from version 0 runs the steps numbered from 1 up to lastStep. The call opens no
    // transaction of its own, so a failing step also undoes the base scripts.
    if (!RunUpgradeStepsInTransaction(db, Backend::Sqlite, 0, &upgradeError, lastStep)) {
        db.rollback();
        return fail(upgradeError);
    }
    if (!db.commit()) {
        // The text is taken before the rollback, which could replace the connection's last error.
        const QString commitError = db.lastError().text();
        db.rollback();
        return fail(commitError);
    }
    return true;
}

// Written out by hand and not read from a database, so it can be compared with what the scripts
// really made. A table added to the scripts has to be added here too.
QStringList TableNames()
{
    return {
        // core data
        QStringLiteral("SchemaVersion"), QStringLiteral("sendqueue"), QStringLiteral("EmailSendQueue"), QStringLiteral("QueryScm"),
        QStringLiteral("UserAddrBookOpLog"), QStringLiteral("DatabaseIdentity"), QStringLiteral("SendRunNotice"),
        QStringLiteral("SendHeldNumbers"), QStringLiteral("SendRunNumbers"),
        // messaging
        QStringLiteral("smsreceive"), QStringLiteral("smssendlog"), QStringLiteral("SendLogNumbers"),
        QStringLiteral("smsoutbox"), QStringLiteral("SmsOutboxNumbers"), QStringLiteral("MessageLibType"),
        QStringLiteral("MessageLib"), QStringLiteral("StatusReport"), QStringLiteral("Notify"),
        // shell and administration
        QStringLiteral("userInfo"), QStringLiteral("account"), QStringLiteral("knowledgegroup"),
        QStringLiteral("ProduceGroup"), QStringLiteral("remindGroup"), QStringLiteral("CorpWeb"),
        // contacts
        QStringLiteral("addrbook"), QStringLiteral("addrbookgroup"), QStringLiteral("AddField"),
        QStringLiteral("NumTypeDef"), QStringLiteral("NumType"),
        // telephony
        QStringLiteral("CallLog"), QStringLiteral("Lines"), QStringLiteral("CallNoRec"),
        // fax, voice and MMS
        QStringLiteral("FaxSendLog"), QStringLiteral("FaxSendLogNumbers"), QStringLiteral("VoiceSendLog"),
        QStringLiteral("VoiceSendLogNumbers"), QStringLiteral("mmssendlog"),
        QStringLiteral("MMSSendLogNumbers"), QStringLiteral("MMSSendLogContents"),
        // e-mail
        QStringLiteral("EMailSet"), QStringLiteral("EMailBoxSet"), QStringLiteral("EmailSendLog"),
        QStringLiteral("EmailSendLogAddr"), QStringLiteral("EmailReceive"), QStringLiteral("EmailReceiveUidl"),
        QStringLiteral("RecEmailStatus"),
        // memos
        QStringLiteral("Remind"),
        // business records
        QStringLiteral("Produce"), QStringLiteral("ProduceFile"), QStringLiteral("orders"),
        QStringLiteral("OrderFile"), QStringLiteral("workList"), QStringLiteral("WorkFile"),
        QStringLiteral("KnowLedge"), QStringLiteral("KnowLedgeFile"),
    };
}

// None of these names is in TableNames, so a check of the whole schema has to go through both
// lists.
QStringList ViewNames()
{
    return {QStringLiteral("orders_v"), QStringLiteral("workList_v"), QStringLiteral("Remind_V"),
            QStringLiteral("OrderSum_V")};
}

} // namespace Schema
