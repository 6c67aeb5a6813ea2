#pragma once
// What the MMS send log and the pending-MMS box share on the log base: the mmssendlog tables and
// grids, a logged MMS loaded into a composer, and the removal of a deleted MMS's stored frame files.

#include "media-messages/MessageLogWindow.h"

class MmsComposer;

struct MmsLogLook
{
    QString objectName;
    QString title;          // "已发送彩信"
    QString stateCondition; // " state = 1"
    int titleWidth = 201;
    bool listsSendTime = true;
    QString bottomKey;      // save.dat [SplitSize]
};

class TMmsLogWindow : public TMessageLogWindow
{
    Q_OBJECT
public:
    TMmsLogWindow(ListSession &session, TCommon &common, const MmsLogLook &look, QWidget *parent,
                  QString settingsFile);

protected:
    static MessageLogSettings MmsLogSettings(const MmsLogLook &look);
    // Title and frames of the current MMS into the composer; false (told) when they could not be read.
    bool LoadCurrentInto(MmsComposer &composer);
    // A new composer with the current MMS, its numbers and the pending row (-1: a new MMS), shown
    // modally. False when the list is empty, no composer is installed or the MMS could not be read.
    bool ComposeCurrent(int pendingId);
    void MessageDeleted(const QSqlRecord &message) override;
};
