/*
 * Runs the call log window on top of the general list window. CallLogSettings hands the base its
 * query, search fields and export; the constructor then lays the column model over the base's page
 * model and connects recording playback to a progress panel. Filters are set in Filters() and take
 * effect through LoadCalls. The commands act on the grid's current row, read through
 * CurrentRecord, whose empty record means that no row is current. Other windows refresh an open
 * log through ReloadCallLog.
 */
#include "telephony/CallLogForm.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "core/SqlLiteral.h"
#include "core/TopFrame.h"
#include "core/WindowOpeners.h"
#include "core/XlsxExport.h"
#include "messaging/GridColumns.h"
#include "messaging/HandlerErrors.h"
#include "telephony/CallLogColumns.h"
#include "telephony/CallLogInfoForm.h"
#include "telephony/CallWindowParts.h"
#include "telephony/CallWindows.h"
#include "telephony/CallerLookup.h"
#include "telephony/CtiClient.h"
#include "telephony/RecordingPlayback.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <limits>

// Turns null by itself when the window is destroyed, which is what ReloadCallLog tests.
QPointer<TCallLogFrm> CallLogFrm;

namespace {

constexpr quint16 RecordingTftpPort = 9897;

QVariant RecordedText(const QVariant &value)
{
    // The select gives 0 or -1 here. A call whose recording exists but may not be played by this
    // user has -1 and so reads as not recorded.
    return value.toInt() == 0 ? CallLogRules::Recorded : CallLogRules::NotRecorded;
}

QVariant RecordingFileNameText(const QVariant &value)
{
    return CallLogRules::RecordingFileName(value.toString());
}

} // namespace

void ReloadCallLog()
{
    // Callers need not know whether the log is open; a call window calls this after each
    // successful close that had a row to write.
    if (CallLogFrm)
        CallLogFrm->LoadCalls();
}

CallRecording CallRecordingOf(const QSqlRecord &record)
{
    CallRecording call;
    // A fixed-width id comes back padded with blanks from SQL Server.
    call.id = record.value(QStringLiteral("ID")).toString().trimmed();
    // A field missing from the record gives an empty value, hence empty text, false or 0 and no
    // error.
    call.callId = record.value(QStringLiteral("CallId")).toString();
    call.recFile = record.value(QStringLiteral("RecFile")).toString();
    call.userId = record.value(QStringLiteral("UserId")).toString();
    call.showRec = record.value(QStringLiteral("ShowRec")).toBool();
    call.timeLen = record.value(QStringLiteral("TimeLen")).toInt();
    return call;
}

