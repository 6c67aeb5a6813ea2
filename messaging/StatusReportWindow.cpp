/*
 * Shows the current user's delivery status reports in a grid and lets him fetch, filter, delete
 * and resend them. FilterByBusiness sets the SQL and opens StatusReportQue; the grid shows that
 * dataset through a column model, and the handlers act on its current record. A resend reads the
 * logged content first and then runs the SMS or fax composer with a callback that queues the
 * logged recipients. Database work runs inside HandlerError::Run, which reports through Tell, and
 * a false result ends the handler.
 */
#include "messaging/StatusReportWindow.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "core/TopFrame.h"
#include "messaging/ClientSeqText.h"
#include "messaging/ComposerLaunch.h"
#include "messaging/GridColumns.h"
#include "messaging/HandlerErrors.h"
#include "messaging/ReceptionStart.h"
#include "messaging/StatusReportReception.h"
#include "messaging/StatusReportResend.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

QPointer<TStatusReport> StatusReport;

namespace {

// The grid is needed only to measure how wide a date and time comes out in it.
QList<GridColumn> Columns(const QTableView &grid)
{
    // The stored kind is a number and the cell shows its name, so 4 appears as 传真. A value that
    // toInt cannot read counts as 0, which is no known kind and appears as the number itself.
    return {{QStringLiteral("BSType"), QStringLiteral("业务类型"), 80,
             [](const QVariant &kind) -> QVariant { return StatusReportResend::BusinessName(kind.toInt()); }},
            {QStringLiteral("Sender"), QStringLiteral("发送者"), 155},
            {QStringLiteral("ErrorCode"), QStringLiteral("错误编码"), 80},
            {QStringLiteral("ErrDesc"), QStringLiteral("错误描述"), 200},
            {QStringLiteral("Time"), QStringLiteral("报告时间"), FittingWidth(grid, DateTimeSample, 120)}};
}

// A report without a readable sequence number finds no recipients: the composer's list stays empty.
ComposerQueue LoggedRecipients(std::optional<std::uint32_t> clientSeq,
                               void (*queue)(TCommon &, const RecipientListQuery &, std::uint32_t))
{
    // Both values are captured by copy because the closure is called after this function has
    // returned.
    return [clientSeq, queue](RecipientListQuery &list) {
        if (clientSeq)
            queue(*Common, list, *clientSeq);
    };
}

} // namespace

// The SQL is not set here, so the grid stays empty until FilterByBusiness runs.
TStatusReport::TStatusReport(QWidget *parent)
    : QWidget(parent)
    , StatusReportQue(Common->ConnectionName())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("StatusReport"));
    setWindowTitle(QStringLiteral("状态报告查询"));
    // Puts the newest report first whatever SQL was set. The test for an existing "order by" keeps
    // the clause from being added a second time when the same text is opened again.
    StatusReportQue.BeforeOpen = [](SqlDataSet &query) {
        if (!query.Sql().toLower().contains(QLatin1String("order by")))
            query.SetSql(query.Sql() + QStringLiteral(" order by ID DESC"));
    };
    BuildControls();
    // From here on code outside the window holds a pointer to this member; the destructor has to
    // take it back.
    SetStatusReportQuery(&StatusReportQue);
}

// The query is withdrawn in the body because StatusReportQue is destroyed right after it. The
// global pointer is cleared only when it names this window, so that another instance stored there
// meanwhile is kept.
TStatusReport::~TStatusReport()
{
    SetStatusReportQuery(nullptr);
    if (StatusReport == this)
        StatusReport = nullptr;
}

// The widgets and the model get this window as parent, which deletes them with it.
void TStatusReport::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("接收状态报告"), this);
    Button2 = new QPushButton(QStringLiteral("删除(&D)"), this);
    Button3 = new QPushButton(QStringLiteral("重新发送(&R)"), this);
    ComboBox1 = new QComboBox(this);
    // The position of an entry is the kind given to FilterSql, so the order must not change: 2 is
    // fax here, whereas a fax row carries BSType 4.
    ComboBox1->addItems({QStringLiteral("所有业务"), QStringLiteral("短信"), QStringLiteral("传真"), QStringLiteral("语音")});
    top->addWidget(Button1);
    top->addWidget(Button2);
    top->addWidget(Button3);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("业务类型："), this));
    top->addWidget(ComboBox1);
    layout->addLayout(top);
    Header = new TTopFrame(this);
    Header->SetTitle(QStringLiteral("状态报告查询"));
    layout->addWidget(Header);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The columns fill the width: the last one takes what the others leave.
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGridEh1, 1);
    // The four fixed widths add up to 515; the time column's measured width comes on top, and
    // sizeHint uses the total.
    const QList<GridColumn> columns = Columns(*DBGridEh1);
    for (const GridColumn &column : columns)
        columnsWidth_ += column.width;
    auto *model = new GridColumnsModel(columns, this);
    model->setSourceModel(&StatusReportQue);
    ShowGridColumns(*DBGridEh1, *model);
    // The handlers read the dataset's current record and not the grid's selection, so the two have
    // to be tied together.
    FollowCurrentRecord(*DBGridEh1, *model, StatusReportQue);

    connect(Button1, &QPushButton::clicked, this, &TStatusReport::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TStatusReport::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TStatusReport::ResendReport);
    // activated is emitted for the user's choice only, so setCurrentIndex in FilterByBusiness does
    // not lead back into the handler.
    connect(ComboBox1, &QComboBox::activated, this, &TStatusReport::ComboBox1Change);
}

