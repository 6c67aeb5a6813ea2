#pragma once
// A plain INI file that behaves like the Windows profile functions: section and key names
// compare without letter case, every read opens the file anew, every write reaches the file
// at once. The file's bytes are GBK. Files are written owner-only (they hold passwords).

#include <QString>
#include <QStringList>

#include <stdexcept>

class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);
    virtual ~TIniFile() = default;

    const QString &FileName() const { return fileName_; }

    virtual QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Throws TIniWriteError when the file cannot be written, and (writing nothing) when a line
    // break in a name or the value, or a key holding "=", would change the file's lines.
    virtual void WriteString(const QString &section, const QString &key, const QString &value);

    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    void WriteInteger(const QString &section, const QString &key, int value);
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    void WriteBool(const QString &section, const QString &key, bool value);

    // Plain-name listing and removal; not meaningful on scrambled sections.
    QStringList ReadSection(const QString &section) const;
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

private:
    QString fileName_;
};

class TIniWriteError : public std::runtime_error
{
public:
    // failure: what went wrong in the program's words; empty: the file could not be written.
    explicit TIniWriteError(const QString &fileName, const QString &failure = QString());
    QString fileName;
    QString text; // in the program's words, shown after "保存失败，原因："
};
