/*
 * Builds and runs the update that stores a call window's note in its calllog row.
 * CallInCloseUpdate and DialNoteUpdate choose the columns and let UpdateBuilder assemble the
 * statement; RunCallNoteUpdate executes it. ReadCallRowNames supplies the stored names that
 * CallInCloseUpdate compares with, so it has to be called first.
 */
#include "telephony/CallNote.h"

#include "core/Common.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// Collects assignments and their values in step, so the nth placeholder matches the nth value.
// Column names enter the SQL as they are and must be constants.
class UpdateBuilder
{
public:
    void Set(const QString &column, const QVariant &value)
    {
        assignments_ << column + QStringLiteral("=?");
        values_ << value;
    }
    void SetRecordingReleased() { assignments_ << QStringLiteral("ShowRec=1"); }

    std::optional<CallNoteUpdate> Build(const QString &callLogId) const
    {
        if (assignments_.isEmpty())
            return std::nullopt;
        CallNoteUpdate update;
        update.sql = QStringLiteral("update calllog set ") + assignments_.join(QLatin1Char(','))
            + QStringLiteral(" where [id]=?");
        update.values = values_;
        // The id goes last because its placeholder is last. A note, a name and a released
        // recording give "set nt=?,name=?,ShowRec=1 where [id]=?" with the values note, name, id.
        update.values << callLogId;
        return update;
    }

private:
    QStringList assignments_;
    QVariantList values_;
};

} // namespace

std::optional<CallNoteUpdate> CallInCloseUpdate(const CallInCloseValues &window, const CallRowNames &row)
{
    UpdateBuilder builder;
    builder.Set(QStringLiteral("nt"), window.note);
    // An empty card means no contact matched: it does not wipe what the row holds.
    if (!window.name.isEmpty() && window.name != row.name)
        builder.Set(QStringLiteral("name"), window.name);
    if (!window.company.isEmpty() && window.company != row.company)
        builder.Set(QStringLiteral("CorpName"), window.company);
    // ShowRec is only ever set to 1 here; without a release the column is left out and keeps its
    // value.
    if (window.releaseRecording)
        builder.SetRecordingReleased();
    return builder.Build(window.callLogId);
}

std::optional<CallNoteUpdate> DialNoteUpdate(const QString &callLogId, bool noteEntered, const QString &note,
                                             bool recordingDown)
{
    if (callLogId.isEmpty())
        return std::nullopt;
    UpdateBuilder builder;
    builder.Set(QStringLiteral("nt"), noteEntered ? note : QString());
    if (recordingDown)
        builder.SetRecordingReleased();
    return builder.Build(callLogId);
}

std::optional<CallRowNames> ReadCallRowNames(TCommon &common, const QString &callLogId)
{
    QSqlQuery query = common.ExecSql(QStringLiteral("select Name, CorpName from calllog where [id]=?"), {callLogId});
    if (!query.next())
        return std::nullopt;
    return CallRowNames{query.value(0).toString(), query.value(1).toString()};
}

void RunCallNoteUpdate(TCommon &common, const CallNoteUpdate &update)
{
    common.ExecSql(update.sql, update.values);
}
