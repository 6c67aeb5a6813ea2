#pragma once
// The printed contact report ("打印客户资料"): the contacts of a view with their numbers and
// address and the totals of their orders (OrderSum_V), laid out as one rich-text document that
// the print preview shows and prints (to paper or PDF).

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>

#include <optional>

class QTextDocument;
class TCommon;

struct ContactOrderTotals
{
    double amount = 0;
    double pointsBalance = 0;
};

struct ContactReportEntry
{
    int id = 0;
    QString name;
    QString company;
    QStringList numbers; // mobile, fixed and fax numbers with their labels, the empty ones left out
    QString address;
    QString email;
    std::optional<ContactOrderTotals> orders;
};

// The contacts of the filter in the given "order by" clause, their order totals read for the
// whole filter at once.
// Throws SqlError.
QList<ContactReportEntry> ReadContactReport(TCommon &common, const QString &filter, const QString &order);
// The report's document (title, print time, one block per contact).
void LayOutContactReport(QTextDocument &document, const QList<ContactReportEntry> &entries,
                         const QDateTime &printed);
