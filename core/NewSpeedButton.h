#pragma once
// TNewSpeedButton: the flat picture button of the program's windows. A speed button with its
// own face colour, a bevel of chosen colours and width, a mode that always shows the raised
// bevel (ShowUp), group toggles (GroupIndex, AllowAllUp, Down) and mouse enter/leave signals.

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

class TNewSpeedButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TNewSpeedButton(QWidget *parent = nullptr);

    QColor Color() const { return color_; }
    void SetColor(const QColor &color);
    QColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(const QColor &color);
    QColor HighlightColor() const { return highlightColor_; }
    void SetHighlightColor(const QColor &color);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int width);
    bool ShowUp() const { return showUp_; }
    void SetShowUp(bool showUp);
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

    // A non-zero group makes the button a toggle; buttons with the same group on the same
    // parent are exclusive. Setting Down on a button of group 0 leaves it up; a down button
    // can be raised only when AllowAllUp is on.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int groupIndex);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool allowAllUp);
    bool Down() const { return isChecked(); }
    void SetDown(bool down);

    // The glyph holds NumGlyphs pictures side by side: up, disabled, pressed, held down.
    void SetGlyph(const QPixmap &glyph, int numGlyphs = 1);
    void SetSpacing(int spacing);
    // -1 centres glyph and caption together.
    void SetMargin(int margin);

    bool IsMouseOver() const { return mouseOver_; }
    QSize sizeHint() const override;

signals:
    void MouseEnter(TNewSpeedButton *sender);
    void MouseLeave(TNewSpeedButton *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void nextCheckState() override;

private:
    // Stores a face setting and repaints when it changed.
    template <typename T>
    void SetAndRepaint(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        update();
    }
    void UpdateExclusive();
    QPixmap GlyphFor(int stateIndex) const;
    void PaintContent(class QPainter &painter, const QRect &rect, int shift);

    QColor color_;
    QColor shadowColor_;
    QColor highlightColor_;
    int bevelWidth_ = 1;
    bool showUp_ = false;
    bool flat_ = true;
    bool transparent_ = true;
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    QPixmap glyph_;
    int numGlyphs_ = 1;
    int spacing_ = 4;
    int margin_ = -1;
    bool mouseOver_ = false;
};
