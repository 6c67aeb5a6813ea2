#include "core/NoticeSlide.h"

namespace NoticeSlide {

int RestTop(int screenHeight, int height)
{
    return screenHeight - height - Gap;
}

int RestLeft(int screenWidth, int width)
{
    return screenWidth - width - Gap;
}

Move SlideInStep(int top, int screenHeight, int height)
{
    const int rest = RestTop(screenHeight, height);
    if (top > rest)
        return {top - Step, false};
    return {rest, true};
}

Move SlideOutStep(int top, int screenHeight, int height)
{
    const bool upperHalf = top < (screenHeight - height) / 2;
    if (upperHalf)
        return top > -height ? Move{top - Step, false} : Move{top, true};
    return top < screenHeight ? Move{top + Step, false} : Move{top, true};
}

} // namespace NoticeSlide
