#include "core/IniFile.h"

#include "core/AtomicFileWrite.h"
#include "core/Gbk.h"

#include <QFile>
#include <QMutex>

#include <optional>

namespace {

// The profile functions serialise access to a file; so does this lock, process-wide.
QMutex &FileLock()
{
    static QMutex lock;
    return lock;
}

QList<QByteArray> ReadLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void WriteLines(const QString &fileName, const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    const QString failure = WriteFileAtomically(fileName, bytes, FileAccess::OwnerOnly);
    if (!failure.isEmpty())
        throw TIniWriteError(fileName, failure);
}

bool SameName(const QByteArray &a, const QByteArray &b)
{
    return a.trimmed().compare(b, Qt::CaseInsensitive) == 0;
}

// The section name when the line is a header "[name]".
std::optional<QByteArray> SectionOf(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    if (t.startsWith('[') && t.endsWith(']'))
        return t.mid(1, t.size() - 2).trimmed();
    return std::nullopt;
}

// A line break would let a value add sections and keys of its own; a key holding "=" or an
// entry in brackets would read back as another key or as a section header.
bool KeepsLineStructure(const QByteArray &section, const QByteArray &key, const QByteArray &entry)
{
    const auto hasBreak = [](const QByteArray &text) { return text.contains('\n') || text.contains('\r'); };
    return !hasBreak(section) && !hasBreak(entry) && !key.trimmed().isEmpty() && !key.contains('=')
           && !SectionOf(entry);
}

struct Location {
    qsizetype sectionLine = -1; // header line, -1 when the section is missing
    qsizetype sectionEnd = -1;  // first line after the section
    qsizetype keyLine = -1;     // line of the key, -1 when missing
};

Location Find(const QList<QByteArray> &lines, const QByteArray &section, const QByteArray &key)
{
    Location at;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = SectionOf(lines[i]);
        if (name) {
            if (at.sectionLine >= 0) {
                at.sectionEnd = i;
                return at;
            }
            if (SameName(*name, section))
                at.sectionLine = i;
            continue;
        }
        if (at.sectionLine >= 0 && at.keyLine < 0 && !key.isEmpty()) {
            const qsizetype eq = lines[i].indexOf('=');
            if (eq > 0 && SameName(lines[i].left(eq), key))
                at.keyLine = i;
        }
    }
    if (at.sectionLine >= 0)
        at.sectionEnd = lines.size();
    return at;
}

} // namespace

TIniWriteError::TIniWriteError(const QString &name, const QString &failure)
    : std::runtime_error(failure.isEmpty() ? ("无法写入文件 " + name).toStdString() : failure.toStdString())
    , fileName(name)
    , text(QString::fromStdString(what()))
{
}

TIniFile::TIniFile(const QString &fileName) : fileName_(fileName) {}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    QMutexLocker locker(&FileLock());
    const QList<QByteArray> lines = ReadLines(fileName_);
    const Location at = Find(lines, Gbk::Encode(section), Gbk::Encode(key));
    if (at.keyLine < 0)
        return defaultValue;
    const QByteArray &line = lines[at.keyLine];
    return Gbk::Decode(line.mid(line.indexOf('=') + 1).trimmed());
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    QMutexLocker locker(&FileLock());
    QList<QByteArray> lines = ReadLines(fileName_);
    const QByteArray sectionBytes = Gbk::Encode(section);
    const QByteArray keyBytes = Gbk::Encode(key);
    const QByteArray entry = keyBytes + '=' + Gbk::Encode(value);
    if (!KeepsLineStructure(sectionBytes, keyBytes, entry))
        throw TIniWriteError(fileName_);
    const Location at = Find(lines, sectionBytes, keyBytes);
    if (at.keyLine >= 0) {
        lines[at.keyLine] = entry;
    } else if (at.sectionLine >= 0) {
        // After the section's last non-empty line, like the profile functions.
        qsizetype insertAt = at.sectionEnd;
        while (insertAt - 1 > at.sectionLine && lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, entry);
    } else {
        lines.append('[' + sectionBytes + ']');
        lines.append(entry);
    }
    WriteLines(fileName_, lines);
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString text = ReadString(section, key, QString()).trimmed();
    bool ok = false;
    const int value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16)
                                                                                  : text.toInt(&ok);
    return ok ? value : defaultValue;
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QMutexLocker locker(&FileLock());
    const QList<QByteArray> lines = ReadLines(fileName_);
    const Location at = Find(lines, Gbk::Encode(section), QByteArray());
    QStringList keys;
    for (qsizetype i = at.sectionLine + 1; at.sectionLine >= 0 && i < at.sectionEnd; ++i) {
        const qsizetype eq = lines[i].indexOf('=');
        if (eq > 0)
            keys << Gbk::Decode(lines[i].left(eq).trimmed());
    }
    return keys;
}

void TIniFile::EraseSection(const QString &section)
{
    QMutexLocker locker(&FileLock());
    QList<QByteArray> lines = ReadLines(fileName_);
    const Location at = Find(lines, Gbk::Encode(section), QByteArray());
    if (at.sectionLine < 0)
        return;
    lines.remove(at.sectionLine, at.sectionEnd - at.sectionLine);
    WriteLines(fileName_, lines);
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    QMutexLocker locker(&FileLock());
    QList<QByteArray> lines = ReadLines(fileName_);
    const Location at = Find(lines, Gbk::Encode(section), Gbk::Encode(key));
    if (at.keyLine < 0)
        return;
    lines.remove(at.keyLine);
    WriteLines(fileName_, lines);
}
