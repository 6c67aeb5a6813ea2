#pragma once
// Fetches one file by TFTP (RFC 1350, octet mode, libcurl) on a worker thread. The file is
// written beside its final name and renamed only when the transfer ends with data, so a failed,
// empty or cancelled download leaves no file behind.

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

// The reason of a failed transfer in the program's words: a missing file, a refusal, no answer
// within the wait; libcurl's own text only for other failures (its error buffer can hold an
// earlier, unrelated message).
QString TftpFailureText(int curlCode, int timeoutMs);

class RecordingDownload : public QObject
{
    Q_OBJECT
public:
    enum class Result { Done, Failed, Empty, Cancelled };

    struct Request
    {
        QString host;
        quint16 port = 0;
        QString remotePath; // as the server names it; sent as GBK bytes
        QString localPath;
        int timeoutMs = 10000; // longest wait for a packet
    };

    explicit RecordingDownload(QObject *parent = nullptr);
    // Cancels a running download and waits for its thread.
    ~RecordingDownload() override;

    // Starts the download; false when one is running already.
    bool Start(const Request &request);
    void Cancel();
    bool IsRunning() const { return thread_ != nullptr; }

signals:
    // Bytes received so far.
    void Progress(qint64 bytes);
    // error: the reason of a failure, else empty.
    void Finished(RecordingDownload::Result result, const QString &error);

private:
    void Run(const Request &request);
    void ThreadDone();

    QThread *thread_ = nullptr;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    Result result_ = Result::Failed;
    QString error_;
};
