#pragma once
// Plays a call's recording: refused when the call has none the user may play, played from the
// temporary folder when fetched before, else fetched from the PC of the line of the call's
// owner first. The fetch runs in the background; the window shows its progress and may cancel it.

#include "telephony/CallLogRules.h"
#include "telephony/RecordingDownload.h"

#include <QObject>

#include <functional>

class RecordingPlayback : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        // A message at the window.
        std::function<void(const QString &text)> inform;
        // Plays the file, the player showing the number.
        std::function<void(const QString &path, const QString &number)> play;
        // The address of the PC of the user's line; empty without a line. May throw SqlError.
        std::function<QString(const QString &userId)> lineHost;
    };

    RecordingPlayback(QString tempFolder, bool isAdmin, quint16 port, Hooks hooks, QObject *parent = nullptr);

    void Play(const CallRecording &call);
    void Cancel();
    bool IsDownloading() const { return download_.IsRunning(); }
    // The line PCs' TFTP port.
    void SetPort(quint16 port) { port_ = port; }
    // The longest wait for a packet of the line PC.
    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }

signals:
    // expectedBytes: the size a recording of the call's length should have.
    void DownloadStarted(qint64 expectedBytes);
    void DownloadProgress(qint64 bytes);
    void DownloadEnded();

private:
    void Fetch(const CallRecording &call, const QString &path);
    void Fetched(RecordingDownload::Result result, const QString &error);

    QString tempFolder_;
    bool isAdmin_;
    quint16 port_;
    int timeoutMs_ = 10000;
    Hooks hooks_;
    RecordingDownload download_;
    QString pendingPath_;
    QString pendingNumber_;
};
