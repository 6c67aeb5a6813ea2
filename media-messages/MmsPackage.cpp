/*
 * Turns the frames of an MMS into the files of one folder and joins those files into a single
 * package. BuildMmsPackage leads: it checks the play times, clears the folder, plans the parts,
 * then writes each part both as a file and as a record of the package. The SMIL document refers to
 * the parts by name, so MmsPackageParts and MmsSmilDocument have to derive the same names from the
 * same frame index. No state is kept between calls; errors come back as text for the user.
 */
#include "media-messages/MmsPackage.h"

#include "core/AtomicFileWrite.h"
#include "core/DataFolder.h"
#include "core/Gbk.h"
#include "core/Utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

// The SMIL 2.0 Language profile's namespace of the Candidate Recommendation; the service
// expects this one, not the 2001 Recommendation's.
const QString MmsSmilNamespace = QStringLiteral("http://www.w3.org/2000/SMIL20/CR/Language");

// The three values go into one arg call, which fills the places in a single pass. With chained
// calls, a "%2" inside a file's extension would be replaced as well.
QString MmsSmilElement(const QString &tag, const QString &source, const QString &region)
{
    return QStringLiteral("<%1 src=\"%2\" region=\"%3\" />").arg(tag, source, region);
}

QString MmsFileError(const QString &action, const QString &path, const QString &reason)
{
    return action + QDir::toNativeSeparators(path) + QStringLiteral("\r\n原因：") + reason;
}

// One planned frame file: its name in the package and where its bytes come from.
struct MmsPackagePart
{
    QString name;
    QString sourceFile; // copied byte for byte, or
    QByteArray bytes;   // written as they stand (texts)
};

// Frames count from 0 here: a first frame with a.jpg and a text gives img-0.jpg and text-0.txt.
// The tests for an empty picture, text or sound must stay the same as in MmsSmilDocument, or the
// document would name a file that is not in the package.
QList<MmsPackagePart> MmsPackageParts(const QList<MmsFrame> &frames)
{
    QList<MmsPackagePart> parts;
    for (int i = 0; i < frames.size(); ++i) {
        const MmsFrame &frame = frames.at(i);
        if (!frame.pictureFile.isEmpty())
            parts.append({MmsFrameFileName(QStringLiteral("img-"), i, frame.pictureFile), frame.pictureFile, {}});
        if (!frame.text.isEmpty())
            parts.append({QStringLiteral("text-%1.txt").arg(i), {}, Gbk::Encode(frame.text)});
        if (!frame.soundFile.isEmpty())
            parts.append({MmsFrameFileName(QStringLiteral("aud-"), i, frame.soundFile), frame.soundFile, {}});
    }
    return parts;
}

} // namespace

// " 7 " gives 7, "0" gives 5, and "1.5", "-3" or "86401" give -1, as a day of 86400 seconds is the
// longest time taken.
int MmsFrameSeconds(const QString &seconds)
{
    const QString trimmed = seconds.trimmed();
    if (trimmed.isEmpty())
        return MmsPackageFile::DefaultSeconds;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    if (!ok || value < 0 || value > 24 * 3600)
        return -1;
    return value == 0 ? MmsPackageFile::DefaultSeconds : value;
}

