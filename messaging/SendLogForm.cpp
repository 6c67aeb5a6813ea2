/*
 * Shows the sent messages in one grid and the recipients of the current message in a second one,
 * with totals, searches, deletion and export. A reset of the list model runs ListReset, which
 * refreshes the total, makes the first message current and loads its recipients; a later change of
 * row loads them again. The recipients are held in a data set of TCommon, which the number export,
 * the recipient search and the picker all read. As a picker the form reports through PickFinished,
 * and PickFromSendLog wraps it in a modal dialog.
 */
#include "messaging/SendLogForm.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/SearchForm.h"
#include "core/TopFrame.h"
#include "core/XlsxExport.h"
#include "core/DialogButtonRow.h"
#include "messaging/GridColumns.h"
#include "messaging/HandlerErrors.h"
#include "messaging/SendLogQueries.h"
#include "messaging/SmsWindowSettings.h"

#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// Becomes null by itself when the window is destroyed, so test it before use.
QPointer<TSendLogForm> SendLogForm;

namespace {
const QString SendLogSplitKey = QStringLiteral("SmsSendLog");
constexpr int SendLogRecipientWidth = 213;
} // namespace

// Static because the constructor calls it for the base class's argument, when no member of this
// class has been initialised yet.
ListWindowSettings TSendLogForm::LogSettings(const TListWindowBase *window)
{
    ListWindowSettings settings;
    // The user name comes from a subquery and not a join, so a message whose user no longer exists
    // stays in the list with an empty name.
    settings.baseSelect = QStringLiteral("select smssendlog.*, (select UserName from userInfo where "
                                         "userInfo.UserId=smssendlog.UserId) as UserName from smssendlog");
    settings.defaultOrder = QStringLiteral("order by 编号 DESC");
    settings.keyColumn = QStringLiteral("编号");
    settings.deleteTables = {{QStringLiteral("SendLogNumbers"), QStringLiteral("短信编号")},
                             {QStringLiteral("smssendlog"), QStringLiteral("编号")}};
    settings.reloadAfterFailedSearch = true;
    settings.searchFields = {
        MakeSearchField(QStringLiteral("发送时间"), QStringLiteral("发送时间"), SearchFieldKind::DateTime,
                        SearchDateTag::ByDay),
        MakeSearchField(QStringLiteral("短信内容"), QStringLiteral("短信内容"), SearchFieldKind::Memo),
        MakeSearchField(QStringLiteral("内容条数"), QStringLiteral("内容条数"), SearchFieldKind::Integer),
        MakeSearchField(QStringLiteral("接收号码个数"), QStringLiteral("接收号码个数"), SearchFieldKind::Integer),
        MakeSearchField(QStringLiteral("说明"), QStringLiteral("说明"), SearchFieldKind::Text)};
    // The grid as the user sees it: its columns, captions and order.
    settings.exporter = XlsxGridExporter(window);
    settings.exportTitle = QStringLiteral("短信发送记录导出");
    return settings;
}