ListWindowSettings TCallLogFrm::CallLogSettings(const TListWindowBase *window, bool isAdmin, const QStringList &visibleUsers)
{
    // Runs while the base class is still being constructed, so it must not call into window or use
    // members of the form; what it needs comes in as arguments.
    ListWindowSettings settings;
    // "Recored": 0 when the user may play the call's recording, else -1.
    settings.baseSelect =
        QStringLiteral("select CallLog.*, (select UserName from userInfo where userInfo.UserId=CallLog.UserId) as UserName, "
                       "case when RecFile<>'' and (ShowRec=1 or %1) then 0 else -1 end as Recored from CallLog")
            .arg(isAdmin ? QStringLiteral("1=1") : QStringLiteral("1=0"));
    settings.defaultOrder = QStringLiteral("order by [StartTime] DESC");
    settings.keyColumn = QStringLiteral("ID");
    // Half a million calls are no rare log: the count and the rows the grid shows.
    settings.readRowsByPage = true;
    // Finding a call again after a sort would read the whole log in the new order: a second
    // on half a million calls. The sort starts at the top of the list.
    settings.keepRowsAcrossSort = false;
    settings.deleteTables = {{QStringLiteral("CallLog"), QStringLiteral("ID")}};
    settings.dateColumn = QStringLiteral("StartTime");
    settings.quickFilterCaptions = {QStringLiteral("今日通话记录"), QStringLiteral("本周通话记录"),
                                    QStringLiteral("本月通话记录")};
    settings.searchFields = {
        MakeSearchField(QStringLiteral("电话号码"), QStringLiteral("CallId"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("呼叫类型"), QStringLiteral("CallType"), SearchFieldKind::Integer),
        MakeSearchField(QStringLiteral("呼叫时间"), QStringLiteral("StartTime"), SearchFieldKind::DateTime,
                        SearchDateTag::ByDay),
        MakeSearchField(QStringLiteral("通话时长"), QStringLiteral("TimeLen"), SearchFieldKind::Integer),
        MakeSearchField(QStringLiteral("备注"), QStringLiteral("NT"), SearchFieldKind::Memo),
        MakeSearchField(QStringLiteral("单位"), QStringLiteral("CorpName"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("客户姓名"), QStringLiteral("Name"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("状态"), QStringLiteral("State"), SearchFieldKind::Integer)};
    // The sheet holds what the grid shows: its columns, captions and texts.
    settings.exporter = XlsxGridExporter(window);
    settings.exportTitle = QStringLiteral("通话记录列表导出");
    settings.visibleUsers = visibleUsers;
    return settings;
}

TCallLogFrm::TCallLogFrm(TCommon &common, CtiClient *client, QWidget *parent)
    : TListWindowBase(common.ListSessionFor(), CallLogSettings(this, common.IsAdmin, common.CallLogUsers), parent)
    , common_(common)
    , client_(client)
{
    setObjectName(QStringLiteral("CallLogFrm"));
    setWindowTitle(QStringLiteral("通话记录"));
    // The cast is not checked at run time: it relies on the base giving the window a QVBoxLayout.
    // Position 0 puts the title above everything the base has added.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    auto *header = new TTopFrame(this);
    header->SetTitle(QStringLiteral("通话记录"));
    layout->insertWidget(0, header);

    // The hooks capture this window, so they may be called only while it exists.
    RecordingPlayback::Hooks hooks;
    hooks.inform = [this](const QString &text) { Inform(text); };
    hooks.play = [this](const QString &path, const QString &number) { common_.PlayVoiceFile(path, number); };
    hooks.lineHost = [this](const QString &userId) { return common_.UserLineClientIp(userId); };
    playback_ = new RecordingPlayback(common_.TempFolder, common_.IsAdmin, RecordingTftpPort, hooks, this);

    auto *progress = new QHBoxLayout;
    ProgressBar1 = new QProgressBar(this);
    CancelButton = new QPushButton(QStringLiteral("取消(&C)"), this);
    progress->addWidget(new QLabel(QStringLiteral("正在读取录音文件"), this));
    progress->addWidget(ProgressBar1, 1);
    progress->addWidget(CancelButton);
    auto *progressPanel = new QWidget(this);
    progressPanel->setLayout(progress);
    // Hidden until a download starts; the handlers below show and hide it.
    progressPanel->hide();
    layout->addWidget(progressPanel);
    connect(CancelButton, &QPushButton::clicked, playback_, &RecordingPlayback::Cancel);
    connect(playback_, &RecordingPlayback::DownloadStarted, this, [this, progressPanel](qint64 expected) {
        // The maximum is kept between 1 and the largest int. An expected size of 0 gives the range
        // 0 to 1, since 0 to 0 would make the bar a busy indicator, and a size beyond int would
        // not fit the bar.
        ProgressBar1->setRange(0, int(qBound(qint64(1), expected, qint64(std::numeric_limits<int>::max()))));
        ProgressBar1->setValue(0);
        progressPanel->show();
        // Button1 is created later, in BuildCommands; this handler runs only when a download
        // starts. While the command is disabled it cannot start a second playback.
        Button1->setEnabled(false);
    });
    // Cut to the maximum because QProgressBar ignores values outside its range, and more bytes
    // than expected may be reported.
    connect(playback_, &RecordingPlayback::DownloadProgress, this,
            [this](qint64 bytes) { ProgressBar1->setValue(int(qMin<qint64>(bytes, ProgressBar1->maximum()))); });
    connect(playback_, &RecordingPlayback::DownloadEnded, this, [this, progressPanel] {
        ProgressBar1->setValue(0);
        progressPanel->hide();
        Button1->setEnabled(true);
    });

    // The order of the entries is the order in the grid. A field the dataset does not have is left
    // out by the column model. The functions at the end of some entries turn the stored value into
    // the text shown.
    columns_ = new CallLogColumnsModel({{QStringLiteral("Name"), QStringLiteral("客户姓名"), 90},
                                     {QStringLiteral("CorpName"), QStringLiteral("单位"), 120},
                                     {QStringLiteral("CallId"), QStringLiteral("电话号码"),
                                      FittingWidth(*Grid(), PhoneNumberSample, 90)},
                                     {QStringLiteral("CallType"), QStringLiteral("呼叫类型"), 60, CallLogRules::CallTypeText},
                                     {QStringLiteral("State"), QStringLiteral("状态"), 50, CallLogRules::CallStateText},
                                     {QStringLiteral("StartTime"), QStringLiteral("呼叫时间"),
                                      FittingWidth(*Grid(), DateTimeSample, 125)},
                                     {QStringLiteral("TimeLen"), QStringLiteral("通话时长"), 80},
                                     {QStringLiteral("NT"), QStringLiteral("备注"), 147},
                                     {QStringLiteral("Recored"), QStringLiteral("已录音"), 50, RecordedText},
                                     {QStringLiteral("RecFile"), QStringLiteral("录音文件名"), 120, RecordingFileNameText},
                                     {QStringLiteral("UserName"), QStringLiteral("所属用户"), 80}},
                                    this);
    // The source is set before the model goes to the grid, so the grid finds the columns, and
    // their widths can be applied at once.
    columns_->setSourceModel(Model());
    ShowCallLogColumns(*Grid(), *columns_);
    Grid()->setWordWrap(false);

    BuildCommands();
    FormCreate();
    OfferOwnUsers();
}

void TCallLogFrm::BuildCommands()
{
    // Taken before anything is inserted, so the positions 0 and 3 below count the base's own
    // commands even after Button1 stands in front. A position that does not exist gives null, and
    // the toolbar then appends the command at its end.
    const QList<QAction *> commands = ToolBar()->actions();
    Button1 = new QAction(QStringLiteral("播放通话录音(&P)"), this);
    connect(Button1, &QAction::triggered, this, &TCallLogFrm::Button1Click);
    ToolBar()->insertAction(commands.value(0), Button1);
    DeleteAction()->setText(QStringLiteral("删除记录(&D)"));
    dxBarButton4 = new QAction(QStringLiteral("拨打电话"), this);
    connect(dxBarButton4, &QAction::triggered, this, &TCallLogFrm::dxBarButton4Click);
    // After 刷新(&R): the delete, search and refresh come first.
    ToolBar()->insertAction(commands.value(3), dxBarButton4);
    ExportAction()->setText(QStringLiteral("导出通话记录"));
    // Drops every receiver of the export command, so a click runs N3Click alone, which checks for
    // an empty list before it calls ExportClick.
    disconnect(ExportAction(), &QAction::triggered, nullptr, nullptr);
    connect(ExportAction(), &QAction::triggered, this, &TCallLogFrm::N3Click);

    PopupMenu1 = new QMenu(this);
    QMenu *select = PopupMenu1->addMenu(QStringLiteral("选择"));
    select->addAction(QStringLiteral("全选"), Grid(), &QTableView::selectAll);
    select->addAction(QStringLiteral("全不选"), Grid(), &QTableView::clearSelection);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("追加客户资料"), this, &TCallLogFrm::N17Click);
    PopupMenu1->addAction(QStringLiteral("查询客户资料"), this, &TCallLogFrm::N1Click);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("只显示相同单位的通话记录"), this, &TCallLogFrm::N9Click);
    PopupMenu1->addAction(QStringLiteral("只显示相同号码的通话记录"), this, &TCallLogFrm::N16Click);
    PopupMenu1->addSeparator();
    // The same action as in the toolbar, so text and enabled state are shared by both places.
    PopupMenu1->addAction(dxBarButton4);
    PopupMenu1->addAction(QStringLiteral("发送短信"), this, &TCallLogFrm::N4Click);
    PopupMenu1->addAction(QStringLiteral("发送传真"), this, &TCallLogFrm::N5Click);
    PopupMenu1->addAction(QStringLiteral("发送语音"), this, &TCallLogFrm::N7Click);
    PopupMenu1->addAction(QStringLiteral("模拟通话"), this, &TCallLogFrm::N10Click);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ExportAction());
    // The menu is opened by the handler below. The position arrives in the coordinates of the
    // grid's viewport, so it is mapped from there and not from the grid, whose header would shift
    // it.
    Grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Grid()->viewport()->mapToGlobal(at)); });
    connect(Grid(), &QAbstractItemView::doubleClicked, this, &TCallLogFrm::DBGridEh1DblClick);
}

