/*
 * Shows one call record read-only in a modal dialog and plays its recording. The constructor
 * copies the record, fills the fields through CallInfoText and sets up a RecordingPlayback whose
 * hooks lead back to this dialog and to TCommon; Button2Click then hands it the copied record.
 * ShowCallRecordOnDoubleClick opens the dialog from a grid that shows the shared query
 * common.CallLog. The hooks and the grid's handler hold TCommon by reference, so it must outlive
 * both.
 */
#include "telephony/CallLogInfoForm.h"

#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/MessageBoxes.h"
#include "core/TopFrame.h"
#include "telephony/CallLogForm.h"
#include "telephony/CallLogRules.h"
#include "telephony/RecordingPlayback.h"

#include <QAbstractProxyModel>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr quint16 InfoRecordingPort = 9897;

// CallType and State go through the code-to-word rules and StartTime is formatted. A null
// StartTime skips the formatting and, like other null fields, ends as empty text.
QString CallInfoText(const QSqlRecord &call, const QString &field)
{
    const QVariant value = call.value(field);
    if (field == QLatin1String("CallType"))
        return CallLogRules::CallTypeText(value).toString();
    if (field == QLatin1String("State"))
        return CallLogRules::CallStateText(value).toString();
    if (field == QLatin1String("StartTime") && !value.isNull())
        return CommonFormats::DateTimeText(value.toDateTime());
    return value.toString();
}

} // namespace

TCallLogInfoFrm::TCallLogInfoFrm(TCommon &common, const QSqlRecord &call, QWidget *parent)
    : QDialog(parent)
    , call_(call)
{
    setWindowTitle(QStringLiteral("通话记录"));
    auto *layout = new QVBoxLayout(this);
    auto *header = new TTopFrame(this);
    header->SetTitle(QStringLiteral("通话记录"));
    layout->addWidget(header);
    auto *fields = new QFormLayout;
    const struct
    {
        const char *caption;
        const char *field;
    } lines[] = {{"客户姓名", "Name"},     {"单位", "CorpName"},      {"电话号码", "CallId"}, {"呼叫类型", "CallType"},
                 {"状态", "State"},        {"呼叫时间", "StartTime"}, {"通话时长", "TimeLen"}};
    // The field name is both the key into the record and the edit's object name, so changing an
    // entry changes both.
    for (const auto &line : lines) {
        auto *edit = new QLineEdit(CallInfoText(call, QLatin1String(line.field)), this);
        edit->setReadOnly(true);
        edit->setObjectName(QLatin1String(line.field));
        fields->addRow(QString::fromUtf8(line.caption), edit);
    }
    auto *note = new QPlainTextEdit(call.value(QStringLiteral("NT")).toString(), this);
    note->setReadOnly(true);
    note->setObjectName(QStringLiteral("NT"));
    note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fields->addRow(QStringLiteral("备注"), note);
    layout->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("播放录音"), this);
    Button1 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    // Measured only now, when the rows and buttons are in the layout. The width is at least 380: a
    // hint of 300 by 420 becomes 380 by 420.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

    RecordingPlayback::Hooks hooks;
    hooks.inform = [this](const QString &text) { Inform(text); };
    hooks.play = [&common](const QString &path, const QString &number) { common.PlayVoiceFile(path, number); };
    hooks.lineHost = [&common](const QString &userId) { return common.UserLineClientIp(userId); };
    playback_ = new RecordingPlayback(common.TempFolder, common.IsAdmin, InfoRecordingPort, hooks, this);
    const CallRecording recording = CallRecordingOf(call);
    const bool playable = CallLogRules::IsPlayable(recording.recFile, recording.showRec, common.IsAdmin);
    Button2->setEnabled(playable);
    // The button stays off from DownloadStarted to DownloadEnded, so a click cannot call Play
    // again in between.
    connect(playback_, &RecordingPlayback::DownloadStarted, this, [this] { Button2->setEnabled(false); });
    connect(playback_, &RecordingPlayback::DownloadEnded, this, [this] { Button2->setEnabled(true); });
    connect(Button2, &QPushButton::clicked, this, &TCallLogInfoFrm::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    // QDialog emits finished for the close button and the title bar alike, so both ways out reach
    // Cancel.
    connect(this, &QDialog::finished, playback_, &RecordingPlayback::Cancel);
}

void TCallLogInfoFrm::Button2Click()
{
    playback_->Play(CallRecordingOf(call_));
}

void TCallLogInfoFrm::Inform(const QString &text)
{
    ShowMessage(this, text);
}

void ShowCallRecordOnDoubleClick(TCommon &common, QTableView &grid)
{
    QObject::connect(&grid, &QAbstractItemView::doubleClicked, &grid, [&common, &grid](QModelIndex index) {
        SqlDataSet &calls = common.CallLog;
        if (!calls.IsOpen() || calls.RecordCount() == 0)
            return;
        // The view may show the query through stacked proxies that sort or filter. Each pass maps
        // the index one level down, until its row number counts in the query itself.
        while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model()))
            index = proxy->mapToSource(index);
        if (index.model() != &calls || !index.isValid())
            return;
        // The dialog keeps its own copy of the row, so a reload of the shared query during exec
        // does not change what it shows or plays.
        TCallLogInfoFrm info(common, calls.record(index.row()), grid.window());
        info.exec();
    });
}
