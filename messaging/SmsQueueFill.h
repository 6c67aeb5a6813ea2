#pragma once
// Puts a list of numbers into a window's recipient list (SMS, or fax): numbers of contacts become
// rows of the list with the contact's name and unit, numbers of no contact go to the
// typed-number box. Contacts are looked up with one query per chunk of numbers (2000 unless the
// caller chooses fewer).

#include "core/RecipientQueue.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class TCommon;

// The contact columns a queue's numbers are looked up in, and the check of typed numbers.
struct QueueNumberSource
{
    QStringList columns;
    std::function<bool(const QString &number)> accepts;

    static QueueNumberSource Mobile(); // 移动电话1, 移动电话2; IsMobileNumber
    static QueueNumberSource Fax();    // 传真; IsFaxNumber
};

// The lines of a composer's typed-number box as a fill adds to them: read once into a set, so
// that each look-up takes constant time and a paste of many thousands stays linear.
class TypedLineSet
{
public:
    explicit TypedLineSet(const QStringList &lines) : lines_(lines.cbegin(), lines.cend()) {}
    // False when number is listed already; otherwise it is listed from now on.
    bool Add(const QString &number)
    {
        const qsizetype before = lines_.size();
        lines_.insert(number);
        return lines_.size() != before;
    }

private:
    QSet<QString> lines_;
};

class SmsQueueFiller
{
public:
    struct Host
    {
        // A number dropped by the check (validate set).
        std::function<void(const QString &number)> invalidNumber;
        // After each step: position and maximum; false when the user cancelled.
        std::function<bool(int position, int maximum)> progress;
        // The typed-number box's lines before the fill; a number among them is not added again.
        QStringList typedLines;
        std::function<void(const QString &number)> addTypedLine;
    };

    struct Result
    {
        int added = -1;       // -1: empty text
        int lookups = 0;      // contact queries run
        bool cancelled = false;
    };

    static constexpr int LookupBatch = 2000;
    // Chunks that keep a two-column look-up's bound numbers under SQL Server's 2,100 parameters.
    static constexpr int BoundLookupBatch = 1000;

    // owner: the user, whether he may take every user's contacts, and the window's list.
    SmsQueueFiller(TCommon &common, RecipientQueue::QueueOwner owner,
                   QueueNumberSource source = QueueNumberSource::Mobile(), int lookupBatch = LookupBatch);

    // queueOpen: the window's queue dataset is open; set when rows were added to a closed one
    // (the window then opens it). The duplicate step runs only on an open queue.
    Result Add(const QString &commaText, bool validate, bool &queueOpen, const Host &host);

    // One row per number in the list, the newest kept; returns the rows removed.
    int RemoveDuplicates();
    // The numbers of a comma text, sorted, without duplicates.
    static QStringList ParseNumbers(const QString &commaText);

private:
    // The look-up of a chunk; its numbers go into values when they can all be bound.
    QString LookupSql(const QStringList &numbers, QVariantList &values) const;

    TCommon &common_;
    RecipientQueue::QueueOwner owner_;
    QueueNumberSource source_;
    int lookupBatch_;
};
