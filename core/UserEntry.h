#pragma once

#include <QString>

// One row of userInfo as pickers and user drop-downs show it.
struct UserEntry
{
    QString userId;
    QString userName;
};