// Any other user picks among himself and the users whose calls he may see.
void TCallLogFrm::OfferOwnUsers()
{
    // The administrator keeps the choice of users the base provides.
    if (common_.IsAdmin)
        return;
    QComboBox *choice = UserChoice();
    // Removes the handlers this window has on the box, so a choice is handled only by the one
    // connected below.
    disconnect(choice, nullptr, this, nullptr);
    ownUsers_.clear();
    int own = 0;
    for (const UserEntry &user : Session().Users()) {
        const bool self = user.userId.compare(common_.CurrentUserId, Qt::CaseInsensitive) == 0;
        // CallLogUsers is searched for the id in the form SqlLiteral::Text writes, so its entries
        // must be in that form. The user himself is always kept, listed there or not.
        if (!self && !common_.CallLogUsers.contains(SqlLiteral::Text(user.userId), Qt::CaseInsensitive))
            continue;
        // Taken before the append, so it is the position the user is about to get: with two
        // entries already in the list it is 2. If the session's users do not include him, it stays
        // 0.
        if (self)
            own = ownUsers_.size();
        ownUsers_ << user;
    }
    {
        // Clearing and filling the box changes its current index; with signals blocked this starts
        // no reload.
        const QSignalBlocker blocker(choice);
        choice->clear();
        for (const UserEntry &user : std::as_const(ownUsers_))
            choice->addItem(user.userName);
        choice->setCurrentIndex(own);
    }
    // A widget in a toolbar is shown and hidden through the action that holds it, so that action
    // has to be found first.
    for (QAction *action : ToolBar()->actions()) {
        if (ToolBar()->widgetForAction(action) == choice)
            action->setVisible(true);
    }
    // Positions in the box and in ownUsers_ are the same, because the box was filled from that
    // list in order. An emptied box reports -1, which is ignored.
    connect(choice, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || index >= ownUsers_.size())
            return;
        // Only the user part of the filter is replaced; the search condition stays in force.
        Filters().user = UserEqualsCondition(ownUsers_.at(index).userId);
        LoadCalls();
    });
}

