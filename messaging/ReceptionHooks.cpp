/*
 * Keeps the one set of reception hooks and words the notice about items that could not be stored.
 */
#include "messaging/ReceptionHooks.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "messaging/ReceiveSound.h"
#include "messaging/ReceptionList.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

namespace {

void ShowReceptionBox(const QString &caption, const QString &text, bool errorIcon)
{
    QMessageBox box(errorIcon ? QMessageBox::Critical : QMessageBox::Information, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    RunMessageBox(box);
}

} // namespace

ReceptionHooks &Reception()
{
    // Built at the first call and handed out by reference, so a replaced hook holds for later
    // callers too.
    static ReceptionHooks hooks{ShowReceptionBox, &TCommon::ShowTimedNotice, &PlayReceiveSoundFile};
    return hooks;
}

void TellUnstoredItems(const QString &what, const UnstoredItems &unstored)
{
    const QString title = QStringLiteral("有%1条%2未能保存").arg(unstored.count).arg(what);
    const QString where = QDir::toNativeSeparators(ReceptionLogPath());
    QString text = unstored.logged
        ? QStringLiteral("%1原文已记入%2").arg(what, where)
        : QStringLiteral("%1原文未能记入%2，请检查数据文件夹是否可以写入").arg(what, where);
    // A later retry is promised only when it covers all items: with count 3 and 2 storable texts,
    // one item cannot be retried and the sentence is left out.
    if (unstored.queued && unstored.storable.size() == unstored.count)
        text += QStringLiteral("；将在下次接收或启动时再保存");
    Common->SetStatusText(title, 1);
    Reception().Notice(title, text, 10);
}
