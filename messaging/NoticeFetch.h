#pragma once
// Online notices as the notice thread fetches them: the index (an XML document whose element
// `version` carries the version and whose `txtfiles` children name each notice's `level` and
// `url`), the texts it lists, and the thread (Thttp_thr) that does the fetching with an HTTP
// client of its own. Only http(s) addresses are fetched, and no body beyond MaxNoticeBytes.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <optional>

namespace Notices {

inline constexpr qint64 MaxNoticeBytes = 1024 * 1024;
inline constexpr int ReadTimeoutMs = 200000;

struct IndexEntry
{
    int level = 0;
    QString url;
};

struct Index
{
    int version = 0;
    QList<IndexEntry> entries;
};

// Far more than the index needs (document, txtfiles, notice, level): a deeper document is
// refused, whatever sent it.
inline constexpr int MaxIndexDepth = 32;

// The index of a well-formed document; nullopt otherwise, and for one nested deeper than
// MaxIndexDepth. A version or level that is not a number reads as 0.
std::optional<Index> ParseIndex(const QString &xml);

// The notices a check brought: parallel texts and levels, and their version (0 when none).
struct Batch
{
    QStringList texts;
    QList<int> levels;
    int version = 0;
};

using GetText = std::function<QString(const QString &url)>;
// The work of one check. nullopt when the index is not well-formed (the check then ends
// without a hand-over). Notices with an empty text are dropped.
std::optional<Batch> Fetch(const QString &indexUrl, int storedVersion, const GetText &getText);

// The body of an http(s) address as text (GBK), following redirects; the empty text on any
// failure, for another scheme, or for a body larger than maxBytes. Blocks in a local event
// loop of the calling thread.
QString HttpGetText(const QString &url, qint64 maxBytes = MaxNoticeBytes, int timeoutMs = ReadTimeoutMs);

} // namespace Notices

Q_DECLARE_METATYPE(Notices::Batch)

// The notice thread: fetches on its own thread and hands the result to the receiver of
// Delivered on the main thread. Deletes itself when it ends.
class Thttp_thr : public QThread
{
    Q_OBJECT
public:
    explicit Thttp_thr(const QString &indexUrl);
    // The version already shown; read on the thread through TCommon's settings routine.
    std::function<int()> StoredVersion;

signals:
    void Delivered(const Notices::Batch &batch);

protected:
    void run() override;

private:
    QString indexUrl_;
};
