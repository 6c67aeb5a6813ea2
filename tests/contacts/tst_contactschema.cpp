// A database made by an earlier build gains the contacts' stored pinyin initials, the index of
// marked contacts and the history look-ups' indexes at login; the SQL Server steps make the same.
// The contact columns' widths the program knows are those both schemas declare.

#include "contacts/ContactColumns.h"
#include "core/Common.h"
#include "core/Connection.h"
#include "db/PinyinInitials.h"
#include "db/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// The history look-ups' and the marks' indexes the steps add.
const QStringList AddedIndexes{
    QStringLiteral("ix_addrbook_选择"),          QStringLiteral("ix_CallLog_CallId"),
    QStringLiteral("ix_SendLogNumbers_手机号码"), QStringLiteral("ix_EmailSendLogAddr_Email"),
    QStringLiteral("ix_FaxSendLogNumbers_传真号码"), QStringLiteral("ix_VoiceSendLogNumbers_电话号码"),
};

// A database as a build before the upgrade steps made it: the base scripts alone, with contacts.
bool WriteOldDatabase(const QString &file)
{
    // A connection name of its own keeps this setup apart from the program's connection.
    const QString name = QStringLiteral("old-schema");
    bool ok = true;
    {
        // The connection and its queries live in an inner block because removeDatabase must not
        // run while objects still use the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ok = db.open();
        const QDir scripts(QStringLiteral(":/db/sqlite"));
        // Sorting by name runs the numbered scripts in order. The listing does not descend into
        // folders, so the scripts under upgrade stay out and the schema remains the old one.
        for (const QString &script : scripts.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile text(scripts.filePath(script));
            // Once a step fails, ok stays false and the later statements are no longer executed.
            ok = ok && text.open(QIODevice::ReadOnly);
            for (const QString &statement : SplitSqlStatements(QString::fromUtf8(text.readAll()))) {
                QSqlQuery query(db);
                ok = ok && query.prepare(statement);
                // Bound only where the statement has this placeholder.
                if (statement.contains(QStringLiteral(":adminPasswordMd5")))
                    query.bindValue(QStringLiteral(":adminPasswordMd5"), QStringLiteral("0926371f36d8eabe110923081e59a34f"));
                ok = ok && query.exec();
            }
        }
        QSqlQuery contacts(db);
        // The three names cover Chinese characters alone, Chinese mixed with Latin letters, and
        // null. Only the first contact is marked.
        ok = ok && contacts.exec(QStringLiteral("insert into addrbook (姓名, 分组编号, UserId, 选择) values "
                                                "('张三', 2, '', 1), ('李小龙abc', 2, '', 0), (null, 2, '', 0)"));
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Returns an empty string if the file cannot be opened, so callers have to check for that.
// Ordinary disk paths work as well as resource paths.
QString ReadResource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QSet<QString> IndexNames(const QString &script)
{
    // Finds only the exact upper-case form CREATE INDEX name ON; a unique index would be missed.
    static const QRegularExpression index(QStringLiteral("CREATE INDEX (\\S+) ON"));
    QSet<QString> names;
    for (auto match = index.globalMatch(script); match.hasNext();)
        names << match.next().captured(1);
    return names;
}

// The columns of addrbook's create statement in a schema script: name and declared type.
QList<QPair<QString, QString>> AddrbookColumns(const QString &script)
{
    // The optional dbo. is the first group, so the column list is the second. The match ends at
    // the first line that starts with a closing bracket, so the brackets of a type such as
    // nvarchar(25) do not cut it short.
    static const QRegularExpression table(QStringLiteral("CREATE TABLE (dbo\\.)?addrbook \\(\\n(.*?)\\n\\)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Takes the first two words of a line as name and type. The type runs to the next blank, so
    // nvarchar(25) followed directly by a comma would keep the comma and no longer count as a
    // sized type.
    static const QRegularExpression column(QStringLiteral("^\\s*(\\S+)\\s+(\\S+)"));
    QList<QPair<QString, QString>> columns;
    const QRegularExpressionMatch block = table.match(script);
    for (const QString &line : block.captured(2).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = column.match(line);
        if (match.hasMatch())
            columns << qMakePair(match.captured(1), match.captured(2));
    }
    return columns;
}

} // namespace

// The login test builds an old database file, lets TCommon upgrade it and inspects the result. The
// other two compare texts only and need no server: one holds the SQL Server upgrade steps against
// the embedded ones, the other holds both table scripts against ContactColumnWidth.
class TestContactSchema : public QObject
{
    Q_OBJECT

private slots:
    void oldDatabaseGainsInitialsAndIndexesAtLogin();
    void sqlServerStepsMakeTheSame_data();
    void sqlServerStepsMakeTheSame();
    void knownWidthsAreTheSchemas_data();
    void knownWidthsAreTheSchemas();
};

void TestContactSchema::oldDatabaseGainsInitialsAndIndexesAtLogin()
{
    QTemporaryDir home;
    QVERIFY(WriteOldDatabase(home.filePath(QStringLiteral("PELMARK.db"))));
    // Must be set before TCommon is created, since that is how the login finds the file just
    // written.
    qputenv("PELMARK_HOME", home.path().toUtf8());
    {
        TCommon common;
        QVERIFY2(common.IsConnected(), qPrintable(common.ConnectionError()));
        // The condition returns no rows, but the record still lists the columns.
        QVERIFY(common.ExecSql(QStringLiteral("select * from addrbook where 1=0")).record().contains(NamePinyinColumn));
        QSqlQuery initials = common.ExecSql(QStringLiteral("select 姓名拼音 from addrbook order by 编号"));
        QStringList stored;
        while (initials.next())
            stored << (initials.value(0).isNull() ? QStringLiteral("null") : initials.value(0).toString());
        // The Latin letters are kept as they are, and a null name gives null initials, not an
        // empty string.
        QCOMPARE(stored, (QStringList{"ZS", "LXLabc", "null"}));
        for (const QString &index : AddedIndexes) {
            QSqlQuery found = common.ExecSql(QStringLiteral("select count(*) from sqlite_master where type='index' and name=?"),
                                             {index});
            QVERIFY(found.next());
            QVERIFY2(found.value(0).toInt() == 1, qPrintable(index));
        }
        // The marks are kept.
        QSqlQuery marked = common.ExecSql(QStringLiteral("select 姓名 from addrbook where 选择<>0"));
        QVERIFY(marked.next());
        QCOMPARE(marked.value(0).toString(), QStringLiteral("张三"));
    }
    // A second login finds nothing left to do.
    {
        // Uses the same, already upgraded file. A step run twice would fail, for example by adding
        // a column that exists.
        TCommon common;
        QVERIFY2(common.IsConnected(), qPrintable(common.ConnectionError()));
    }
    qunsetenv("PELMARK_HOME");
}

void TestContactSchema::sqlServerStepsMakeTheSame_data()
{
    QTest::addColumn<QString>("step");
    // Searched for word for word, so even a change of spacing in the script has to be repeated
    // here.
    QTest::addColumn<QString>("statement"); // a statement the SQL Server step must hold
    QTest::newRow("initials") << "100_addrbook_pinyin.sql" << "ALTER TABLE dbo.addrbook ADD 姓名拼音 nvarchar(25) NULL;";
    QTest::newRow("initials filled") << "100_addrbook_pinyin.sql"
                                     << "UPDATE dbo.addrbook SET 姓名拼音 = dbo.f_GetPy(姓名) WHERE 姓名 IS NOT NULL;";
    QTest::newRow("marks") << "101_addrbook_mark_index.sql"
                           << "CREATE INDEX ix_addrbook_选择 ON dbo.addrbook (选择) WHERE 选择<>0;";
    QTest::newRow("calls") << "102_history_indexes.sql" << "CREATE INDEX ix_CallLog_CallId ON dbo.CallLog (CallId, UserId);";
    QTest::newRow("voice") << "102_history_indexes.sql"
                           << "CREATE INDEX ix_VoiceSendLogNumbers_电话号码 ON dbo.VoiceSendLogNumbers (电话号码);";
}

void TestContactSchema::sqlServerStepsMakeTheSame()
{
    QFETCH(QString, step);
    QFETCH(QString, statement);
    const QString server = ReadResource(QStringLiteral(":/db/mssql/upgrade/") + step);
    const QString embedded = ReadResource(QStringLiteral(":/db/sqlite/upgrade/") + step);
    // A missing embedded script would otherwise pass for a step without indexes, as two empty sets
    // are equal.
    QVERIFY(!server.isEmpty() && !embedded.isEmpty());
    QVERIFY2(server.contains(statement), qPrintable(server));
    // Only the names are compared; the indexed columns may differ between the two.
    QCOMPARE(IndexNames(server), IndexNames(embedded));
}

void TestContactSchema::knownWidthsAreTheSchemas_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("embedded") << "sqlite/01_tables.sql";
    QTest::newRow("SQL Server") << "mssql/01_tables.sql";
}

void TestContactSchema::knownWidthsAreTheSchemas()
{
    QFETCH(QString, script);
    // The first group tells the two kinds apart: varchar(50) must be known as 50 counted in bytes,
    // nvarchar(25) as 25 not counted in bytes.
    static const QRegularExpression sized(QStringLiteral("^(n?)varchar\\((\\d+)\\)$"), QRegularExpression::CaseInsensitiveOption);
    const QList<QPair<QString, QString>> columns =
        AddrbookColumns(ReadResource(QStringLiteral(PELMARK_DB_SOURCE_DIR "/") + script));
    // If the script were not found or the pattern stopped matching, the list would be empty and
    // the loop would check nothing.
    QVERIFY(columns.size() > 30);
    int texts = 0;
    for (const auto &[name, type] : columns) {
        const ColumnWidth known = ContactColumnWidth(name);
        const QRegularExpressionMatch match = sized.match(type);
        if (!match.hasMatch()) {
            // A column without a declared text width, such as an integer, must be reported as 0.
            QVERIFY2(known.width == 0, qPrintable(name));
            continue;
        }
        ++texts;
        QVERIFY2(known.width == match.captured(2).toInt(), qPrintable(name + QLatin1Char(' ') + type));
        QVERIFY2(known.countsBytes == match.captured(1).isEmpty(), qPrintable(name + QLatin1Char(' ') + type));
    }
    // Pins the number of sized columns for both schemas, so adding one to the scripts means
    // raising this number too.
    QCOMPARE(texts, 31);
}

QTEST_MAIN(TestContactSchema)
#include "tst_contactschema.moc"
