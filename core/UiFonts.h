#pragma once
// The Chinese fonts the windows name (宋体, 黑体), with WenQuanYi Zen Hei where those are missing.

#include <QFont>

QFont SongTypeFont(int pointSize);
QFont HeiTypeFont(int pixelSize);