QSize TStatusReport::sizeHint() const
{
    return SizeHintWithGrid(QWidget::sizeHint(), *DBGridEh1, columnsWidth_);
}

void TStatusReport::FilterByBusiness(int kind)
{
    // A kind without an entry, such as 7, shows the first one, 所有业务; FilterSql still gets the kind
    // unchanged and selects every kind for it.
    ComboBox1->setCurrentIndex(kind >= 0 && kind < ComboBox1->count() ? kind : 0);
    StatusReportQue.Close();
    StatusReportQue.SetSql(StatusReportResend::FilterSql(kind, Common->CurrentUserId));
    HandlerError::Run(Tell(), HandlerError::QueryFailed, [this] { StatusReportQue.Open(); });
}

void TStatusReport::ComboBox1Change(int index)
{
    FilterByBusiness(index);
}

void TStatusReport::Button1Click()
{
    ReceiveReportsCommand();
}

void TStatusReport::Button2Click()
{
    // No current record, as in an empty list, leaves nothing to delete.
    if (StatusReportQue.RecNo() <= 0) {
        Inform(QStringLiteral("无记录可删除"));
        return;
    }
    if (!Confirm(QStringLiteral("是否确定要该条删除记录？")))
        return;
    const QVariant id = StatusReportQue.Value(QStringLiteral("ID"));
    if (!HandlerError::Run(Tell(), HandlerError::DeleteFailed, [&id] {
            // The user id in the condition confines the deletion to his own row.
            Common->ExecSql(QStringLiteral("delete from StatusReport where ID=? and UserId=?"), {id, Common->CurrentUserId});
        }))
        return;
    // Reached only after a successful deletion; reopening makes the row disappear from the grid.
    HandlerError::Run(Tell(), HandlerError::QueryFailed, [this] { Common->ReopenDataSet(StatusReportQue); });
}

// Opens the composer that suits the report's kind: SMS and WAP push share one, fax has its own.
// Other kinds, such as voice (3), open nothing.
void TStatusReport::ResendReport()
{
    if (StatusReportQue.RecNo() <= 0) {
        Inform(QStringLiteral("列表为空,无可重发记录"));
        return;
    }
    // All three values are read before a composer runs, so the rest no longer depends on the
    // current record. OpId finds the logged content, ClientSeq the logged recipients.
    const int kind = StatusReportQue.Value(QStringLiteral("BSType")).toInt();
    const qint64 opId = StatusReportQue.Value(QStringLiteral("OpId")).toLongLong();
    const std::optional<std::uint32_t> clientSeq =
        ParseClientSeq(StatusReportQue.Value(QStringLiteral("ClientSeq")).toString());
    if (kind == 1 || kind == 2) {
        SmsSendSetup setup;
        if (!HandlerError::Run(Tell(), HandlerError::QueryFailed,
                               [&] { setup = StatusReportResend::SmsSetupFromLog(*Common, opId); }))
            return;
        HandlerError::Run(Tell(), HandlerError::QueryFailed, [&] {
            RunSmsComposer(setup, LoggedRecipients(clientSeq, &StatusReportResend::QueueSmsRecipients));
        });
    } else if (kind == 4) {
        StatusReportResend::FaxResendContent fax;
        if (!HandlerError::Run(Tell(), HandlerError::QueryFailed,
                               [&] { fax = StatusReportResend::FaxContentFromLog(*Common, opId); }))
            return;
        // Each lost document is named before the composer opens; the resend goes on with the
        // others.
        for (const QString &path : fax.missing)
            Inform(QLatin1Char('\'') + path + QStringLiteral("'文件不存在，无法加载该文件"));
        HandlerError::Run(Tell(), HandlerError::QueryFailed, [&] {
            // fax is captured by reference, so the callback has to run before this call returns.
            RunFaxComposer(LoggedRecipients(clientSeq, &StatusReportResend::QueueFaxRecipients),
                           [&fax](SendWindow &window) {
                               // A fax window that does not implement FaxResendTarget gives null
                               // here and opens without the logged content.
                               if (auto *target = dynamic_cast<FaxResendTarget *>(&window))
                                   target->FillFromLog(fax);
                           });
        });
    }
}

std::function<void(const QString &)> TStatusReport::Tell()
{
    // Goes through the virtual Inform, so an override also receives the error texts. The function
    // holds this and must not outlive the window.
    return [this](const QString &text) { Inform(text); };
}

void TStatusReport::Inform(const QString &text)
{
    ShowMessage(this, text);
}

bool TStatusReport::Confirm(const QString &question)
{
    return AskToConfirm(this, question);
}