void TCallLogFrm::LoadCalls()
{
    LoadRecords();
}

QSqlRecord TCallLogFrm::CurrentRecord() const
{
    // The grid's row is the page model's row, so the record is read without another mapping.
    // Callers test the empty record for "no row".
    const int row = columns_->SourceRow(Grid()->currentIndex());
    return row < 0 ? QSqlRecord() : Model()->record(row);
}

QString TCallLogFrm::CurrentNumber() const
{
    // Without a current row the empty record gives empty text, so callers need no separate test.
    return CurrentRecord().value(QStringLiteral("CallId")).toString();
}

void TCallLogFrm::Button1Click()
{
    const QSqlRecord record = CurrentRecord();
    // No selected call gets the same message as a call without a recording.
    if (record.isEmpty()) {
        Inform(CallLogRules::NoRecording);
        return;
    }
    playback_->Play(CallRecordingOf(record));
}

void TCallLogFrm::dxBarButton1Click()
{
    DeleteClick();
}

void TCallLogFrm::dxBarButton4Click()
{
    // client_ may be null, so it is tested before its connection state.
    if (!client_ || !client_->CtiConnected) {
        Inform(QStringLiteral("电话服务未连接,无法拨号"));
        return;
    }
    common_.QuickDial(CurrentNumber(), true);
}

void TCallLogFrm::FilterBy(const QString &condition)
{
    // Replaces the search condition in force and does not add to it: showing the same number after
    // the same company drops the company condition.
    Filters().search = condition;
    LoadCalls();
}

