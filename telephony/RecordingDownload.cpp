/*
 * Runs one TFTP transfer at a time on a worker thread. Start makes a new cancel flag and a thread
 * for Run, where libcurl calls WriteBlock for arriving data and TransferInfo to ask whether to
 * stop. When the thread has ended, ThreadDone reports the outcome from the owner's thread. The
 * cancel flag is the atomic both threads share during a transfer; result_ and error_ belong to the
 * worker until it has finished.
 */
#include "telephony/RecordingDownload.h"

#include "core/Gbk.h"

#include <QFile>
#include <QHostAddress>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace {

// Lives on Run's stack for the length of the transfer and only borrows what it points to. The byte
// count later tells an empty file from a complete one.
struct TransferState
{
    QFile *file;
    RecordingDownload *download;
    std::atomic<bool> *cancelled;
    qint64 received = 0;
};

size_t WriteBlock(char *data, size_t size, size_t count, void *userData)
{
    auto *state = static_cast<TransferState *>(userData);
    const qint64 bytes = qint64(size * count);
    // libcurl expects the full block size back; returning 0 for a 512-byte block ends the transfer
    // with CURLE_WRITE_ERROR.
    if (state->file->write(data, bytes) != bytes)
        return 0;
    state->received += bytes;
    // Emitted on the worker thread, so a receiver living in another thread gets it through its
    // event loop.
    emit state->download->Progress(state->received);
    return size_t(bytes);
}

int TransferInfo(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero answer makes libcurl abort. It also asks while no data arrives, so a silent
    // server does not hold up a cancel.
    return static_cast<TransferState *>(userData)->cancelled->load() ? 1 : 0;
}

QByteArray TftpUrl(const RecordingDownload::Request &request)
{
    // The whole path is escaped, separators included, so the server gets it byte for byte.
    QString host = request.host;
    if (QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol)
        host = u'[' + host + u']';
    // For example, D:\rec\1.wav becomes D%3A%5Crec%5C1.wav; libcurl undoes the escapes before
    // sending the name.
    return "tftp://" + QUrl::toAce(host) + ':' + QByteArray::number(request.port) + '/'
        + Gbk::Encode(request.remotePath).toPercentEncoding();
}

} // namespace

QString TftpFailureText(int curlCode, int timeoutMs)
{
    switch (curlCode) {
    case CURLE_TFTP_NOTFOUND: return QStringLiteral("线路电脑上没有这个录音文件");
    case CURLE_TFTP_PERM: return QStringLiteral("线路电脑不允许读取这个录音文件");
    // libcurl files a refusal the server gave no TFTP code for (code 0) under "illegal operation",
    // and one of a code it does not know as aborted (a cancel is told apart before this).
    case CURLE_TFTP_ILLEGAL:
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_TFTP_UNKNOWNID:
    case CURLE_TFTP_NOSUCHUSER:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_REMOTE_DISK_FULL: return QStringLiteral("线路电脑拒绝了读取这个录音文件的请求");
    case CURLE_OPERATION_TIMEDOUT:
        // Rounded up to whole seconds and at least 1: 10000 ms gives 10, 1500 gives 2, 0 gives 1.
        return QStringLiteral("线路电脑在%1秒内没有应答").arg((qMax(1, timeoutMs) + 999) / 1000);
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("找不到线路电脑的地址");
    case CURLE_COULDNT_CONNECT: return QStringLiteral("无法连接线路电脑");
    case CURLE_WRITE_ERROR: return QStringLiteral("录音文件无法写入临时目录");
    default: return QString::fromLocal8Bit(curl_easy_strerror(CURLcode(curlCode)));
    }
}

RecordingDownload::RecordingDownload(QObject *parent)
    : QObject(parent)
{
    // libcurl's global setup is per process, so all downloads share this one flag.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

RecordingDownload::~RecordingDownload()
{
    // Run uses this object's members, so the thread must end before they go. Finished is not
    // emitted in this case.
    if (thread_) {
        Cancel();
        thread_->wait();
        delete thread_;
    }
}

bool RecordingDownload::Start(const Request &request)
{
    if (thread_)
        return false;
    // A new flag for each download, so an earlier Cancel cannot stop this one.
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
    // The request is captured by value because the caller's object may be gone while the thread
    // still runs.
    thread_ = QThread::create([this, request] { Run(request); });
    connect(thread_, &QThread::finished, this, &RecordingDownload::ThreadDone);
    thread_->start();
    return true;
}

void RecordingDownload::Cancel()
{
    // Only raises the flag and returns; the transfer stops later and reports through Finished.
    // Before the first Start there is no flag to raise.
    if (cancelled_)
        *cancelled_ = true;
}

void RecordingDownload::ThreadDone()
{
    delete thread_;
    // Cleared before the signal, so IsRunning is already false for whoever receives it.
    thread_ = nullptr;
    emit Finished(result_, error_);
}

// Runs on the worker thread; result_ and error_ are read only after it has finished.
void RecordingDownload::Run(const Request &request)
{
    // Failure is assumed until proven otherwise, so the early returns need to set only the error
    // text.
    result_ = Result::Failed;
    error_.clear();
    const QString partPath = request.localPath + QStringLiteral(".part");
    QFile file(partPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = file.errorString();
        return;
    }
    CURL *curl = curl_easy_init();
    if (!curl) {
        error_ = QStringLiteral("libcurl");
        file.remove();
        return;
    }
    TransferState state{&file, this, cancelled_.get()};
    const QByteArray url = TftpUrl(request);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "tftp");
    // Plain RFC 1350: no option negotiation the line PC may not know.
    curl_easy_setopt(curl, CURLOPT_TFTP_NO_OPTIONS, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // A transfer below 1 byte per second for this long times out. 10000 ms gives 10 seconds; 500
    // would give 0, which switches the check off, hence the minimum of 1.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(qMax(1, request.timeoutMs / 1000)));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBlock);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, TransferInfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    // Progress calls are off by default; without this TransferInfo would not run and Cancel would
    // have no effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // Blocks may still sit in QFile's buffer, so a full disk can first show here. The file is
    // closed before it is renamed.
    const bool flushed = file.flush();
    file.close();

    // Checked first because a cancelled transfer also ends with an error code. A cancel after the
    // last block still counts, and the data is dropped.
    if (cancelled_->load()) {
        result_ = Result::Cancelled;
    } else if (code != CURLE_OK) {
        error_ = TftpFailureText(code, request.timeoutMs);
    } else if (!flushed) {
        error_ = file.errorString();
    } else if (state.received == 0) {
        result_ = Result::Empty;
    } else {
        // QFile::rename does not overwrite, so an older file of that name has to go first.
        QFile::remove(request.localPath);
        if (QFile::rename(partPath, request.localPath))
            result_ = Result::Done;
        else
            error_ = file.errorString();
    }
    if (result_ != Result::Done)
        QFile::remove(partPath);
}