// The folder is cut off first, so that a dot in a folder name is not taken for an extension. The
// last dot counts: "a.b.gif" keeps ".gif".
QString MmsFrameFileName(const QString &prefix, int index, const QString &sourcePath)
{
    const QString name = QFileInfo(sourcePath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return prefix + QString::number(index) + (dot < 0 ? QString() : name.mid(dot));
}

QByteArray MmsSmilDocument(const QList<MmsFrame> &frames)
{
    QString smil = QStringLiteral("<smil xmlns=\"") + MmsSmilNamespace + QStringLiteral("\">")
                   + QStringLiteral("<head><layout><root-layout width=\"100%\" height=\"100%\" />"
                                    "<region id=\"Image\" left=\"0\" top=\"0\"  fit=\"hidden\" />"
                                    "<region id=\"Text\" left=\"0\" top=\"100\"  fit=\"hidden\" />"
                                    "</layout></head><body>");
    for (int i = 0; i < frames.size(); ++i) {
        const MmsFrame &frame = frames.at(i);
        // Seconds become milliseconds: an empty time is written as 5000ms. A time that is refused
        // would come out as -1000ms, which is why BuildMmsPackage tests all times beforehand.
        smil += QStringLiteral("<par dur=\"%1ms\">").arg(qint64(MmsFrameSeconds(frame.seconds)) * 1000);
        if (!frame.pictureFile.isEmpty())
            smil += MmsSmilElement(QStringLiteral("img"), MmsFrameFileName(QStringLiteral("img-"), i, frame.pictureFile),
                                   QStringLiteral("Image"));
        if (!frame.text.isEmpty())
            smil += MmsSmilElement(QStringLiteral("text"), QStringLiteral("text-%1.txt").arg(i), QStringLiteral("Text"));
        if (!frame.soundFile.isEmpty())
            smil += MmsSmilElement(QStringLiteral("audio"), MmsFrameFileName(QStringLiteral("aud-"), i, frame.soundFile),
                                   QStringLiteral("Audio"));
        smil += QStringLiteral("</par>");
    }
    smil += QStringLiteral("</body></smil>");
    return Gbk::Encode(smil);
}

// The length counts the data alone, without name or zero byte. "text-0.txt" with 3 bytes of text
// gives 10 + 1 + 4 + 3 = 18 bytes, the length being 03 00 00 00 on any machine.
QByteArray MmsPackageRecord(const QString &name, const QByteArray &data)
{
    QByteArray record = Gbk::Encode(name);
    record.append('\0');
    char length[4];
    qToLittleEndian<quint32>(quint32(data.size()), length);
    record.append(length, 4);
    record.append(data);
    return record;
}

QString MmsPackageFolder()
{
    return DataFolder::FilePath(QStringLiteral("smil"));
}

QString MmsStoreFolder(int logId)
{
    return DataFolder::FilePath(QStringLiteral("mms/%1").arg(logId));
}

MmsPackageResult BuildMmsPackage(const QList<MmsFrame> &frames, const QString &folder)
{
    // Checked before the folder is touched, so a mistyped time leaves the last package in place.
    // The message counts frames from 1, as the user does.
    for (int i = 0; i < frames.size(); ++i) {
        if (MmsFrameSeconds(frames.at(i).seconds) < 0)
            return {{}, QStringLiteral("第%1帧的播放时间不是整数秒：%2").arg(i + 1).arg(frames.at(i).seconds)};
    }
    // The folder only ever holds the last package, so a stale file of any name can go.
    DeleteOwnFolderTree(folder);
    if (!DataFolder::MakeOwnerOnlyFolder(folder))
        return {{}, MmsFileError(QStringLiteral("无法创建文件夹 "), folder, QStringLiteral("没有写入权限"))};

    QList<MmsPackagePart> parts = MmsPackageParts(frames);
    parts.append({MmsPackageFile::SmilName, {}, MmsSmilDocument(frames)});
    QByteArray package;
    // Not const, as the bytes of a copied file are read into its part here; from then on files and
    // texts are handled alike.
    for (MmsPackagePart &part : parts) {
        if (!part.sourceFile.isEmpty()) {
            QFile source(part.sourceFile);
            if (!source.open(QIODevice::ReadOnly))
                return {{}, MmsFileError(QStringLiteral("无法读取文件 "), part.sourceFile, source.errorString())};
            part.bytes = source.readAll();
        }
        const QString target = QDir(folder).filePath(part.name);
        if (const QString failure = WriteFileAtomically(target, part.bytes); !failure.isEmpty())
            return {{}, failure};
        package += MmsPackageRecord(part.name, part.bytes);
    }
    const QString packagePath = QDir(folder).filePath(MmsPackageFile::PackageName);
    // Written last, after every part has succeeded; a build that fails earlier returns its error
    // without a package path.
    if (const QString failure = WriteFileAtomically(packagePath, package); !failure.isEmpty())
        return {{}, failure};
    return {packagePath, {}};
}
