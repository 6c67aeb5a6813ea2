#pragma once
// The voice library: categories and the whole .wav files of their voices, in the SQLite file
// WavPackage.db of the data folder, shared by every user of the PC and apart from the office's
// database. A new file is created with its two tables (wavgroup, wavtab).

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct VoiceLibraryEntry
{
    qint64 id = 0;
    QString name; // 分组名称 or 语音标题
};

struct VoiceImportResult
{
    int imported = 0;
    QStringList tooLarge; // over 512000 bytes
    QStringList notWave;  // not a RIFF/WAVE file, or unreadable
};

class VoiceLibrary
{
public:
    static constexpr qint64 MaxVoiceBytes = 512000;
    static constexpr int TitleChars = 50;

    // Opens (creating when needed) the library file; Error() tells why it could not.
    explicit VoiceLibrary(const QString &path);
    ~VoiceLibrary();
    VoiceLibrary(const VoiceLibrary &) = delete;
    VoiceLibrary &operator=(const VoiceLibrary &) = delete;

    bool IsOpen() const { return error_.isEmpty(); }
    const QString &Error() const { return error_; }

    // Each returns false (or nothing) on a failed statement, with Error() set.
    QList<VoiceLibraryEntry> Categories();
    qint64 AddCategory(const QString &name);
    // The category with every voice in it.
    bool DeleteCategory(qint64 categoryId);
    QList<VoiceLibraryEntry> Voices(qint64 categoryId);
    qint64 AddVoice(qint64 categoryId, const QString &title, const QByteArray &wave);
    bool RenameVoice(qint64 voiceId, const QString &title);
    bool DeleteVoice(qint64 voiceId);
    QByteArray VoiceData(qint64 voiceId);
    // The voice's bytes written whole to path (replacing it); empty when the voice has no data or
    // the file cannot be written (then Error() says why and the old file stays).
    QString ExtractWave(qint64 voiceId, const QString &path);
    // The files as voices of the category, in order; what is skipped is named in the result.
    VoiceImportResult Import(qint64 categoryId, const QStringList &paths);

    // The title of an imported file: its name without the last four characters ("ab.WAV" → "ab").
    static QString ImportTitle(const QString &path);
    // "导入完成", then one line per skipped file and why.
    static QString ImportReport(const VoiceImportResult &result);

private:
    bool Exec(const QString &sql, const QVariantList &values = {}, qint64 *insertedId = nullptr);

    QString connectionName_;
    QSqlDatabase db_;
    QString error_;
};
