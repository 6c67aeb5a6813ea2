/*
 * Settles a button's state, where disabled outranks pressed and pressed outranks held down, then
 * turns that state and the hover flag into a paint plan without drawing anything.
 */
#include "core/SpeedButtonFace.h"

SpeedButtonState SettleSpeedButtonState(bool enabled, bool pressed, bool heldDown)
{
    if (!enabled)
        return SpeedButtonState::Disabled;
    if (pressed)
        return SpeedButtonState::Down;
    return heldDown ? SpeedButtonState::Exclusive : SpeedButtonState::Up;
}

FlatFacePlan PlanFlatFace(const FlatFaceInput &input)
{
    const bool pushedIn =
        input.state == SpeedButtonState::Down || input.state == SpeedButtonState::Exclusive;
    const bool hovered = input.mouseOver && input.state != SpeedButtonState::Disabled;
    FlatFacePlan plan;
    plan.fillWithColor = !input.transparent;
    if (input.bevelWidth > 0 && (pushedIn || input.showUp || hovered)) {
        plan.bevel = pushedIn ? BevelKind::Sunken : BevelKind::Raised;
        plan.bevelWidth = input.bevelWidth;
    }
    // Counts the bevel actually planned: a drawn width of 2 gives 3, an undrawn one leaves 1.
    plan.inset = plan.bevelWidth + 1;
    plan.checkered = input.state == SpeedButtonState::Exclusive && !input.mouseOver;
    plan.contentShift = pushedIn ? 1 : 0;
    return plan;
}
