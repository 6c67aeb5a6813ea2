/*
 * Collects the recipients of a composer and carries out its send job. Ticked queue rows and ticked
 * typed numbers become one list of MediaRecipient. RunMediaComposerSend then links the progress
 * window, the retry question and the typed list to MediaSendLoop through the callbacks of its
 * Host, and returns the loop's outcome.
 */
#include "media-messages/MediaComposerRun.h"

#include "core/Common.h"
#include "core/ProgressForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSqlRecord>

QStringList ListedNumbers(const QListWidget &list, bool tickedOnly)
{
    QStringList numbers;
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem *item = list.item(i);
        if (!tickedOnly || item->checkState() == Qt::Checked)
            numbers << item->text();
    }
    return numbers;
}

QList<MediaRecipient> TickedQueueRecipients(const SqlDataSet &queue, const QString &numberField)
{
    QList<MediaRecipient> recipients;
    // A queue that isn't open yields an empty list instead of an error.
    if (queue.IsOpen()) {
        for (int row = 0; row < queue.RecordCount(); ++row) {
            const QSqlRecord record = queue.record(row);
            if (record.value(QStringLiteral("发送")).toBool())
                recipients << MediaRecipient{record.value(numberField).toString(),
                                             record.value(QStringLiteral("姓名")).toString(),
                                             record.value(QStringLiteral("单位")).toString(),
                                             record.value(QStringLiteral("ID")).toLongLong()};
        }
    }
    return recipients;
}

QList<MediaRecipient> TickedMediaRecipients(const SqlDataSet &queue, const QString &numberField,
                                            const QListWidget &typed, const QString &typedUnit)
{
    QList<MediaRecipient> recipients = TickedQueueRecipients(queue, numberField);
    for (const QString &number : ListedNumbers(typed, true))
        recipients << MediaRecipient{number, QString(), typedUnit, 0};
    return recipients;
}

MediaSendOutcome RunMediaComposerSend(const MediaComposerRun &run, TCommon &common, MediaGateway &gateway,
                                      const MediaSendJob &job, bool &aborted)
{
    TProgressForm progress(run.owner, true, true);
    progress.setWindowTitle(QStringLiteral("发送进度"));
    progress.Label1->setText(QStringLiteral("正在发送,请稍等..."));
    // Cancel only sets the caller's flag; the loop holds a reference to the same flag and does the
    // stopping.
    progress.OnCancel = [&aborted] { aborted = true; };
    progress.show();
    QCoreApplication::processEvents();

    MediaSendLoop::Host host;
    host.progress = [&run, &progress](int position, int maximum) {
        run.status->setText(run.statusText(position, maximum));
        progress.ProgressBar1->setMaximum(maximum);
        progress.ProgressBar1->setValue(position);
        // The run doesn't return to the event loop between steps, so this call is what lets a
        // click on Cancel get through and the window repaint.
        QCoreApplication::processEvents();
    };
    host.askRetry = [&run, &progress](const QString &question) {
        const bool again = run.askRetry(question);
        if (again) {
            progress.raise();
            QCoreApplication::processEvents();
        }
        return again;
    };
    host.typedNumberSent = [&run](const QString &number) {
        const QList<QListWidgetItem *> found = run.typed->findItems(number, Qt::MatchExactly);
        // Deleting an item takes it out of the list. Only the first match goes, so a number listed
        // twice loses one row per call. Signals are blocked so that the list's own handlers don't
        // run in the middle of the send.
        if (!found.isEmpty()) {
            const QSignalBlocker blocker(run.typed);
            delete found.first();
        }
    };
    MediaSendLog log(common, job.kind, common.CurrentUserId);
    MediaSendLoop loop(gateway, log, host, aborted);
    const MediaSendOutcome outcome = loop.Run(job);
    // Hidden before returning, so it doesn't cover what the caller shows next; if Run throws, the
    // local window is destroyed anyway.
    progress.hide();
    return outcome;
}
