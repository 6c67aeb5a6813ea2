/*
 * Shows the saved SMS in one grid and the recipients of the current one in another. The first grid
 * works on the shared data set Common->SmsAwait, the second on the window's own SmsAwaitRecList. A
 * CurrentRecordChanged of the shared set runs ReloadRecipients, which queries by the current 编号
 * and refreshes both counts, so the handlers mostly just reload or move the first list. Their
 * database work runs inside HandlerError::Run with Tell as its messenger, and a false result ends
 * the handler.
 */
#include "messaging/SmsAwaitForm.h"
#include "messaging/SmsWindowSettings.h"

#include "core/MessageBoxes.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/IniFileRM.h"
#include "core/WindowOpeners.h"
#include "messaging/GridColumns.h"
#include "messaging/HandlerErrors.h"
#include "messaging/PendingSms.h"
#include "messaging/UserMessage.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// A QPointer, as the window deletes itself on close: the pointer then turns null by itself.
QPointer<TSmsAwaitForm> SmsAwaitForm;

namespace {

const QString SplitSection = QStringLiteral("SplitSize");
const QString AwaitSplitKey = QStringLiteral("SmsAwait1");

QString SaveDatPath()
{
    return DataFolder::FilePath(QStringLiteral("save.dat"));
}

} // namespace

