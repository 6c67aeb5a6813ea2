#pragma once
// The festival lists a new month calendar starts with.

#include <span>

struct DefaultFestival
{
    const char *key;
    const char *text;
};

namespace DefaultFestivals {

std::span<const DefaultFestival> Solar(); // red
std::span<const DefaultFestival> Lunar(); // purple
std::span<const DefaultFestival> Week();  // navy

} // namespace DefaultFestivals
