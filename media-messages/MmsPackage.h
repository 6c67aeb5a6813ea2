#pragma once
// The MMS package smil.dat that the messaging service takes: the frame files and the SMIL
// document that lays them out, as records of name, 0x00, little-endian length and bytes.

#include <QByteArray>
#include <QList>
#include <QString>

struct MmsFrame
{
    QString pictureFile; // full path; empty = no picture
    QString text;        // empty = no text
    QString soundFile;   // full path; empty = no sound
    QString seconds;     // play time in whole seconds as typed; empty or "0" = the default
};

namespace MmsPackageFile {
constexpr int DefaultSeconds = 5;
inline const QString SmilName = QStringLiteral("xxx.smil");
inline const QString PackageName = QStringLiteral("smil.dat");
} // namespace MmsPackageFile

struct MmsPackageResult
{
    QString path;  // smil.dat, when built
    QString error; // why not, in the program's words
    bool ok() const { return error.isEmpty(); }
};

// A frame's play time in seconds; empty or zero is the default. -1 when the text is not a
// whole number of seconds.
int MmsFrameSeconds(const QString &seconds);

// The name a frame file takes in the package: prefix + index + the source's extension as it
// stands ("img-2.JPG"; "img-2" for a source without one).
QString MmsFrameFileName(const QString &prefix, int index, const QString &sourcePath);

// The one-line SMIL document for the frames, in GBK. Play times must be valid.
QByteArray MmsSmilDocument(const QList<MmsFrame> &frames);

// One package record.
QByteArray MmsPackageRecord(const QString &name, const QByteArray &data);

// The folder smil of the data folder, where the last package stays until the next send.
QString MmsPackageFolder();

// Where the frame files of a logged MMS are kept (copies made when it is logged); removed
// with its log row.
QString MmsStoreFolder(int logId);

// Empties folder, writes the frame files, xxx.smil and smil.dat into it. Files of a failed
// build stay until the next build removes them.
MmsPackageResult BuildMmsPackage(const QList<MmsFrame> &frames, const QString &folder);
