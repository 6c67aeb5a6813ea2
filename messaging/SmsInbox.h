#pragma once
// The rules of the received-SMS box that need no window: its filter texts, the SQL of the tick
// commands and their effect on the selected counter, the numbers a reply goes to, and the CSV
// export of the ticked messages.

#include <QString>
#include <QStringList>

#include <functional>

class SqlDialect;
class TCommon;

namespace SmsInbox {

inline constexpr char BaseSelect[] = "select smsreceive.* from smsreceive";

// " userId=" + the quoted user id.
QString UserCondition(const QString &userId);
// Empty when both are empty; else " where " with each non-empty text as " (" + text + ") ",
// joined by " and ".
QString BuildWhereClause(const QString &userCondition, const QString &searchCondition);
// The where clause narrowed to the ticked rows: + " and 选择=1", or " where 选择=1".
QString TickedCondition(const QString &whereClause);

enum class TickChange { All, None, Invert };
// "Update SMSReceive Set 选择 = ..." + the where clause.
QString MassTickSql(const SqlDialect &dialect, TickChange change, const QString &whereClause);
// The selected counter after a mass change of a list of rowCount rows.
int CounterAfter(TickChange change, int rowCount, int previous);
// UpdateSelectedCount: '+' adds n, '-' subtracts n, anything else sets n.
int AdjustCounter(int counter, int n, char op);

// The senders of the ticked rows, each once, in result order.
QStringList ReplyNumbers(TCommon &common, const QString &whereClause);

// The SMS composer opened for a reply, over the user's emptied queue: the numbers go through its
// AddNumbersToQueue with its progress window (known contacts into the queue, the others into
// its typed numbers), and its log note is set; true when it closed with OK. Registered with the
// composer; unset, the box says that the function is not installed.
using ReplyOpener = std::function<bool(const QStringList &numbers, const QString &logNote)>;
ReplyOpener &ReplyInComposer();

// The file name the export writes: the name itself when it ends in ".csv" (any case), else
// the name + ".CSV".
QString CsvFileName(const QString &fileName);

struct CsvExport
{
    QString fileName;
    // Called before each row with its 1-based position and the row count; false stops the
    // export (the rows so far are still saved).
    std::function<bool(int position, int count)> step;
};
enum class CsvOutcome { Done, Interrupted };
// Writes the ticked rows of the filter: the header line, then one line per row, in GBK.
// Throws SqlError or std::runtime_error in the program's words (nothing is saved then, and a file
// of that name stays as it was).
CsvOutcome ExportTickedCsv(TCommon &common, const QString &whereClause, const CsvExport &options);

} // namespace SmsInbox