TSendLogForm::TSendLogForm(ListSession &session, TCommon &common, int pickerMode, QWidget *parent,
                           QString settingsFile)
    : TListWindowBase(session, LogSettings(this), parent)
    , PickerMode(pickerMode)
    , common_(common)
    , settingsFile_(settingsFile.isEmpty() ? DataFolder::FilePath(QStringLiteral("save.dat")) : std::move(settingsFile))
{
    setObjectName(QStringLiteral("SendLogForm"));
    setWindowTitle(QStringLiteral("短信发送记录"));
    auto *layout = static_cast<QVBoxLayout *>(this->layout());

    auto *header = new TTopFrame(this);
    header->SetTitle(QStringLiteral("短信发送记录"));
    layout->insertWidget(0, header);
    Label2 = new QLabel(SendLogQueries::TotalLabel(0), this);
    layout->insertWidget(1, Label2);

    // The recipient search follows the search, the number export the message export.
    const QList<QAction *> commands = ToolBar()->actions();
    // An index into the actions as they were before anything was inserted. The new search goes in
    // front of that action, and the later insertion before commands.last() still refers to the
    // same snapshot.
    const int refresh = 2;
    auto *recipientSearch = new QAction(QStringLiteral("接收者查询(&R)"), this);
    connect(recipientSearch, &QAction::triggered, this, &TSendLogForm::RecipientSearchClick);
    ToolBar()->insertAction(commands.at(refresh), recipientSearch);
    ExportAction()->setText(QStringLiteral("导出短信列表"));
    ExportNumbersAction = new QAction(QStringLiteral("导出号码列表"), this);
    connect(ExportNumbersAction, &QAction::triggered, this, &TSendLogForm::ExportNumbersClick);
    ToolBar()->insertAction(commands.last(), ExportNumbersAction);

    // The message list and, behind a splitter, the recipients of the current message.
    layout->removeWidget(Grid());
    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *messages = new QGroupBox(QStringLiteral("短信发送记录列表"), split);
    auto *messagesLayout = new QVBoxLayout(messages);
    messagesLayout->addWidget(CountLabel());
    messagesLayout->addWidget(Grid(), 1);
    GroupBox2 = new QGroupBox(QStringLiteral("手机号列表"), split);
    auto *numbersLayout = new QVBoxLayout(GroupBox2);
    Label7 = new QLabel(CountLabelText(0), GroupBox2);
    numbersLayout->addWidget(Label7);
    DBGridEh2 = new QTableView(GroupBox2);
    numbers_ = new GridColumnsModel({{QStringLiteral("姓名"), QStringLiteral("姓名"), 71},
                                     {QStringLiteral("手机号码"), QStringLiteral("手机号码"),
                                      FittingWidth(*DBGridEh2, PhoneNumberSample, 86)},
                                     {QStringLiteral("单位"), QStringLiteral("单位"), 116}},
                                    this);
    // The model is owned by common_, not by this window: anything else that reopens
    // SendLogReceiver changes what this grid shows.
    numbers_->setSourceModel(&common_.SendLogReceiver);
    ShowGridColumns(*DBGridEh2, *numbers_);
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2->verticalHeader()->hide();
    numbersLayout->addWidget(DBGridEh2, 1);
    split->setStretchFactor(0, 1);
    const int recipientWidth = SmsSplitSize::Read(settingsFile_, SendLogSplitKey, SendLogRecipientWidth);
    split->setSizes({600, recipientWidth});
    layout->addWidget(split, 1);

    layout->addLayout(DialogButtonRow(this, BitBtn1, QStringLiteral("确定(&O)"), BitBtn2, QStringLiteral("取消(&C)")));
    // Neither button sets PickedKind. Confirming without a double-click therefore reports true
    // with kind 0, which PickFromSendLog treats as nothing picked.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { emit PickFinished(true); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { emit PickFinished(false); });

    if (PickerMode == 1) {
        Grid()->setToolTip(QStringLiteral("双击列表中的短信记录，可将该条短信自动加入到短信发送窗口的编辑框里"));
        DBGridEh2->setToolTip(QStringLiteral("双击列表里的接收者记录，可将该手机号码自动加入到发送窗口的接收者列表里"));
        connect(Grid(), &QTableView::doubleClicked, this, [this] {
            // The kind has to be set before the signal, whose handler closes the dialog and so
            // leads to the reading of PickedKind.
            PickedKind = 1;
            emit PickFinished(true);
        });
        connect(DBGridEh2, &QTableView::doubleClicked, this, [this] {
            PickedKind = 2;
            emit PickFinished(true);
        });
    } else {
        // Cells can be selected and copied; there is nothing to pick.
        BitBtn1->hide();
        BitBtn2->hide();
        Grid()->setSelectionBehavior(QAbstractItemView::SelectItems);
    }

    Grid()->setWordWrap(false);
    QList<GridColumn> columns{{QStringLiteral("短信内容"), QStringLiteral("短信内容"), 284},
                              {QStringLiteral("发送时间"), QStringLiteral("发送时间"), FittingWidth(*Grid(), DateTimeSample, 120)},
                              {QStringLiteral("内容条数"), QStringLiteral("内容条数"), 65},
                              {QStringLiteral("说明"), QStringLiteral("说明"), 66}};
    if (Session().IsAdmin())
        columns.append({QStringLiteral("UserName"), QStringLiteral("所属用户"), 80});
    messages_ = new GridColumnsModel(columns, this);
    messages_->setSourceModel(Model());
    ShowGridColumns(*Grid(), *messages_);
    // ListReset reads messages_, so this connection comes after the model has been created and
    // given its source.
    connect(Model(), &QAbstractItemModel::modelReset, this, &TSendLogForm::ListReset);
    // The log's own delete: the current message with its recipients.
    disconnect(DeleteAction(), &QAction::triggered, nullptr, nullptr);
    // The disconnect above drops every receiver of the action, so it has to come first; in the
    // other order it would remove this connection too.
    connect(DeleteAction(), &QAction::triggered, this, &TSendLogForm::DeleteClick);
    // A view gets a new selection model whenever its model is set, so this connection must follow
    // the grid's setup.
    connect(Grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TSendLogForm::LoadNumbers);
    FormCreate();
    ExportNumbersAction->setVisible(Session().IsAdmin());
}

