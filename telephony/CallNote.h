#pragma once
// What a call window writes into its CallLog row when it closes or hangs up: only the values
// the window changed, so a note or a recording mark that another window stored stays.

#include <QString>
#include <QVariantList>

#include <optional>

class TCommon;

// The main window's simulated call ("模拟来电") uses this id; it stands for no call record.
inline const QString SimulatedCallLogId = QStringLiteral("3423423");

// One update of a CallLog row: the statement with '?' placeholders and its values.
struct CallNoteUpdate
{
    QString sql;
    QVariantList values;
};

// The incoming-call window as it closes.
struct CallInCloseValues
{
    QString callLogId;
    QString initialNote; // what the note field held when the window was filled
    QString note;
    QString name;        // the card: empty when no contact matched
    QString company;
    bool releaseRecording = false;
};

// The row's stored name and company, against which the card's values count as changed.
struct CallRowNames
{
    QString name;
    QString company;
};

// nt when the note was edited; name and CorpName when the card shows values the row does not
// hold; ShowRec=1 when the recording toggle is down. Nothing when nothing changed.
std::optional<CallNoteUpdate> CallInCloseUpdate(const CallInCloseValues &window, const CallRowNames &row);

// The dial window's note: nt only once the user entered the note field, ShowRec=1 while 录音 is
// down; nothing without a followed call or with nothing to write.
std::optional<CallNoteUpdate> DialNoteUpdate(const QString &callLogId, bool noteEntered, const QString &note,
                                             bool recordingDown);

// Name and company the row holds; nothing when there is no such row. Throws SqlError.
std::optional<CallRowNames> ReadCallRowNames(TCommon &common, const QString &callLogId);
// Throws SqlError.
void RunCallNoteUpdate(TCommon &common, const CallNoteUpdate &update);
