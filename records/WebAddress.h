#pragma once
// What a work record's link or a channel's address may open: http(s) addresses only, so a stored
// text can never start a local program or read a local file.

#include <QString>
#include <QUrl>

// The address to open: "http:" or "https:" as written, a text without a scheme read as
// "http://" + text ("www.x.cn"); an invalid QUrl for anything else.
QUrl WebAddress(const QString &text);
