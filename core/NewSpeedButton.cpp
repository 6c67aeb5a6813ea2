#include "core/NewSpeedButton.h"

#include "core/SpeedButtonFace.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

void DrawBevel(QPainter &painter, QRect &rect, BevelKind kind, int width,
               const QColor &highlight, const QColor &shadow)
{
    const QColor &topLeft = kind == BevelKind::Sunken ? shadow : highlight;
    const QColor &bottomRight = kind == BevelKind::Sunken ? highlight : shadow;
    for (int ring = 0; ring < width; ++ring) {
        painter.setPen(topLeft);
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
        rect.adjust(1, 1, -1, -1);
    }
}

int StateIndex(SpeedButtonState state)
{
    switch (state) {
    case SpeedButtonState::Up: return 0;
    case SpeedButtonState::Disabled: return 1;
    case SpeedButtonState::Down: return 2;
    case SpeedButtonState::Exclusive: return 3;
    }
    return 0;
}

} // namespace

TNewSpeedButton::TNewSpeedButton(QWidget *parent)
    : QAbstractButton(parent),
      color_(palette().color(QPalette::Button)),
      shadowColor_(palette().color(QPalette::Dark)),
      highlightColor_(palette().color(QPalette::Light))
{
    // Speed buttons never take the keyboard focus; their accelerators still work.
    setFocusPolicy(Qt::NoFocus);
    resize(22, 23);
}

void TNewSpeedButton::SetColor(const QColor &color) { SetAndRepaint(color_, color); }
void TNewSpeedButton::SetShadowColor(const QColor &color) { SetAndRepaint(shadowColor_, color); }
void TNewSpeedButton::SetHighlightColor(const QColor &color) { SetAndRepaint(highlightColor_, color); }
void TNewSpeedButton::SetBevelWidth(int width) { SetAndRepaint(bevelWidth_, width); }
void TNewSpeedButton::SetShowUp(bool showUp) { SetAndRepaint(showUp_, showUp); }
void TNewSpeedButton::SetFlat(bool flat) { SetAndRepaint(flat_, flat); }
void TNewSpeedButton::SetTransparent(bool transparent) { SetAndRepaint(transparent_, transparent); }
void TNewSpeedButton::SetSpacing(int spacing) { SetAndRepaint(spacing_, spacing); }
void TNewSpeedButton::SetMargin(int margin) { SetAndRepaint(margin_, margin); }

void TNewSpeedButton::SetGroupIndex(int groupIndex)
{
    groupIndex_ = groupIndex;
    setCheckable(groupIndex != 0);
    if (groupIndex == 0)
        setChecked(false);
    UpdateExclusive();
}

void TNewSpeedButton::SetAllowAllUp(bool allowAllUp)
{
    allowAllUp_ = allowAllUp;
    UpdateExclusive();
}

void TNewSpeedButton::SetDown(bool down)
{
    if (groupIndex_ == 0 || down == Down())
        return;
    if (!down && !allowAllUp_)
        return;
    setChecked(down);
    UpdateExclusive();
    update();
}

void TNewSpeedButton::nextCheckState()
{
    SetDown(!Down());
}

// The other buttons of the group go up when this one is down, and all take its AllowAllUp.
void TNewSpeedButton::UpdateExclusive()
{
    if (groupIndex_ == 0 || !parentWidget())
        return;
    const auto siblings = parentWidget()->findChildren<TNewSpeedButton *>(Qt::FindDirectChildrenOnly);
    for (TNewSpeedButton *other : siblings) {
        if (other == this || other->groupIndex_ != groupIndex_)
            continue;
        if (Down() && other->Down()) {
            other->setChecked(false);
            other->update();
        }
        other->allowAllUp_ = allowAllUp_;
    }
}

void TNewSpeedButton::SetGlyph(const QPixmap &glyph, int numGlyphs)
{
    glyph_ = glyph;
    numGlyphs_ = qBound(1, numGlyphs, 4);
    updateGeometry();
    update();
}

