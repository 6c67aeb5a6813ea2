#pragma once
// Pictures and an attachment in a folder of the test's own, and the HTML that shows them.

#include "tests/core/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

class MailFiles
{
public:
    MailFiles()
    {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(Path(QStringLiteral("my picture.png")));
        picture.fill(Qt::blue);
        picture.save(Path(QStringLiteral("second.png")));
        QFile attachment(Path(QStringLiteral("报价.xls")));
        if (attachment.open(QIODevice::WriteOnly))
            attachment.write(QByteArray(20, 'x'));
    }

    QString Path(const QString &name) const { return dir.filePath(name); }
    // A small picture of one colour as PNG bytes.
    static QByteArray Png(const QColor &colour) { return PlainPictureBytes(colour, QSize(3, 3)); }
    // "file:///..." as the editor names a picture inserted from the file; blanks become %20.
    QString Url(const QString &name) const { return QUrl::fromLocalFile(Path(name)).toString(QUrl::FullyEncoded); }
    QString Img(const QString &name) const { return QStringLiteral("<img src=\"%1\" />").arg(Url(name)); }

    QTemporaryDir dir;
};
