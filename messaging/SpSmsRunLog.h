#pragma once
// A personalised send is one run, though each of its messages is logged in an smssendlog row of
// its own: the run (SendRun, under this name) writes all its numbers with its first row and holds
// one run marker, and the rows carry no markers of their own; each number's entry names the row
// that carries it. A run cut short (killed, or stopped by a failed log write) is
// finished as a whole by the recovery: the numbers whose rows were logged were sent, those whose
// rows still stand running may have gone (their rows are completed "(发送中断)"), the others never
// went; every number that went or may have gone is held like the SMS kind's.

#include <QString>

struct SendRunKind;

namespace SpSms {

class RunLog
{
public:
    // The personalised runs as recovery finishes them.
    static SendRunKind RunKind();
    // The runs' name for markers, notices and their numbers.
    static inline const QString TableName = QStringLiteral("spsmsrun");
};

} // namespace SpSms
