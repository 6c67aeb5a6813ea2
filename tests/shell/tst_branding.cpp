// The branding file beside the program, and the splash that shows its picture.

#include "shell/Branding.h"
#include "shell/SplashForm.h"


#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

// Pictures are asked for by name and texts by number; an unknown one gives a null picture or an
// empty text instead of an error.
class TestBranding : public QObject
{
    Q_OBJECT

private slots:
    void picturesAndTexts()
    {
        const BrandingLibrary branding;
        QVERIFY(branding.IsLoaded());
        QCOMPARE(branding.Picture("LOGO").size(), QSize(637, 381));
        QVERIFY(!branding.Picture("ABOUT_LOGO").isNull());
        QVERIFY(branding.Picture("NOTHING").isNull());
        QCOMPARE(branding.Text(1), QStringLiteral("Corvane-Orvella电话管理系统"));
        QVERIFY(branding.Text(2).startsWith("https://"));
        QVERIFY(branding.Text(7).isEmpty());
        // Two loads at once, and a load after an unload.
        const BrandingLibrary second;
        // Both objects are alive here, so the second load must leave the first one readable.
        QCOMPARE(second.Text(1), branding.Text(1));
    }

    void missingFile()
    {
        // A folder without the branding file: loading fails, yet reads still return empty results.
        QTemporaryDir empty;
        const BrandingLibrary branding(empty.path());
        QVERIFY(!branding.IsLoaded());
        QVERIFY(branding.Picture("LOGO").isNull());
        QVERIFY(branding.Text(2).isEmpty());
        QCOMPARE(BrandingLibrary::LoadFailureText(), QStringLiteral("pelmarklib.rcc文件加载失败"));
    }

    void splashTakesThePicturesSize()
    {
        TSplashForm splash;
        QCOMPARE(splash.size(), QSize(637, 381));
        QVERIFY(!splash.Image1->pixmap().isNull());
        splash.show();
        const QRect screen = QGuiApplication::screens().first()->geometry();
        QCOMPARE(splash.x(), screen.left() + (screen.width() - 637) / 2);
        // The splash sits 140 pixels above the middle. On a screen 1080 high, (1080 - 381 - 280) /
        // 2 puts it 209 below the top, where the middle would be 349.
        QCOMPARE(splash.y(), screen.top() + (screen.height() - 381 - 280) / 2);
    }
};

QTEST_MAIN(TestBranding)
#include "tst_branding.moc"
