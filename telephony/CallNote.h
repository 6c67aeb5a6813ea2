#pragma once
// What a call window writes into its CallLog row when it closes or hangs up: the note as the
// window shows it, the card's name and company when it shows a contact, and the recording mark
// when it is released (a mark that another window stored stays).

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

// nt always; name and CorpName when the card shows values the row does not hold; ShowRec=1 when
// the recording toggle is down.
std::optional<CallNoteUpdate> CallInCloseUpdate(const CallInCloseValues &window, const CallRowNames &row);

// The dial window's note: nt (empty while the user never entered the note field, which then
// shows only its prompt), ShowRec=1 while 录音 is down; nothing without a followed call.
std::optional<CallNoteUpdate> DialNoteUpdate(const QString &callLogId, bool noteEntered, const QString &note,
                                             bool recordingDown);

// Name and company the row holds; nothing when there is no such row. Throws SqlError.
std::optional<CallRowNames> ReadCallRowNames(TCommon &common, const QString &callLogId);
// Throws SqlError.
void RunCallNoteUpdate(TCommon &common, const CallNoteUpdate &update);
