// The HTML editor (work records, the mail composer and log) shows a local picture only when it is
// a regular picture file of sane size: a device, a FIFO, a folder or a huge file shows as a missing
// picture at once. A picture the user inserted shows, and its address stays as it was.

#include "email/HtmlDocument.h"
#include "email/KSEditX.h"
#include "tests/core/HostilePictures.h"

#include <QUrl>
#include <QtTest>

class TestEditorPictures : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HostilePictures> files;

    static MeasuredStep Show(TKSEditX &editor, const std::function<void()> &fill)
    {
        editor.resize(600, 400);
        editor.show();
        return MeasureStep([&editor, &fill] {
            fill();
            return editor.grab().toImage();
        });
    }

private slots:
    void init()
    {
        files = std::make_unique<HostilePictures>();
        QVERIFY(files->Ready());
    }
    void cleanup() { files.reset(); }

    void onlySafePicturesShow_data() { AddPictureAddressRows(true); }
    void onlySafePicturesShow()
    {
        QFETCH(QString, kind);
        QFETCH(bool, shows);
        TKSEditX editor;
        const MeasuredStep shown = Show(editor, [&] {
            HtmlDocument::SetBodyInnerHtml(*editor.DOM(), QStringLiteral("<p>记录</p>") + files->ImageTag(kind));
        });
        QCOMPARE(ShowsColour(shown.image, HostilePictures::Red), shows);
        const QString harm = files->HarmOf(shown);
        QVERIFY2(harm.isEmpty(), qPrintable(harm));
        // The address is kept as written: the picture shows again where it can be read.
        QCOMPARE(HtmlDocument::Pictures(*editor.DOM()).value(0).Source(), files->Address(kind));
    }

    void insertedPictureShowsAndKeepsItsAddress()
    {
        TKSEditX editor;
        const MeasuredStep shown = Show(editor, [&] { editor.InsertPictureFile(files->PicturePath()); });
        QVERIFY(ShowsColour(shown.image, HostilePictures::Red));
        const QString address = QUrl::fromLocalFile(files->PicturePath()).toString();
        QCOMPARE(HtmlDocument::Pictures(*editor.DOM()).value(0).Source(), address);
        TKSEditX reopened;
        const MeasuredStep again = Show(reopened, [&] {
            HtmlDocument::SetBodyInnerHtml(*reopened.DOM(), HtmlDocument::BodyInnerHtml(*editor.DOM()));
        });
        QVERIFY(ShowsColour(again.image, HostilePictures::Red));
        QCOMPARE(HtmlDocument::BodyInnerHtml(*reopened.DOM()), HtmlDocument::BodyInnerHtml(*editor.DOM()));
    }
};

QTEST_MAIN(TestEditorPictures)
#include "tst_editorpictures.moc"
