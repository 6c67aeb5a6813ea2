/*
 * Gathers the failures told while windows close and shows them in one box when the event loop next
 * runs.
 */
#include "core/CloseReport.h"

#include "core/MessageBoxes.h"

#include <QApplication>
#include <QStringList>

namespace CloseReport {

namespace {

// The lines of the box posted and not yet shown.
QStringList &Waiting()
{
    static QStringList lines;
    return lines;
}

} // namespace

void Tell(const QString &text) noexcept
{
    qWarning("Pelmark: not kept as a window closed: %s", qUtf8Printable(text));
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QStringList &waiting = Waiting();
    waiting << text;
    // The first line has already posted the box, which will pick this one up.
    if (waiting.size() > 1)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            const QString text = Waiting().join(QStringLiteral("\r\n"));
            // Emptied before the box shows, so a failure told while it is up posts a new one.
            Waiting().clear();
            ShowMessage(QApplication::activeWindow(), text);
        },
        Qt::QueuedConnection);
}

} // namespace CloseReport
