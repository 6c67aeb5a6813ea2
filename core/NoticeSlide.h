#pragma once
// Movement of the slide-in notice, in coordinates relative to the screen's top edge. The notice
// rests 5 pixels above the bottom and left of the right edge of the full screen, moves 4 pixels
// a step, and leaves the screen downwards, or upwards when it was dragged into the upper half.

namespace NoticeSlide {

constexpr int Step = 4;
constexpr int Gap = 5;

int RestTop(int screenHeight, int height);
int RestLeft(int screenWidth, int width);

struct Move
{
    int top = 0;
    bool finished = false;  // slide-in: at rest; slide-out: off the screen
};

Move SlideInStep(int top, int screenHeight, int height);
Move SlideOutStep(int top, int screenHeight, int height);

} // namespace NoticeSlide
