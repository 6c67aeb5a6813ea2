#pragma once
// The composer's remembered settings in save.dat [SMSWindow] and [SplitSize], and the
// signature list the signature dialog keeps there as comma text.

#include <QString>
#include <QStringList>

struct SmsWindowSettings
{
    bool open = false;
    bool insertPageLabel = false;
    bool insertDate = false;
    bool insertTime = false;
    bool insertSign = false;
    QStringList signList;
    QString signText;
    bool preview = true;

    static SmsWindowSettings Read(const QString &file);
    // Everything but the signature list, which the signature dialog writes.
    void Write(const QString &file) const;
};

namespace SmsSignatures {
QStringList Read(const QString &file);
void Write(const QString &file, const QStringList &lines);
// The lines that are not exactly empty (lines of blanks stay).
QStringList WithoutEmptyLines(const QStringList &lines);
} // namespace SmsSignatures

namespace SmsSplitSize {
int Read(const QString &file, const QString &key, int defaultWidth);
void Write(const QString &file, const QString &key, int width);
} // namespace SmsSplitSize
