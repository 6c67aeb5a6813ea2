#pragma once
// The recipient list of one composer window: its query over the queue rows that carry the list's
// id, a number the window gets when it is made. The window fills, shows, clears and sends only
// these rows (TCommon's queue functions), so that two windows of one user, in one program or on
// two computers sharing the database, never take or delete each other's recipients.

#include "core/CommonDataSet.h"
#include "core/RecipientQueue.h"

#include <QList>

#include <utility>

class RecipientListQuery : public SqlDataSet
{
public:
    // kind: what the window sends (the MMS composer's list is an SMS list: mobile numbers).
    explicit RecipientListQuery(RecipientQueueKind kind, const QString &connectionName = QString(),
                                QObject *parent = nullptr);
    ~RecipientListQuery() override;

    RecipientQueueKind Kind() const { return kind_; }
    // Random but for its high bits, which name the program and the kind (ProgramLists).
    qint64 ListId() const { return listId_; }

    // The ids [first, second) of this program's lists of the kind: one range per data folder and
    // computer. One program runs on a data folder at a time, so a list of the range that is not
    // live was left by a window that is gone (the program was killed, or the window's close
    // could not empty its list).
    static std::pair<qint64, qint64> ProgramLists(RecipientQueueKind kind);
    // The ids of this program's lists whose windows stand.
    static QList<qint64> LiveLists();

    // Whether TCommon has begun the list (see TCommon::UseSendQueue).
    bool Started() const { return started_; }
    void SetStarted() { started_ = true; }

private:
    RecipientQueueKind kind_;
    qint64 listId_ = 0;
    bool started_ = false;
};
