#include "messaging/StatusReportWindow.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "core/TopFrame.h"
#include "messaging/ClientSeqText.h"
#include "messaging/ComposerLaunch.h"
#include "messaging/GridColumns.h"
#include "messaging/ReceptionStart.h"
#include "messaging/StatusReportReception.h"
#include "messaging/StatusReportResend.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

QPointer<TStatusReport> StatusReport;

namespace {

const GridColumn Columns[] = {{"BSType", "业务类型"}, {"Sender", "发送者", 155}, {"ErrorCode", "错误编码"},
                              {"ErrDesc", "错误描述"}, {"Time", "报告时间"}};

// The business kind by its name.
class StatusReportModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    int kindColumn = -1;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == kindColumn)
            return StatusReportResend::BusinessName(QIdentityProxyModel::data(index, role).toInt());
        return QIdentityProxyModel::data(index, role);
    }
};

// A report without a readable sequence number finds no recipients: the queue is only emptied.
void QueueRecipients(std::optional<std::uint32_t> clientSeq, void (*queue)(TCommon &, std::uint32_t))
{
    if (clientSeq)
        queue(*Common, *clientSeq);
    else
        Common->ClearSendQueue();
}

} // namespace

TStatusReport::TStatusReport(QWidget *parent)
    : QWidget(parent)
    , StatusReportQue(Common->ConnectionName())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("StatusReport"));
    setWindowTitle(QStringLiteral("状态报告查询"));
    StatusReportQue.BeforeOpen = [](SqlDataSet &query) {
        if (!query.Sql().toLower().contains(QLatin1String("order by")))
            query.SetSql(query.Sql() + QStringLiteral(" order by ID DESC"));
    };
    BuildControls();
    SetStatusReportQuery(&StatusReportQue);
}

TStatusReport::~TStatusReport()
{
    SetStatusReportQuery(nullptr);
    if (StatusReport == this)
        StatusReport = nullptr;
}

void TStatusReport::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("接收状态报告"), this);
    Button2 = new QPushButton(QStringLiteral("删除(&D)"), this);
    Button3 = new QPushButton(QStringLiteral("重新发送(&R)"), this);
    ComboBox1 = new QComboBox(this);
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
    DBGridEh1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto *model = new StatusReportModel(this);
    model->setSourceModel(&StatusReportQue);
    DBGridEh1->setModel(model);
    layout->addWidget(DBGridEh1, 1);

    connect(Button1, &QPushButton::clicked, this, &TStatusReport::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TStatusReport::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TStatusReport::ResendReport);
    connect(ComboBox1, &QComboBox::activated, this, &TStatusReport::ComboBox1Change);
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { StatusReportQue.SetRecNo(current.row() + 1); });
    connect(&StatusReportQue, &QAbstractItemModel::modelReset, this, [this, model] {
        model->kindColumn = StatusReportQue.record().indexOf(QStringLiteral("BSType"));
        ArrangeColumns();
        if (StatusReportQue.RecNo() > 0)
            DBGridEh1->setCurrentIndex(model->index(StatusReportQue.RecNo() - 1, 0));
    });
}

void TStatusReport::ArrangeColumns()
{
    ShowGridColumns(*DBGridEh1, StatusReportQue.record(), Columns);
}

void TStatusReport::FilterByBusiness(int kind)
{
    StatusReportQue.Close();
    StatusReportQue.SetSql(StatusReportResend::FilterSql(kind, Common->CurrentUserId));
    StatusReportQue.Open();
    ComboBox1->setCurrentIndex(kind >= 0 && kind < ComboBox1->count() ? kind : 0);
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
    if (StatusReportQue.RecNo() <= 0) {
        Inform(QStringLiteral("无记录可删除"));
        return;
    }
    if (!Confirm(QStringLiteral("是否确定要该条删除记录？")))
        return;
    Common->ExecSql(QStringLiteral("delete from StatusReport where ID=? and UserId=?"),
                    {StatusReportQue.Value(QStringLiteral("ID")), Common->CurrentUserId});
    Common->ReopenDataSet(StatusReportQue);
}

void TStatusReport::ResendReport()
{
    if (StatusReportQue.RecNo() <= 0) {
        Inform(QStringLiteral("列表为空,无可重发记录"));
        return;
    }
    const int kind = StatusReportQue.Value(QStringLiteral("BSType")).toInt();
    const qint64 opId = StatusReportQue.Value(QStringLiteral("OpId")).toLongLong();
    const std::optional<std::uint32_t> clientSeq =
        ParseClientSeq(StatusReportQue.Value(QStringLiteral("ClientSeq")).toString());
    if (kind == 1 || kind == 2) {
        QueueRecipients(clientSeq, &StatusReportResend::QueueSmsRecipients);
        RunSmsComposer(StatusReportResend::SmsSetupFromLog(*Common, opId));
    } else if (kind == 4) {
        QueueRecipients(clientSeq, &StatusReportResend::QueueFaxRecipients);
        const StatusReportResend::FaxResendContent fax = StatusReportResend::FaxContentFromLog(*Common, opId);
        for (const QString &path : fax.missing)
            Inform(QLatin1Char('\'') + path + QStringLiteral("'文件不存在，无法加载该文件"));
        RunFaxComposer([&fax](SendWindow &window) {
            if (auto *target = dynamic_cast<FaxResendTarget *>(&window))
                target->FillFromLog(fax);
        });
    }
}

void TStatusReport::Inform(const QString &text)
{
    ShowMessage(this, text);
}

bool TStatusReport::Confirm(const QString &question)
{
    return AskToConfirm(this, question);
}
