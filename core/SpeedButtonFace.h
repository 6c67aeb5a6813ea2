#pragma once
// How a colour-drawn speed button paints its face in each state; the widget follows this
// plan, tests check it without a display.

#include <QSize>

enum class SpeedButtonState { Up, Disabled, Down, Exclusive };
enum class BevelKind { None, Raised, Sunken };

// Down: pressed by the mouse; Exclusive: held down through the button's Down property.
SpeedButtonState SettleSpeedButtonState(bool enabled, bool pressed, bool heldDown);

struct FlatFacePlan
{
    bool fillWithColor = false;  // fill the face with the button's Color
    BevelKind bevel = BevelKind::None;
    int bevelWidth = 0;
    bool checkered = false;      // the held-down pattern of face and highlight colour
    int contentShift = 0;        // glyph and caption move right and down by this
    int inset = 0;               // how far the content rectangle lies inside the button
};

struct FlatFaceInput
{
    SpeedButtonState state = SpeedButtonState::Up;
    bool transparent = true;
    bool showUp = false;
    int bevelWidth = 1;
    bool mouseOver = false;
};

FlatFacePlan PlanFlatFace(const FlatFaceInput &input);
