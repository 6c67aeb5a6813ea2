// The grid's scroll bar paints its kept picture while its look stays, and looks as the style
// paints a plain bar.

#include "contacts/CachedScrollBar.h"

#include <QtTest>

#include <functional>

namespace {

struct BarSettings
{
    Qt::Orientation orientation;
    int maximum;
    int value;
    int pageStep;
    bool enabled;
};

void Apply(QScrollBar &bar, const BarSettings &settings)
{
    bar.setOrientation(settings.orientation);
    bar.resize(settings.orientation == Qt::Vertical ? QSize(16, 400) : QSize(600, 16));
    bar.setRange(0, settings.maximum);
    bar.setPageStep(settings.pageStep);
    bar.setValue(settings.value);
    bar.setEnabled(settings.enabled);
}

QImage Picture(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Channels that differ by more than the rounding of painting through a picture.
int PixelsApart(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int apart = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 2 || qAbs(qGreen(p) - qGreen(q)) > 2 || qAbs(qBlue(p) - qBlue(q)) > 2
                || qAbs(qAlpha(p) - qAlpha(q)) > 2)
                ++apart;
        }
    }
    return apart;
}

} // namespace

class TestCachedScrollBar : public QObject
{
    Q_OBJECT

private slots:
    void looksAsThePlainBar_data();
    void looksAsThePlainBar();
    void keepsItsPictureWhileItsLookStays();
};

void TestCachedScrollBar::looksAsThePlainBar_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("million rows, at the top") << int(Qt::Vertical) << 1000000 << 0 << 18 << true;
    QTest::newRow("million rows, at the end") << int(Qt::Vertical) << 1000000 << 1000000 << 18 << true;
    QTest::newRow("few rows, half way") << int(Qt::Vertical) << 40 << 20 << 18 << true;
    QTest::newRow("nothing to scroll") << int(Qt::Vertical) << 0 << 0 << 18 << true;
    QTest::newRow("disabled") << int(Qt::Vertical) << 100 << 10 << 18 << false;
    QTest::newRow("wide columns") << int(Qt::Horizontal) << 3000 << 700 << 600 << true;
}

void TestCachedScrollBar::looksAsThePlainBar()
{
    QFETCH(int, orientation);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, pageStep);
    QFETCH(bool, enabled);
    const BarSettings settings{Qt::Orientation(orientation), maximum, value, pageStep, enabled};
    QScrollBar plain;
    CachedScrollBar cached;
    Apply(plain, settings);
    Apply(cached, settings);
    const QImage expected = Picture(plain);
    QCOMPARE(PixelsApart(Picture(cached), expected), 0);
    // Painted again from the picture kept.
    QCOMPARE(PixelsApart(Picture(cached), expected), 0);
    QCOMPARE(cached.StylePaints(), 1);
}

void TestCachedScrollBar::keepsItsPictureWhileItsLookStays()
{
    CachedScrollBar bar;
    Apply(bar, {Qt::Vertical, 1000000, 0, 18, true});
    Picture(bar);
    QCOMPARE(bar.StylePaints(), 1);
    // A tenth of the rows shows the same smallest thumb at the top.
    bar.setRange(0, 100000);
    Picture(bar);
    QCOMPARE(bar.StylePaints(), 1);

    // What moves the thumb, changes the size or the state is painted by the style anew, as a
    // plain bar with the same changes looks.
    QScrollBar plain;
    Apply(plain, {Qt::Vertical, 100000, 0, 18, true});
    const QList<std::function<void(QScrollBar &)>> changes{
        [](QScrollBar &b) { b.setValue(50000); },
        [](QScrollBar &b) { b.setRange(0, 30); },
        [](QScrollBar &b) { b.resize(16, 300); },
        [](QScrollBar &b) { b.setEnabled(false); },
    };
    for (const auto &change : changes) {
        change(bar);
        change(plain);
        const int before = bar.StylePaints();
        QCOMPARE(PixelsApart(Picture(bar), Picture(plain)), 0);
        QCOMPARE(bar.StylePaints(), before + 1);
    }
}

QTEST_MAIN(TestCachedScrollBar)
#include "tst_cachedscrollbar.moc"