void TCallLogFrm::N9Click()
{
    const QSqlRecord record = CurrentRecord();
    if (record.isEmpty())
        return;
    const QString company = record.value(QStringLiteral("CorpName")).toString();
    // A company of blanks is treated as missing, so the user is told and the list is not filtered
    // by an empty name.
    if (company.trimmed().isEmpty()) {
        Inform(QStringLiteral("选中的记录无单位信息"));
        return;
    }
    FilterBy(CallLogRules::SameCompanyCondition(company));
}

void TCallLogFrm::N16Click()
{
    const QSqlRecord record = CurrentRecord();
    // The number goes into the condition as stored, without trimming.
    if (!record.isEmpty())
        FilterBy(CallLogRules::SameNumberCondition(record.value(QStringLiteral("CallId")).toString()));
}

void TCallLogFrm::N1Click()
{
    const QString number = CurrentNumber().trimmed();
    if (number.isEmpty())
        return;
    const auto tell = [this](const QString &text) { Inform(text); };
    // Covers the lookup, the editing and the adding, so a failure in any of them is reported with
    // the same prefix.
    HandlerError::Run(tell, HandlerError::QueryFailed, [&] {
        if (const std::optional<CallerContact> contact = LookupCaller(common_, number, CallerScope::OwnOnly)) {
            EditCallerContact(this, common_, contact->id);
            // Leaves only the function given to Run. It keeps the question below for numbers
            // without a contact.
            return;
        }
        if (AskYesNo(this, QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("该号码无资料,是否增加为联系人")))
            AddCallerContact(this, common_, number);
    });
}

void TCallLogFrm::N17Click()
{
    const QSqlRecord record = CurrentRecord();
    if (record.isEmpty())
        return;
    // Unlike N1Click, this does not look for an existing contact first and goes straight to adding
    // one.
    HandlerError::Run([this](const QString &text) { Inform(text); }, HandlerError::SaveFailed,
                      [&] { AddCallerContact(this, common_, record.value(QStringLiteral("CallId")).toString()); });
}

void TCallLogFrm::SendToNumber(const QString &openerName)
{
    const QSqlRecord record = CurrentRecord();
    if (record.isEmpty())
        return;
    // Tested before the recovery of ended sends, so nothing is changed when there is no window to
    // open. The three send commands differ only in the name they pass.
    if (!WindowOpeners::IsRegistered(openerName)) {
        Inform(WindowOpeners::NotInstalledText());
        return;
    }
    common_.RecoverEndedSends();
    WindowOpeners::Open(this, openerName, {{QStringLiteral("Numbers"), record.value(QStringLiteral("CallId"))}});
}

void TCallLogFrm::N4Click()
{
    SendToNumber(WindowOpeners::Names::SendSms);
}

void TCallLogFrm::N5Click()
{
    SendToNumber(WindowOpeners::Names::SendFax);
}

void TCallLogFrm::N7Click()
{
    SendToNumber(QStringLiteral("SendVoice"));
}

void TCallLogFrm::N10Click()
{
    const QSqlRecord record = CurrentRecord();
    // ShowSimulatedCall takes the client by reference, so a null pointer must be turned away
    // before it is dereferenced.
    if (record.isEmpty() || !client_)
        return;
    // The id is trimmed as in CallRecordingOf, because a fixed-width column returns it padded. The
    // note is handed over as the selected row holds it.
    ShowSimulatedCall(common_, *client_, record.value(QStringLiteral("CallId")).toString(),
                      record.value(QStringLiteral("ID")).toString().trimmed(), record.value(QStringLiteral("NT")).toString());
}

void TCallLogFrm::N3Click()
{
    // Reached from both the toolbar and the context menu, as they share the export action.
    if (Model()->rowCount() == 0) {
        Inform(QStringLiteral("号码列表为空，无法导出"));
        return;
    }
    ExportClick();
}

void TCallLogFrm::DBGridEh1DblClick()
{
    const QSqlRecord record = CurrentRecord();
    if (record.isEmpty())
        return;
    // The dialog gets the record read at the double click. exec returns only when it is closed, so
    // the dialog can live on the stack.
    TCallLogInfoFrm info(common_, record, this);
    info.exec();
}

void TCallLogFrm::closeEvent(QCloseEvent *event)
{
    // Runs at every close, whether or not a recording is being fetched, so Cancel is also called
    // when there is nothing to stop.
    playback_->Cancel();
    QWidget::closeEvent(event);
}