TSmsAwaitForm::TSmsAwaitForm(QWidget *parent) : QWidget(parent)
{
    // Closing destroys the window, and so runs the destructor that saves the splitter width and
    // closes the lists.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("待发送短信"));
    auto *title = new QLabel(QStringLiteral("待发短信"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    title->setFont(titleFont);
    Label2 = new QLabel(PendingSms::CountText(0), this);
    auto *band = new QHBoxLayout;
    band->addWidget(title);
    band->addStretch();
    band->addWidget(Label2);

    auto *toolBar = new QToolBar(this);
    auto addButton = [&](const QString &caption) {
        auto *button = new QToolButton(toolBar);
        button->setText(caption);
        toolBar->addWidget(button);
        return button;
    };
    Button1 = addButton(QStringLiteral("编辑或发送短信(&S)"));
    Button4 = addButton(QStringLiteral("删除(&D)"));
    dxBarButton1 = addButton(QStringLiteral("号码列表转存到新组"));

    DBGrid1 = new QTableView(this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(33);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The actions belong to DBGrid1, whose ActionsContextMenu policy turns them into its context
    // menu. Sending and editing share Button1Click, because both go through the composer.
    auto addAction = [&](const QString &caption, void (TSmsAwaitForm::*handler)()) {
        auto *action = new QAction(caption, DBGrid1);
        connect(action, &QAction::triggered, this, handler);
        DBGrid1->addAction(action);
    };
    addAction(QStringLiteral("发送该条短信(&S)"), &TSmsAwaitForm::Button1Click);
    addAction(QStringLiteral("编辑该条短信(&E)"), &TSmsAwaitForm::Button1Click);
    addAction(QStringLiteral("删除该条短信(&D)"), &TSmsAwaitForm::Button4Click);

    GroupBox2 = new QGroupBox(QStringLiteral("手机号列表"), this);
    GroupBox2->setMinimumWidth(60);
    DBGrid2 = new QTableView(GroupBox2);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(GroupBox2))->addWidget(DBGrid2);

    Splitter1 = new QSplitter(this);
    Splitter1->addWidget(DBGrid1);
    Splitter1->addWidget(GroupBox2);
    // Neither side can be dragged shut, so the width saved by the destructor is never that of a
    // collapsed box.
    Splitter1->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(band);
    layout->addWidget(toolBar);
    layout->addWidget(Splitter1, 1);

    connect(Button1, &QToolButton::clicked, this, &TSmsAwaitForm::Button1Click);
    connect(Button4, &QToolButton::clicked, this, &TSmsAwaitForm::Button4Click);
    connect(dxBarButton1, &QToolButton::clicked, this, &TSmsAwaitForm::dxBarButton1Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TSmsAwaitForm::Button1Click);
    // Comes last, because it sets up the grids and the splitter created above.
    FormCreate();
}

TSmsAwaitForm::~TSmsAwaitForm()
{
    // The child widgets still exist here; the base class deletes them only after this body has
    // run.
    SmsSplitSize::Write(SaveDatPath(), AwaitSplitKey, GroupBox2->width());
    SmsAwaitRecList.Close();
    if (Common) {
        // Disconnected before Close, so that a record change signalled by closing cannot call into
        // a window being destroyed.
        Common->SmsAwait.disconnect(this);
        Common->SmsAwait.Close();
    }
}

void TSmsAwaitForm::FormCreate()
{
    const TIniFileRM ini(SaveDatPath());
    const int recipientWidth = ini.ReadInteger(SplitSection, AwaitSplitKey, 229);
    // The list takes what the window gains or loses; the recipient box keeps its width.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({200, recipientWidth});
    // Without Common the grids get no models and nothing is loaded; CurrentDraftId then gives 0,
    // at which the button handlers stop.
    if (!Common)
        return;
    SmsAwaitRecList.SetConnectionName(Common->ConnectionName());
    auto *drafts = new GridColumnsModel({{QStringLiteral("短信内容"), QStringLiteral("短信内容"), 200}}, this);
    drafts->setSourceModel(&Common->SmsAwait);
    ShowGridColumns(*DBGrid1, *drafts);
    FollowCurrentRecord(*DBGrid1, *drafts, Common->SmsAwait);
    auto *recipients = new GridColumnsModel({{QStringLiteral("姓名"), QStringLiteral("姓名"), 93},
                                             {QStringLiteral("手机号码"), QStringLiteral("手机号码"),
                                              FittingWidth(*DBGrid2, PhoneNumberSample, 73)},
                                             {QStringLiteral("单位"), QStringLiteral("单位"), 144}},
                                            this);
    recipients->setSourceModel(&SmsAwaitRecList);
    ShowGridColumns(*DBGrid2, *recipients);
    // The composer saves into the same list: every change or move shows the current draft's
    // recipients and the counts.
    connect(&Common->SmsAwait, &SqlDataSet::CurrentRecordChanged, this, &TSmsAwaitForm::ReloadRecipients);
    // Follows the connect above, so that a record change caused by this first opening already
    // loads the recipients and the counts.
    ReloadList(0);
}

// Reopens the list and moves back to the draft keepDraftId. With 0, or when that draft is gone,
// the position stays where Open left it.
void TSmsAwaitForm::ReloadList(int keepDraftId)
{
    SqlDataSet &list = Common->SmsAwait;
    list.Close();
    if (!HandlerError::Run(Tell(), HandlerError::QueryFailed, [&list] { list.Open(); }))
        return;
    // RecNo counts from 1 but record() from 0: the draft in row 0 is reached by SetRecNo(1).
    for (int row = 1; keepDraftId && row <= list.RecordCount(); ++row) {
        if (list.record(row - 1).value(QStringLiteral("编号")).toInt() == keepDraftId) {
            list.SetRecNo(row);
            break;
        }
    }
}

// Also 0 without Common, so a caller can test the id alone before it touches the data set.
int TSmsAwaitForm::CurrentDraftId() const
{
    if (!Common || Common->SmsAwait.RecNo() == 0)
        return 0;
    return Common->SmsAwait.Value(QStringLiteral("编号")).toInt();
}

// With no current draft the query still runs, with 编号=0, so that the grid does not keep the
// recipients of the draft shown before.
void TSmsAwaitForm::ReloadRecipients()
{
    SmsAwaitRecList.Close();
    SmsAwaitRecList.SetSql(QStringLiteral("select * from smsoutboxnumbers where 编号=")
                           + QString::number(CurrentDraftId()));
    // The result is not tested: after a failure the counters are refreshed all the same, from what
    // the lists then hold.
    HandlerError::Run(Tell(), HandlerError::QueryFailed, [this] { SmsAwaitRecList.Open(); });
    RefreshCounters();
}

void TSmsAwaitForm::RefreshCounters()
{
    Label2->setText(PendingSms::CountText(Common->SmsAwait.RecordCount()));
    GroupBox2->setTitle(PendingSms::RecipientCaption(SmsAwaitRecList.RecordCount()));
}

void TSmsAwaitForm::Tell(const QString &text)
{
    TellUser(this, ShowMessage, text);
}

std::function<void(const QString &)> TSmsAwaitForm::Tell()
{
    // The function holds this, so it must not outlive the window; here it is made afresh for each
    // HandlerError::Run.
    return [this](const QString &text) { Tell(text); };
}

// Reopens the current draft in the composer with its saved fields and its recipients. The opener's
// answer decides what follows: true deletes the draft, false reloads the list, which the composer
// may have changed, and returns to the same draft.
void TSmsAwaitForm::Button1Click()
{
    // Kept for the whole handler: the current record may change while the composer is open, yet
    // the deletion or reload afterwards must still mean this draft.
    const int draftId = CurrentDraftId();
    if (draftId == 0) {
        Tell(QStringLiteral("当前记录为空，无法发送"));
        return;
    }
    const PendingSms::ComposerOpener &opener = PendingSms::ReopenInComposer();
    if (!opener) {
        Tell(WindowOpeners::NotInstalledText());
        return;
    }
    const PendingSms::SavedSms saved = PendingSms::FromRecord(Common->SmsAwait.CurrentRecord());
    QStringList numbers;
    if (!HandlerError::Run(Tell(), HandlerError::QueryFailed, [&numbers, draftId] {
            // Recovery first: it finishes sends cut short, which may take numbers out of the SMS.
            Common->RecoverEndedSends();
            numbers = PendingSms::RecipientNumbers(*Common, draftId);
        }))
        return;
    // Becomes true only by the opener's own answer. If an error ends the opener, the handler
    // returns and the draft is kept.
    bool allSent = false;
    if (!HandlerError::Run(Tell(), HandlerError::QueryFailed,
                           [&] { allSent = opener(saved, numbers); }))
        return;
    if (allSent)
        DeleteDraft(draftId);
    else
        ReloadList(draftId);
}

void TSmsAwaitForm::Button4Click()
{
    const int draftId = CurrentDraftId();
    if (draftId == 0) {
        Tell(QStringLiteral("当前记录为空，无法删除"));
        return;
    }
    const QString question = QStringLiteral("是否确定要删除该条短信");
    const bool yes = Confirm ? Confirm(question) : AskToConfirm(this, question);
    if (yes)
        DeleteDraft(draftId);
}

// Closes the recipient list first, so that no query on those rows is open while they are deleted.
// If the deletion fails the recipients are loaded again; otherwise the list is reopened without
// looking for the deleted draft.
void TSmsAwaitForm::DeleteDraft(int draftId)
{
    SmsAwaitRecList.Close();
    if (!HandlerError::Run(Tell(), HandlerError::DeleteFailed, [draftId] { PendingSms::DeleteDraft(*Common, draftId); })) {
        ReloadRecipients();
        return;
    }
    ReloadList(0);
}

void TSmsAwaitForm::dxBarButton1Click()
{
    const std::function<int()> &addGroup = PendingSms::AddContactGroup();
    if (!addGroup) {
        Tell(WindowOpeners::NotInstalledText());
        return;
    }
    // Read before addGroup runs, so that the copy takes the draft that was current at the click.
    const int draftId = CurrentDraftId();
    const int groupId = addGroup();
    // A group id of 0 or less gives nothing to copy into, and a draft id of 0 nothing to copy
    // from.
    if (groupId <= 0 || draftId == 0)
        return;
    HandlerError::Run(Tell(), HandlerError::SaveFailed,
                      [draftId, groupId] { PendingSms::CopyRecipientsToGroup(*Common, draftId, groupId); });
}