TSendLogForm::~TSendLogForm()
{
    // GroupBox2 still exists here, as child widgets are deleted only after this body has run. The
    // constructor reads the width under the same key.
    SmsSplitSize::Write(settingsFile_, SendLogSplitKey, GroupBox2->width());
}

void TSendLogForm::ListReset()
{
    UpdateTotals();
    if (messages_->rowCount() > 0)
        Grid()->setCurrentIndex(messages_->index(0, qMax(0, messages_->ColumnOf(QStringLiteral("短信内容")))));
    // Needed for an empty list: no row becomes current there, so no row change would clear the
    // recipients of the previous message.
    LoadNumbers();
}

qint64 TSendLogForm::CurrentMessageId() const
{
    // Translates the grid's row to the row of the underlying model. Without a current row the
    // result is 0, which DeleteClick takes as nothing to delete and LoadNumbers as a message
    // number to query.
    const int row = messages_->SourceRow(Grid()->currentIndex());
    return row < 0 ? 0 : Model()->record(row).value(QStringLiteral("编号")).toLongLong();
}

void TSendLogForm::LoadNumbers()
{
    SqlDataSet &numbers = common_.SendLogReceiver;
    // The data set is closed before it gets its new statement and is then reopened. A failed
    // opening is reported through Tell, and the label is updated either way.
    numbers.Close();
    numbers.SetSql(SendLogQueries::NumbersSql(CurrentMessageId()));
    HandlerError::Run(Tell(), HandlerError::QueryFailed, [&numbers] { numbers.Open(); });
    Label7->setText(CountLabelText(numbers.RecordCount()));
}

void TSendLogForm::UpdateTotals()
{
    qint64 total = 0;
    // Uses the window's current search and user filters. If the query fails, total keeps its 0 and
    // the label shows that.
    HandlerError::Run(Tell(), HandlerError::QueryFailed, [this, &total] {
        total = SendLogQueries::Total(common_, Filters().search, Filters().user);
    });
    Label2->setText(SendLogQueries::TotalLabel(total));
}