QPixmap TNewSpeedButton::GlyphFor(int stateIndex) const
{
    if (glyph_.isNull())
        return {};
    const int width = glyph_.width() / numGlyphs_;
    const bool ownPicture = stateIndex < numGlyphs_;
    QPixmap picture = glyph_.copy((ownPicture ? stateIndex : 0) * width, 0, width, glyph_.height());
    if (stateIndex == 1 && !ownPicture) {
        QStyleOption option;
        option.initFrom(this);
        picture = style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
    }
    return picture;
}

QSize TNewSpeedButton::sizeHint() const
{
    const QPixmap glyph = GlyphFor(0);
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text());
    const int gap = !glyph.isNull() && !text().isEmpty() ? spacing_ : 0;
    const int width = glyph.width() + gap + textSize.width() + 8;
    const int height = qMax(glyph.height(), textSize.height()) + 8;
    return QSize(qMax(22, width), qMax(23, height));
}

bool TNewSpeedButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (flat_ && isEnabled() && !isDown()) {
            mouseOver_ = true;
            update();
        }
        emit MouseEnter(this);
        break;
    case QEvent::Leave:
        if (flat_ && isEnabled() && !isDown()) {
            mouseOver_ = false;
            update();
        }
        emit MouseLeave(this);
        break;
    case QEvent::EnabledChange:
        if (!isEnabled())
            mouseOver_ = false;
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void TNewSpeedButton::paintEvent(QPaintEvent *)
{
    const SpeedButtonState state = SettleSpeedButtonState(isEnabled(), isDown(), Down());
    const bool pushedIn = state == SpeedButtonState::Down || state == SpeedButtonState::Exclusive;
    QStylePainter painter(this);
    QRect rect = this->rect();
    if (flat_) {
        FlatFaceInput input;
        input.state = state;
        input.transparent = transparent_;
        input.showUp = showUp_;
        input.bevelWidth = bevelWidth_;
        input.mouseOver = mouseOver_;
        const FlatFacePlan plan = PlanFlatFace(input);
        if (plan.fillWithColor)
            painter.fillRect(rect, color_);
        rect.adjust(0, 0, -1, -1);  // QRect's right and bottom are the last pixels drawn
        if (plan.bevel != BevelKind::None)
            DrawBevel(painter, rect, plan.bevel, plan.bevelWidth, highlightColor_, shadowColor_);
        rect.adjust(1, 1, -1, -1);
        if (plan.checkered) {
            painter.fillRect(rect, palette().color(QPalette::Button));
            painter.fillRect(rect, QBrush(highlightColor_, Qt::Dense4Pattern));
        }
        PaintContent(painter, rect.adjusted(0, 0, 1, 1), plan.contentShift);
        return;
    }
    QStyleOptionButton option;
    option.initFrom(this);
    if (pushedIn)
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    painter.drawPrimitive(QStyle::PE_PanelButtonCommand, option);
    PaintContent(painter, rect.adjusted(2, 2, -2, -2), pushedIn ? 1 : 0);
}

void TNewSpeedButton::PaintContent(QPainter &painter, const QRect &rect, int shift)
{
    const SpeedButtonState state = SettleSpeedButtonState(isEnabled(), isDown(), Down());
    const QPixmap glyph = GlyphFor(StateIndex(state));
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text());
    const int glyphWidth = glyph.isNull() ? 0 : int(glyph.deviceIndependentSize().width());
    const int glyphHeight = glyph.isNull() ? 0 : int(glyph.deviceIndependentSize().height());
    const int gap = glyphWidth > 0 && !text().isEmpty() ? spacing_ : 0;
    const int total = glyphWidth + gap + (text().isEmpty() ? 0 : textSize.width());
    int x = margin_ < 0 ? rect.left() + (rect.width() - total) / 2 : rect.left() + margin_;
    x += shift;
    const int centreY = rect.top() + rect.height() / 2 + shift;
    if (glyphWidth > 0) {
        painter.drawPixmap(x, centreY - glyphHeight / 2, glyph);
        x += glyphWidth + gap;
    }
    if (!text().isEmpty()) {
        const QRect textRect(x, centreY - textSize.height() / 2, textSize.width(), textSize.height());
        style()->drawItemText(&painter, textRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                              isEnabled(), text(), QPalette::ButtonText);
    }
}
