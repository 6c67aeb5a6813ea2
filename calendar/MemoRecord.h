#pragma once
// One memo (a row of Remind) as the editor reads and writes it, and the checks of its OK.

#include "calendar/MemoPeriodChoice.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

class TCommon;

struct MemoRecord
{
    int id = 0; // 0 for a new memo
    QString title;
    QString text;
    int period = 4;
    QString value;
    QDate start;
    QDate end;
    QTime time;
    bool timed = false;
    QString linkManIds;
    QString userId;
    int groupId = 0;
};

// What the editor's OK checks; the message and the control it points at.
struct MemoCheck
{
    enum Focus { None, Title, Text, EveryDays, EndDate, Contacts, Period };
    Focus focus = None;
    QString message;
};

namespace MemoRecords {

inline constexpr int MostContacts = 50;

// A new memo of the user: 指定日 today, valid today … today + 5, in the group.
MemoRecord NewMemo(const QString &userId, int groupId, const QString &linkManIds, const QDate &today);
// The contact ids of a LinkManIds text that read as whole numbers, in order, without repeats.
QList<qint64> ContactIds(const QString &linkManIds);
QString JoinContactIds(const QList<qint64> &ids);
// The first failed check, or focus None.
MemoCheck Check(const QString &title, const QString &text, const MemoPeriodControls &controls, const QDate &start,
                const QDate &end, int contactCount);
// A memo on one date (指定日, 本周 … 下月) gets a validity that holds the date, which the due rule
// requires; a memo that no day of its validity makes due is refused, the message saying why.
MemoCheck FitValidity(MemoRecord &memo);
// Throw SqlError. Load: false when there is no such memo of the user (of any user for the
// administrator).
bool Load(TCommon &common, int id, MemoRecord &memo);
// Inserts a new memo (and sets its id) or updates an existing one, in one transaction; then
// TCommon::MemosChanged.
void Save(TCommon &common, MemoRecord &memo);

} // namespace MemoRecords
