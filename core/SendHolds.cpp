/*
 * Records, per user and log table, the numbers an earlier send may already have reached, and sorts
 * a new send's recipients against them. Ask drives it: Among collects the stored holds and what
 * unfinished runs wrote ahead, a callback puts the question, and the yes or no becomes an Answer.
 * Nothing is deleted at that point. The caller later passes the Answer to ReleaseConfirmed, in the
 * transaction that writes numbers ahead, or to EndLeftOut. Recipients and holds are matched
 * through Key, so spellings that differ only in case or outer blanks count as one number.
 */
#include "core/SendHolds.h"

#include "core/Common.h"
#include "core/RunMarker.h"
#include "core/SendRecovery.h"
#include "core/SqlLiteral.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Numbers per statement of a release: a long list stays within what either backend parses.
constexpr qsizetype ReleaseChunk = 500;
// What a hold keeps of the earlier message (the column's width).
constexpr int MessageChars = 100;
// The ellipsis comes on top of this, so a shortened text has 31 characters.
constexpr int FirstWordsChars = 30;

// A row with neither flag set keeps the default and counts as Unknown.
struct HeldRow
{
    HeldState state = HeldState::Unknown;
    EarlierSend earlier;
};

// Few numbers are held at a time: read the user's holds of the kind rather than send the whole
// recipient list to the server.
QMultiHash<QString, HeldRow> HeldRowsOf(TCommon &common, const QString &userId, const QString &logTable)
{
    // The values are read by position below, so the column order here and the indexes must change
    // together.
    QSqlQuery rows = common.ExecSql(QStringLiteral("select Number,Answered,Unconfirmed,Message,SentAt from SendHeldNumbers "
                                                   "where UserId=? and LogTable=?"),
                                    {userId, logTable});
    QMultiHash<QString, HeldRow> held;
    while (rows.next()) {
        HeldRow row;
        // Answered is tested first: a row with both flags set counts as answered.
        if (rows.value(1).toBool())
            row.state = HeldState::Answered;
        else if (rows.value(2).toBool())
            row.state = HeldState::Unconfirmed;
        row.earlier = {rows.value(3).toString(), rows.value(4).toDateTime()};
        held.insert(SendHolds::Key(rows.value(0).toString()), row);
    }
    return held;
}

// What other unfinished runs of the kind wrote ahead, by number; runs of this program that are
// still going on are its own.
QMultiHash<QString, EarlierSend> WrittenAheadElsewhere(TCommon &common, const QString &userId, const QString &logTable)
{
    QMultiHash<QString, EarlierSend> running;
    const std::optional<SendRunKind> kind = SendRecovery::KindOf(logTable);
    // A log table without a kind, or a kind that cannot list its running numbers, yields nothing
    // here; only stored holds count then.
    if (!kind || !kind->runningNumbers)
        return running;
    for (const SendRunKind::RunningNumber &entry : kind->runningNumbers(common, userId))
        if (!RunMarker::Live(kind->logTable, entry.logId))
            running.insert(SendHolds::Key(entry.number), entry.send);
    return running;
}

// Each send once, in the order met: a personalised run's numbers each name a send of their own.
void NoteEarlier(QList<EarlierSend> &earlier, QSet<EarlierSend> &noted, const EarlierSend &send)
{
    // The set answers whether a send is already there, the list keeps the order. Both must be
    // handed on together from call to call.
    if (noted.contains(send))
        return;
    noted.insert(send);
    earlier << send;
}

} // namespace

QString EarlierSend::FirstWords(const QString &text)
{
    // Runs of blanks and line breaks become one space before counting, so a 40-character text laid
    // out over several lines gives its first 30 visible characters and the ellipsis on one line.
    const QString simplified = text.simplified();
    if (simplified.size() <= FirstWordsChars)
        return simplified;
    return simplified.left(FirstWordsChars) + QStringLiteral("…");
}

