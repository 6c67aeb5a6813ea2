/*
 * Builds fonts from an ordered list of families, so that Qt can take the next one when a family is
 * missing.
 */
#include "core/UiFonts.h"

#include <QStringList>

namespace {
QFont WithFallback(const QString &latinName, const QString &chineseName)
{
    QFont font;
    font.setFamilies({latinName, chineseName, QStringLiteral("WenQuanYi Zen Hei")});
    return font;
}
} // namespace

QFont SongTypeFont(int pointSize)
{
    QFont font = WithFallback(QStringLiteral("SimSun"), QStringLiteral("宋体"));
    font.setPointSize(pointSize);
    return font;
}

QFont HeiTypeFont(int pixelSize)
{
    QFont font = WithFallback(QStringLiteral("SimHei"), QStringLiteral("黑体"));
    // Pixels, unlike the points of SongTypeFont, do not scale with the screen's resolution.
    font.setPixelSize(pixelSize);
    return font;
}
