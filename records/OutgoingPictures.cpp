/*
 * Finds the local pictures in a description that the user did not insert, words the questions
 * about them and supplies the filter for mails. NotInsertedByUser gives the paths that
 * PageQuestion and MailQuestion name, and the answer, as an Others value, decides what
 * MailPictures returns.
 */
#include "records/OutgoingPictures.h"

#include "core/LocalPicture.h"

#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace OutgoingPictures {

namespace {

// So many names fit a message box; the rest are counted.
constexpr qsizetype ShownPictureNames = 10;

QString NamedPicturesQuestion(const QStringList &paths, const QString &question)
{
    QString text = QStringLiteral("这条记录的描述引用了以下本机文件作为图片，它们不是您在本次运行中插入的：\n")
                   + paths.mid(0, ShownPictureNames).join(u'\n');
    // The number is the total, not the remainder: 12 paths show ten names and then 共12个文件.
    if (paths.size() > ShownPictureNames)
        text += QStringLiteral("\n……共%1个文件").arg(paths.size());
    return text + QStringLiteral("\n\n") + question;
}

} // namespace

QStringList NotInsertedByUser(const QString &html)
{
    QStringList paths;
    QSet<QString> seen;
    // Called only for its callback, which sees each picture address; the resulting markup is
    // discarded.
    SafeMarkup(html, [&paths, &seen](const QString &address) {
        const QString path = LocalPicture::PathOf(QUrl(address));
        // Resolves links and relative parts, so different addresses of one file are listed once;
        // it is empty when the file does not exist.
        const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
        const QFileInfo file(canonical);
        // Only a file with content can go out; a device, FIFO or folder never does.
        if (!canonical.isEmpty() && file.isFile() && file.size() > 0 && !seen.contains(canonical)
            && !LocalPicture::ChosenByUser(canonical)) {
            seen.insert(canonical);
            paths << canonical;
        }
        return address;
    });
    return paths;
}

QString PageQuestion(const QStringList &paths)
{
    return NamedPicturesQuestion(paths, QStringLiteral("要把这些文件的内容放入HTML文件吗？\n（选择“否”，网页中只留下它们的地址，不含文件内容）"));
}

QString MailQuestion(const QStringList &paths)
{
    return NamedPicturesQuestion(paths, QStringLiteral("要把这些文件随邮件发送出去吗？\n（选择“否”，邮件中不带这些图片）"));
}

LocalPictureSource MailPictures(Others others)
{
    if (others == Others::Carry)
        return {};
    // An empty string takes the address away; pictures chosen by the user keep theirs unchanged.
    return [](const QString &address) {
        return LocalPicture::ChosenByUser(LocalPicture::PathOf(QUrl(address))) ? address : QString();
    };
}

} // namespace OutgoingPictures
