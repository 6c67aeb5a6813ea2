#pragma once
// What the fax and voice composers share around their send run: the recipients they hand it
// and the run itself under a progress window, with the typed numbers it sent leaving the list.

#include "media-messages/MediaSendLoop.h"

#include <functional>

class QLabel;
class QListWidget;
class QWidget;
class SqlDataSet;
class TCommon;

// The typed numbers of the list, all or only the ticked ones.
QStringList ListedNumbers(const QListWidget &list, bool tickedOnly);
// The ticked queue rows, the number taken from numberField.
QList<MediaRecipient> TickedQueueRecipients(const SqlDataSet &queue, const QString &numberField);
// The ticked queue rows (number from numberField), then the ticked typed numbers with typedUnit.
QList<MediaRecipient> TickedMediaRecipients(const SqlDataSet &queue, const QString &numberField,
                                            const QListWidget &typed, const QString &typedUnit);

struct MediaComposerRun
{
    QWidget *owner = nullptr;
    QLabel *status = nullptr;     // status-bar panel 0
    QListWidget *typed = nullptr; // the typed numbers
    std::function<QString(int position, int maximum)> statusText;
    std::function<bool(const QString &question)> askRetry;
};

// Runs the job against the gateway, logging into the kind's tables; the progress window's
// cancel sets aborted. Throws SqlError as MediaSendLoop::Run does.
MediaSendOutcome RunMediaComposerSend(const MediaComposerRun &run, TCommon &common, MediaGateway &gateway,
                                      const MediaSendJob &job, bool &aborted);