namespace SendHolds {

QString Key(const QString &number)
{
    return number.trimmed().toLower();
}

// Writes one row per number and opens no transaction of its own. It does not look for an existing
// hold of the number; Among copes with several rows for one.
void Hold(TCommon &common, const QString &userId, const QString &logTable, qint64 logId, const QStringList &numbers,
          const EarlierSend &earlier, HeldState state)
{
    if (numbers.isEmpty())
        return;
    QSqlQuery insert = common.PrepareSql(QStringLiteral(
        "insert into SendHeldNumbers (UserId,LogTable,Number,LogId,Answered,Unconfirmed,Message,SentAt) "
        "values (?,?,?,?,?,?,?,?)"));
    // A missing message or time is stored as null. Among reads these back as an empty text and an
    // invalid time, and drops an earlier send that has neither.
    const QVariant message = earlier.message.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                       : QVariant(earlier.message.left(MessageChars));
    const QVariant sentAt = earlier.sentAt.isValid() ? common.Dialect().BindValue(earlier.sentAt)
                                                     : QVariant(QMetaType(QMetaType::QDateTime));
    for (const QString &number : numbers) {
        // Bound by position: the order must follow the column list of the insert.
        insert.addBindValue(userId);
        insert.addBindValue(logTable);
        insert.addBindValue(number);
        insert.addBindValue(logId);
        // Unknown has no column of its own: it is stored as 0 in both flags.
        insert.addBindValue(state == HeldState::Answered ? 1 : 0);
        insert.addBindValue(state == HeldState::Unconfirmed ? 1 : 0);
        insert.addBindValue(message);
        insert.addBindValue(sentAt);
        TCommon::ExecPrepared(insert);
    }
}

HeldNumbers Among(TCommon &common, const QString &userId, const QString &logTable, const QStringList &numbers)
{
    HeldNumbers found;
    if (numbers.isEmpty())
        return found;
    const QMultiHash<QString, HeldRow> held = HeldRowsOf(common, userId, logTable);
    const QMultiHash<QString, EarlierSend> elsewhere = WrittenAheadElsewhere(common, userId, logTable);
    // The usual case ends here, without walking the recipients.
    if (held.isEmpty() && elsewhere.isEmpty())
        return found;
    QSet<QString> named;
    QSet<EarlierSend> noted;
    for (const QString &number : numbers) {
        const QString key = Key(number);
        // Skips repeats and numbers held nowhere, so each number appears once, in the spelling the
        // send used first.
        if (named.contains(key) || (!held.contains(key) && !elsewhere.contains(key)))
            continue;
        named.insert(key);
        // Only a number without a stored hold is listed under elsewhere. With a hold, its own rows
        // decide, and the other run's send is not added to the earlier ones.
        if (!held.contains(key)) {
            found.elsewhere << number;
            // Entries with equal keys lie next to each other, so the walk starts at the first and
            // stops when the key changes.
            for (auto send = elsewhere.constFind(key); send != elsewhere.cend() && send.key() == key; ++send)
                NoteEarlier(found.earlier, noted, send.value());
            continue;
        }
        // What is best known of it: a number the service answered for went, whatever else holds it.
        HeldState state = HeldState::Unknown;
        for (auto row = held.constFind(key); row != held.cend() && row.key() == key; ++row) {
            // The state only rises, from Unknown over Unconfirmed to Answered. Rows read as
            // Unconfirmed, Answered, Unknown end as Answered, and in any other order too.
            if (row->state == HeldState::Answered || (row->state == HeldState::Unconfirmed && state == HeldState::Unknown))
                state = row->state;
            NoteEarlier(found.earlier, noted, row->earlier);
        }
        switch (state) {
        case HeldState::Answered:
            found.answered << number;
            break;
        case HeldState::Unconfirmed:
            found.unconfirmed << number;
            break;
        case HeldState::Unknown:
            found.unknown << number;
            break;
        }
    }
    // Holds an earlier version made name no send: nothing to tell of them.
    found.earlier.removeIf([](const EarlierSend &send) { return send.message.isEmpty() && !send.sentAt.isValid(); });
    // Stable, so sends with the same time stay in the order met.
    std::stable_sort(found.earlier.begin(), found.earlier.end(),
                     [](const EarlierSend &a, const EarlierSend &b) { return a.sentAt < b.sentAt; });
    return found;
}

void Release(TCommon &common, const QString &userId, const QString &logTable, const QStringList &numbers)
{
    // 1200 numbers take three deletes, of 500, 500 and 200; an empty list takes none. The caller's
    // transaction is what makes the chunks end together or not at all.
    for (qsizetype from = 0; from < numbers.size(); from += ReleaseChunk)
        common.ExecSql(QStringLiteral("delete from SendHeldNumbers where UserId=? and LogTable=? and Number in (%1)")
                           .arg(SqlLiteral::TextList(numbers.mid(from, ReleaseChunk))),
                       {userId, logTable});
}

Answer::Answer(HeldNumbers asked, bool yes)
{
    // One answer covers all the numbers asked about: either all are confirmed or all are left out,
    // and the other side stays empty.
    if (yes) {
        confirmed_ = asked.All();
        for (const QString &number : std::as_const(confirmed_))
            confirmedKeys_.insert(Key(number));
        return;
    }
    // The list must be taken before the move below, which may empty asked.
    leftOut_ = asked.All();
    leftOutHeld_ = std::move(asked);
    for (const QString &number : std::as_const(leftOut_))
        leftOutKeys_.insert(Key(number));
}

void ReleaseConfirmed(TCommon &common, const QString &userId, const QString &logTable, const Answer &answer,
                      const QStringList &numbers)
{
    // Works on the batch now being written ahead. Confirmed numbers outside it stay held until
    // their own batch comes, so a run cut short between batches still leaves them held.
    if (answer.Confirmed().isEmpty() || numbers.isEmpty())
        return;
    QStringList leaving;
    QSet<QString> named;
    for (const QString &number : numbers) {
        const QString key = Key(number);
        // A number that was not asked about is passed over, and one that occurs twice in the batch
        // is released once.
        if (answer.IsConfirmed(number) && !named.contains(key)) {
            named.insert(key);
            leaving << number;
        }
    }
    Release(common, userId, logTable, leaving);
}

void EndLeftOut(TCommon &common, const QString &userId, const QString &logTable, const Answer &answer)
{
    if (answer.LeftOut().isEmpty())
        return;
    // Unlike ReleaseConfirmed, this opens its own transaction. Commit is reached only when every
    // chunk was deleted without an error.
    SqlTransaction transaction(common, SqlTransaction::Write);
    Release(common, userId, logTable, answer.LeftOut());
    transaction.Commit();
}

Answer Ask(TCommon &common, const QString &userId, const QString &logTable, const QStringList &numbers,
           const std::function<bool(const HeldNumbers &held)> &ask)
{
    const HeldNumbers held = Among(common, userId, logTable, numbers);
    // With nothing held the callback is not called, and the empty Answer neither leaves out nor
    // confirms any number.
    if (held.isEmpty())
        return {};
    // Without a callback the answer is no: held numbers stay out rather than go twice unasked.
    const bool yes = ask && ask(held);
    return Answer(held, yes);
}

} // namespace SendHolds
