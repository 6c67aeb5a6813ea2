#pragma once
// What a slide-in notice hands to its click callback: the two texts stored with it.

#include <QString>

#include <array>
#include <functional>

using NoticeTexts = std::array<QString, 2>;
using NoticeClickHandler = std::function<void(NoticeTexts &texts)>;
