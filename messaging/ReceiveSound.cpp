#include "messaging/ReceiveSound.h"

#include <QFileInfo>

#ifdef PELMARK_HAVE_MULTIMEDIA
#include <QSoundEffect>
#include <QUrl>
#endif

void PlayReceiveSoundFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
#ifdef PELMARK_HAVE_MULTIMEDIA
    // One effect for the whole run: it must outlive the asynchronous playback.
    static QSoundEffect *effect = new QSoundEffect;
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
#endif
}
