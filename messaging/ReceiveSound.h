#pragma once
// The arrival sound of received SMS, played through Qt Multimedia when the program was built
// with it; without it the sound is left out.

#include <QString>

void PlayReceiveSoundFile(const QString &path);
