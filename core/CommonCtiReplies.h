#pragma once
// Replies of the telephone server, named by request id with the result code as value. The
// read handler adds them on the main thread; the command threads look up and take their own
// entry. Every access holds the one lock.

#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

class CtiReplyList
{
public:
    // Adds an entry; an older reply to the same request id stays before it.
    void Add(const QString &requestId, const QString &resultCode);
    // The first reply to the request id, removed from the list; empty optional when none came yet.
    std::optional<QString> Take(const QString &requestId);
    void Clear();
    int Count() const;

private:
    mutable QMutex lock_;
    QList<std::pair<QString, QString>> entries_;
};
