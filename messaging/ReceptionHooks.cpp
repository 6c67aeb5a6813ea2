#include "messaging/ReceptionHooks.h"

#include "core/Common.h"
#include "messaging/ReceiveSound.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void ShowReceptionBox(const QString &caption, const QString &text, bool errorIcon)
{
    QMessageBox box(errorIcon ? QMessageBox::Critical : QMessageBox::Information, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

} // namespace

ReceptionHooks &Reception()
{
    static ReceptionHooks hooks{ShowReceptionBox, &TCommon::ShowTimedNotice, &PlayReceiveSoundFile};
    return hooks;
}
