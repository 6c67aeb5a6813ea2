#pragma once
// Texts across the COM interface of the messaging service library: UTF-16 both ways (the
// library converts to GBK itself).

#include "platform/com/BStr.h"

#include <QString>

// Always a non-null string: an empty text reaches the library as empty, not as absent.
Com::BStr ToBStr(const QString &text);
// A null string reads as the empty text.
QString FromBStr(const Com::BStr &text);
