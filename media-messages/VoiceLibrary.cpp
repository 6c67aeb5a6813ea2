#include "media-messages/VoiceLibrary.h"

#include "core/AtomicFileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

bool IsWave(const QByteArray &bytes)
{
    return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE";
}

QList<VoiceLibraryEntry> ReadEntries(QSqlQuery &query)
{
    QList<VoiceLibraryEntry> entries;
    while (query.next())
        entries << VoiceLibraryEntry{query.value(0).toLongLong(), query.value(1).toString()};
    return entries;
}

} // namespace

VoiceLibrary::VoiceLibrary(const QString &path)
    : connectionName_(QStringLiteral("WavPackage-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db_.setDatabaseName(path);
    if (!db_.open()) {
        error_ = db_.lastError().text();
        return;
    }
    Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS wavgroup (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "分组名称 NVARCHAR(50) COLLATE NOCASE)"))
        && Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS wavtab (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "语音标题 NVARCHAR(50) COLLATE NOCASE, WavData BLOB, 分组编号 INTEGER, "
                               "文件编号 NVARCHAR(50) COLLATE NOCASE)"));
}

VoiceLibrary::~VoiceLibrary()
{
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

bool VoiceLibrary::Exec(const QString &sql, const QVariantList &values, qint64 *insertedId)
{
    QSqlQuery query(db_);
    if (!query.prepare(sql)) {
        error_ = query.lastError().text();
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        error_ = query.lastError().text();
        return false;
    }
    if (insertedId)
        *insertedId = query.lastInsertId().toLongLong();
    error_.clear();
    return true;
}

QList<VoiceLibraryEntry> VoiceLibrary::Categories()
{
    QSqlQuery query(db_);
    if (!query.exec(QStringLiteral("select ID, 分组名称 from wavgroup order by ID"))) {
        error_ = query.lastError().text();
        return {};
    }
    return ReadEntries(query);
}

qint64 VoiceLibrary::AddCategory(const QString &name)
{
    qint64 id = 0;
    Exec(QStringLiteral("insert into wavgroup (分组名称) values (?)"), {name.left(TitleChars)}, &id);
    return id;
}

bool VoiceLibrary::DeleteCategory(qint64 categoryId)
{
    if (!db_.transaction()) {
        error_ = db_.lastError().text();
        return false;
    }
    if (Exec(QStringLiteral("delete from wavtab where 分组编号=?"), {categoryId})
        && Exec(QStringLiteral("delete from wavgroup where ID=?"), {categoryId}) && db_.commit())
        return true;
    db_.rollback();
    return false;
}

QList<VoiceLibraryEntry> VoiceLibrary::Voices(qint64 categoryId)
{
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("select ID, 语音标题 from wavtab where 分组编号=? order by ID"));
    query.addBindValue(categoryId);
    if (!query.exec()) {
        error_ = query.lastError().text();
        return {};
    }
    return ReadEntries(query);
}

qint64 VoiceLibrary::AddVoice(qint64 categoryId, const QString &title, const QByteArray &wave)
{
    qint64 id = 0;
    Exec(QStringLiteral("insert into wavtab (分组编号, 语音标题, WavData) values (?, ?, ?)"),
         {categoryId, title.left(TitleChars), wave}, &id);
    return id;
}

bool VoiceLibrary::RenameVoice(qint64 voiceId, const QString &title)
{
    return Exec(QStringLiteral("update wavtab set 语音标题=? where ID=?"), {title.left(TitleChars), voiceId});
}

bool VoiceLibrary::DeleteVoice(qint64 voiceId)
{
    return Exec(QStringLiteral("delete from wavtab where ID=?"), {voiceId});
}

QByteArray VoiceLibrary::VoiceData(qint64 voiceId)
{
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("select WavData from wavtab where ID=?"));
    query.addBindValue(voiceId);
    if (!query.exec()) {
        error_ = query.lastError().text();
        return {};
    }
    return query.next() ? query.value(0).toByteArray() : QByteArray();
}

QString VoiceLibrary::ExtractWave(qint64 voiceId, const QString &path)
{
    error_.clear(); // what Error() says afterwards is this call's failure
    const QByteArray wave = VoiceData(voiceId);
    if (wave.isEmpty())
        return QString();
    // A player still reading the old file never sees half of the new one.
    const QString failure = WriteFileAtomically(path, wave);
    if (!failure.isEmpty()) {
        error_ = failure;
        return QString();
    }
    return QFileInfo(path).absoluteFilePath();
}

VoiceImportResult VoiceLibrary::Import(qint64 categoryId, const QStringList &paths)
{
    VoiceImportResult result;
    for (const QString &path : paths) {
        if (QFileInfo(path).size() > MaxVoiceBytes) {
            result.tooLarge << path;
            continue;
        }
        QFile file(path);
        const QByteArray wave = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (!IsWave(wave)) {
            result.notWave << path;
            continue;
        }
        if (AddVoice(categoryId, ImportTitle(path), wave) > 0)
            ++result.imported;
    }
    return result;
}

QString VoiceLibrary::ImportTitle(const QString &path)
{
    return QFileInfo(path.left(qMax<qsizetype>(0, path.size() - 4))).fileName();
}

QString VoiceLibrary::ImportReport(const VoiceImportResult &result)
{
    QString report = QStringLiteral("导入完成");
    for (const QString &path : result.tooLarge)
        report += QStringLiteral("\r\n") + path + QStringLiteral("：文件大于500K，未导入");
    for (const QString &path : result.notWave)
        report += QStringLiteral("\r\n") + path + QStringLiteral("：不是WAV文件，未导入");
    return report;
}
