/*
 * Paints a scroll bar from a stored pixmap as long as its Look (size, state, positions of the
 * parts, palette, style) equals the one the pixmap was made with. A bar in use drops the pixmap
 * and goes to the style directly, so the first quiet paint afterwards draws a fresh one.
 */
#include "contacts/CachedScrollBar.h"

#include <QPainter>
#include <QStyleOptionSlider>

void CachedScrollBar::paintEvent(QPaintEvent *event)
{
    // Hover, press and fading bars have looks only the bar itself knows.
    if (underMouse() || isSliderDown() || mouseGrabber() == this
        || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
        picture_ = QPixmap();
        ++stylePaints_;
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const QStyle *barStyle = style();
    // The ends are compared apart from the thumb's rectangle: in a range of 0 to 1000000,
    // positions 0 and 1 can give the same rectangle, yet only 0 is at the start.
    const Look look{size(),
                    devicePixelRatioF(),
                    option.state,
                    barStyle->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                    barStyle->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, this),
                    barStyle->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, this),
                    option.minimum == option.maximum,
                    option.sliderPosition == option.minimum,
                    option.sliderPosition == option.maximum,
                    palette().cacheKey(),
                    barStyle};
    if (picture_.isNull() || look != look_) {
        // Device pixels: a 16 by 400 bar at ratio 1.5 needs 24 by 600.
        QPixmap picture(size() * look.ratio);
        picture.setDevicePixelRatio(look.ratio);
        // A new QPixmap has undefined content, and a style need not cover every pixel.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        barStyle->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        painter.end();
        picture_ = picture;
        look_ = look;
        ++stylePaints_;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}