void TSendLogForm::DeleteClick()
{
    const qint64 id = CurrentMessageId();
    if (id == 0) {
        Inform(QStringLiteral("无记录可删除"));
        return;
    }
    if (!Confirm(QStringLiteral("是否确定要该条删除记录？")))
        return;
    // Remembered before the reload, because ListReset moves the cursor to the first row. With
    // three messages, deleting row 2 gives min(2, 1) = 1, the new last one; deleting row 0 stays
    // at 0, the former second.
    const int row = Grid()->currentIndex().row();
    if (!HandlerError::Run(Tell(), HandlerError::DeleteFailed, [this, id] { SendLogQueries::DeleteMessage(common_, id); }))
        return;
    LoadRecords();
    // The cursor moves on to the next message, or the new last one.
    if (messages_->rowCount() > 0)
        Grid()->setCurrentIndex(messages_->index(qMin(row, messages_->rowCount() - 1), Grid()->currentIndex().column()));
}

std::function<void(const QString &)> TSendLogForm::Tell()
{
    // The returned function holds this window's pointer, so it must not outlive the window.
    return [this](const QString &text) { Inform(text); };
}

void TSendLogForm::RecipientSearchClick()
{
    TSearchForm form(this, Session());
    for (const QString &name : {QStringLiteral("姓名"), QStringLiteral("手机号码"), QStringLiteral("单位")})
        form.AddField(MakeSearchField(name, name, SearchFieldKind::Text));
    if (form.exec() != QDialog::Accepted)
        return;
    const QString condition = form.Condition();
    // An empty condition clears the search and brings back the whole log; any other is wrapped to
    // select messages by their recipients.
    Filters().search = condition.isEmpty() ? QString() : SendLogQueries::RecipientSearch(condition);
    LoadRecords();
    // The reload has loaded the recipients of the first message found. A message found by
    // recipient has at least one, so a count of 0 means that there was no match.
    if (common_.SendLogReceiver.RecordCount() == 0)
        Inform(ListMessage::NothingFound);
}

void TSendLogForm::ExportNumbersClick()
{
    // Only the recipients of the current message are exported, as they are what the data set
    // holds.
    if (common_.SendLogReceiver.RecordCount() == 0) {
        Inform(QStringLiteral("号码列表为空，无法导出"));
        return;
    }
    const QString chosen = ChooseNumbersFile();
    if (chosen.isEmpty())
        return;
    const QString path = XlsxExport::FileName(chosen);
    // The save dialog can ask about overwriting only for the name chosen in it, so the check also
    // gets the name actually written.
    if (!MayReplace(chosen, path))
        return;
    const QString error = XlsxExport::Write(*numbers_, path, ShownGridColumns(*DBGridEh2));
    Inform(error.isEmpty() ? ListMessage::ExportDone : error);
}

QString TSendLogForm::ChooseNumbersFile()
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("手机号码列表导出"), QString(),
                                        QStringLiteral("Excel 文件(*.xlsx)"));
}

QString TSendLogForm::PickedText() const
{
    // Reads the grid's current row at the time of the call, so it must be called while the form
    // still exists and before the cursor moves.
    if (PickedKind == 1) {
        const int row = messages_->SourceRow(Grid()->currentIndex());
        return row < 0 ? QString() : Model()->record(row).value(QStringLiteral("短信内容")).toString();
    }
    if (PickedKind == 2) {
        const int row = numbers_->SourceRow(DBGridEh2->currentIndex());
        return row < 0 ? QString() : common_.SendLogReceiver.record(row).value(QStringLiteral("手机号码")).toString();
    }
    return QString();
}

QString PickFromSendLog(ListSession &session, TCommon &common, QWidget *owner, int &kind)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("短信发送记录"));
    dialog.resize(820, 480);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The form is a child of the local dialog and is destroyed with it on return, so kind and text
    // are taken from it before that.
    auto *form = new TSendLogForm(session, common, 1, &dialog);
    layout->addWidget(form);
    QObject::connect(form, &TSendLogForm::PickFinished, &dialog,
                     [&dialog](bool accepted) { accepted ? dialog.accept() : dialog.reject(); });
    if (dialog.exec() != QDialog::Accepted || form->PickedKind == 0)
        return QString();
    kind = form->PickedKind;
    return form->PickedText();
}
