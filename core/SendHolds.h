#pragma once
// Held numbers: numbers of the user that a send run may already have sent (its answer lost, the
// run cut short, a mail server that never confirmed the message), or that the service answered
// for in a run whose end the user never saw. A later send of the same kind that includes one asks
// first, whatever its message: 是 sends it, and its hold ends in the write-ahead that sends it;
// 否 leaves it out, and its hold ends with that run's normal end (SendRun). A run killed meanwhile
// leaves the hold as it was. Numbers another unfinished run of the user wrote ahead (still going
// on elsewhere, or cut short and not yet finished on its computer) are asked about the same way.

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class TCommon;

// What the question tells of the earlier send a number was in: its first words or subject, and
// when it went.
struct EarlierSend
{
    QString message;
    QDateTime sentAt;

    // The first words of a text, as a hold keeps them.
    static QString FirstWords(const QString &text);
    bool operator==(const EarlierSend &other) const
    {
        return message == other.message && sentAt == other.sentAt;
    }
};

inline size_t qHash(const EarlierSend &send, size_t seed = 0)
{
    return qHashMulti(seed, send.message, send.sentAt);
}

// What is known of a held number.
enum class HeldState
{
    Unknown,     // written ahead, the answer lost: it may have gone
    Answered,    // the service answered for it: it went
    Unconfirmed, // mail: the whole message went, the server never answered its final dot
};

// The held numbers among a send's recipients, each once in the send's order, told apart by what is
// known of them; elsewhere: written ahead by another unfinished run of the user.
struct HeldNumbers
{
    QStringList answered;
    QStringList unknown;
    QStringList unconfirmed;
    QStringList elsewhere;
    // The earlier sends they were in, oldest first, each once.
    QList<EarlierSend> earlier;

    QStringList All() const { return answered + unknown + unconfirmed + elsewhere; }
    bool isEmpty() const { return All().isEmpty(); }
    operator QStringList() const { return All(); }
};

namespace SendHolds {

// How numbers are compared: mail addresses without letter case, blanks around ignored.
QString Key(const QString &number);

// Holds the numbers of the user under the log table (the kind's).
void Hold(TCommon &common, const QString &userId, const QString &logTable, qint64 logId, const QStringList &numbers,
          const EarlierSend &earlier, HeldState state);
// The held numbers among numbers, and those other unfinished runs of the kind wrote ahead.
HeldNumbers Among(TCommon &common, const QString &userId, const QString &logTable, const QStringList &numbers);
// Every hold of the numbers under the log table ends. Inside the caller's transaction.
void Release(TCommon &common, const QString &userId, const QString &logTable, const QStringList &numbers);

// The user's word on the held numbers among a send's recipients. Ending no hold: the run does.
class Answer
{
public:
    Answer() = default;
    Answer(HeldNumbers asked, bool yes);
    // Said no: they stay out of the send; their holds end with its normal end.
    const QStringList &LeftOut() const { return leftOut_; }
    // Said yes: they go; each leaves its hold as the run writes it ahead.
    const QStringList &Confirmed() const { return confirmed_; }
    // What the question told of those left out (all empty after a yes).
    const HeldNumbers &LeftOutHeld() const { return leftOutHeld_; }
    bool IsLeftOut(const QString &number) const { return leftOutKeys_.contains(Key(number)); }
    bool IsConfirmed(const QString &number) const { return confirmedKeys_.contains(Key(number)); }

private:
    QStringList leftOut_;
    QStringList confirmed_;
    HeldNumbers leftOutHeld_;
    QSet<QString> leftOutKeys_;
    QSet<QString> confirmedKeys_;
};
// Inside the transaction that writes numbers ahead: those of them the user said yes for leave
// their holds; from then on the run's own recovery covers them.
void ReleaseConfirmed(TCommon &common, const QString &userId, const QString &logTable, const Answer &answer,
                      const QStringList &numbers);
// A send left with nothing to send once the user said no ends here: the holds he said no for
// end. Throws SqlError (they stay held then).
void EndLeftOut(TCommon &common, const QString &userId, const QString &logTable, const Answer &answer);
// Asks (only when held numbers are among them) whether they go. Throws SqlError.
Answer Ask(TCommon &common, const QString &userId, const QString &logTable, const QStringList &numbers,
           const std::function<bool(const HeldNumbers &held)> &ask);

} // namespace SendHolds
