/*
 * Composes an SMS and gathers its recipients, who come from two places: rows of the database send
 * queue shown in the grid, and numbers typed line by line below it. Both feed the total and the
 * selected count, and the selected count times the segments of the text gives the number of
 * messages. Controls are built first, then filled from the settings, and the queue is opened last,
 * since opening it updates the labels. Edits to text or options run through UpdateContentInfo,
 * database work mostly through DatabaseStep. A disabled Button1 stands for a running send and
 * holds the window open.
 */
#include "messaging/SmsSendForm.h"

#include "core/BestEffortSettings.h"
#include "core/CloseReport.h"
#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/DigitKeyEventFilter.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"
#include "core/NumberCheck.h"
#include "core/ProgressForm.h"
#include "core/RecipientQueue.h"
#include "core/TopFrame.h"
#include "core/WindowOpeners.h"
#include "messaging/EditorMenu.h"
#include "messaging/PhraseLibrary.h"
#include "messaging/QueueGrid.h"
#include "messaging/SignForm.h"
#include "messaging/SmsDatabaseStep.h"
#include "messaging/SmsGateway.h"
#include "messaging/SmsMessages.h"
#include "messaging/SmsQueueFill.h"
#include "messaging/SmsQueueModel.h"
#include "messaging/SmsWindowSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int PreviewWidth = 154;
constexpr int CollapsedPreviewWidth = 15;
constexpr int ComposerRecipientWidth = 262;
const QString ComposerSplitKey = QStringLiteral("SmsSend");

// The label starts at 0 and belongs to the parent; the caller still has to put it into a layout.
QLabel *Counter(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("0"), parent);
    label->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    return label;
}
} // namespace

// The order matters: the AfterOpen handler writes to labels and reads Memo1, so the controls must
// exist before it is set, and it must be set before FormCreate puts the queue to use. An empty
// settingsFile means save.dat in the data folder.
TSMSSendForm::TSMSSendForm(QWidget *owner, TCommon &common, SmsGateway &gateway, Hooks hooks, QString settingsFile)
    : QDialog(owner)
    , ADOQuery1(RecipientQueueKind::Sms, common.ConnectionName())
    , common_(common)
    , gateway_(gateway)
    , hooks_(std::move(hooks))
    , settingsFile_(settingsFile.isEmpty() ? DataFolder::FilePath(QStringLiteral("save.dat")) : std::move(settingsFile))
{
    setWindowTitle(QStringLiteral("短信发送"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    resize(780, 537);
    BuildControls();
    // Opening the queue again, for instance after numbers were added, brings both counts up to
    // date through this handler. The -999 asks for a recount from the database.
    ADOQuery1.AfterOpen = [this](SqlDataSet &) {
        CountRecipients();
        UpdateSelectedCount(-999);
    };
    FormCreate();
}

TSMSSendForm::~TSMSSendForm()
{
    // Runs first because it reads the width of Panel1, which the base class deletes only after
    // this body.
    FormDestroy();
    // The grid's model reads ADOQuery1, which goes before the widgets do.
    DBGridEh1->setModel(nullptr);
}

void TSMSSendForm::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    BuildToolBar(bar);
    layout->addWidget(bar);

    auto *title = new TTopFrame(this);
    title->SetTitle(QStringLiteral("短信发送"));
    layout->addWidget(title);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->addWidget(BuildRecipientPanel());
    Splitter1->addWidget(BuildContentPanel());
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 6, 8, 6);
    buttons->setSpacing(8);
    Label21 = new QLabel(QStringLiteral("(注：小灵通每条短信为56个字)"), this);
    buttons->addWidget(Label21);
    buttons->addStretch();
    BitBtn2 = new QPushButton(QStringLiteral("保存为待发短信"), this);
    BitBtn1 = new QPushButton(QStringLiteral("定时发送(&T)"), this);
    Button1 = new QPushButton(QStringLiteral("立即发送(&S)"), this);
    Button2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    // In a dialog, Enter presses an auto-default button; switching that off keeps a stray Enter
    // from sending or closing. The toolbar, preview and signature buttons do the same.
    for (QPushButton *button : {BitBtn2, BitBtn1, Button1, Button2}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(BitBtn2, &QPushButton::clicked, this, &TSMSSendForm::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TSMSSendForm::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &TSMSSendForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSMSSendForm::Button2Click);

    StatusBar1 = new QStatusBar(this);
    status0_ = new QLabel(StatusBar1);
    // Plain text keeps a status message containing angle brackets from being rendered as markup.
    status0_->setTextFormat(Qt::PlainText);
    status1_ = new QLabel(StatusBar1);
    status1_->setTextFormat(Qt::PlainText);
    status0_->setMinimumWidth(400);
    status1_->setMinimumWidth(100);
    StatusBar1->addWidget(status0_);
    StatusBar1->addWidget(status1_);
    layout->addWidget(StatusBar1);

    // Last, once every control the filter looks at exists.
    for (QWidget *watched : {static_cast<QWidget *>(DBGridEh1), static_cast<QWidget *>(Memo1),
                             static_cast<QWidget *>(RichEdit1)})
        watched->installEventFilter(this);
}

void TSMSSendForm::BuildToolBar(QToolBar *bar)
{
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Takes the handler as a member pointer, so each text button is created, sized and connected
    // in one line. The returned pointer is kept in the form's member, while the bar owns the
    // button.
    const auto button = [this, bar](const QString &caption, void (TSMSSendForm::*handler)()) {
        auto *b = new QPushButton(caption, bar);
        b->setAutoDefault(false);
        b->setFlat(true);
        // Flat buttons size to their caption so that the balance stays on the bar.
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 3px 6px; }"));
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + 14);
        b->setMaximumWidth(b->minimumWidth());
        connect(b, &QPushButton::clicked, this, handler);
        bar->addWidget(b);
        return b;
    };
    Button8 = button(QStringLiteral("加入联系人"), &TSMSSendForm::Button8Click);
    Button6 = button(QStringLiteral("清空号码"), &TSMSSendForm::Button6Click);
    Button5 = button(QStringLiteral("发送记录"), &TSMSSendForm::Button5Click);
    Button4 = button(QStringLiteral("短语库"), &TSMSSendForm::Button4Click);
    PopupMenu2 = new QMenu(this);
    Button7 = button(QStringLiteral("加入短语库"), &TSMSSendForm::PopupMenu2Popup);
    dxBarButton2 = new QToolButton(bar);
    dxBarButton2->setText(QStringLiteral("发送WapPush"));
    dxBarButton2->setCheckable(true);
    // Connected to clicked, which setChecked does not emit. The places that uncheck this button in
    // code therefore do not re-enter the handler and must hide Panel6 themselves where it may be
    // showing.
    connect(dxBarButton2, &QToolButton::clicked, this, &TSMSSendForm::dxBarButton2Click);
    bar->addWidget(dxBarButton2);
    SpeedButton1 = new QToolButton(bar);
    SpeedButton1->setText(QStringLiteral("查询余额"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TSMSSendForm::SpeedButton1Click);
    bar->addWidget(SpeedButton1);
    // "会议通知": a command of the form that openers hide; it has no action of its own.
    SpeedButton3 = new QToolButton(bar);
    SpeedButton3->setText(QStringLiteral("会议通知"));
    SpeedButton3->hide();
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral("短信类型："), bar));
    dxBarCombo1 = new QComboBox(bar);
    dxBarCombo1->addItems({QStringLiteral("普通短信"), QStringLiteral("互动短信")});
    // Connected after the entries are added: filling an empty combo box selects its first entry,
    // and the handler would then write to Label13, which is created a few lines below.
    connect(dxBarCombo1, &QComboBox::currentIndexChanged, this, &TSMSSendForm::dxBarCombo1Change);
    bar->addWidget(dxBarCombo1);
    bar->addWidget(new QLabel(QStringLiteral("  余额："), bar));
    Label13 = new QLabel(bar);
    bar->addWidget(Label13);
    Label16 = new QLabel(QStringLiteral("0.1元"), bar);
    Label16->hide();
}

QWidget *TSMSSendForm::BuildRecipientPanel()
{
    Panel1 = new QFrame(this);
    auto *layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(6, 6, 2, 6);
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("联系人列表："), Panel1));
    Label2 = new QLabel(QStringLiteral("共0条"), Panel1);
    header->addWidget(Label2);
    header->addStretch();
    header->addWidget(new QLabel(QStringLiteral("选中"), Panel1));
    Label9 = new QLabel(QStringLiteral("0条"), Panel1);
    header->addWidget(Label9);
    layout->addLayout(header);

    auto *split = new QSplitter(Qt::Vertical, Panel1);
    DBGridEh1 = new QTableView(split);
    queueModel_ = new SmsQueueModel(ADOQuery1, DBGridEh1);
    ShowQueueGrid(*DBGridEh1, *queueModel_, 92, 60);
    // A click changes the send mark only while the grid has the keyboard focus; the space key
    // reaches the same method through eventFilter.
    connect(DBGridEh1, &QTableView::clicked, this, [this] {
        if (DBGridEh1->hasFocus())
            ToggleSendMark();
    });

    auto *typed = new QWidget(split);
    auto *typedLayout = new QVBoxLayout(typed);
    typedLayout->setContentsMargins(0, 4, 0, 0);
    auto *caption = new QLabel(QStringLiteral("号码：(在下面框里输入手机号码，每行一个号)"), typed);
    caption->setWordWrap(true);
    typedLayout->addWidget(caption);
    Memo1 = new QPlainTextEdit(typed);
    // Installed before the form's own filter, which BuildControls adds at its end. Qt asks the
    // most recently installed filter first, so the form can turn Enter into a new line before the
    // digit filter sees the key.
    DigitKeyEventFilter::InstallOn(Memo1);
    typedLayout->addWidget(Memo1);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    return Panel1;
}

// Builds the counters, the insert options, the editor with its preview, and the push address row.
// The change handlers connected here do nothing until the window is visible, because FormCreate's
// filling of the controls would otherwise trigger counting again and again; showEvent makes up for
// it with one update.
QWidget *TSMSSendForm::BuildContentPanel()
{
    auto *panel = new QFrame(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 6, 6, 6);
    auto *counters = new QHBoxLayout;
    counters->addWidget(new QLabel(QStringLiteral("短信内容："), panel));
    counters->addStretch();
    Label5 = Counter(panel);
    Label6 = Counter(panel);
    Label10 = Counter(panel);
    counters->addWidget(new QLabel(QStringLiteral("字数："), panel));
    counters->addWidget(Label5);
    counters->addWidget(new QLabel(QStringLiteral("  内容条数："), panel));
    counters->addWidget(Label6);
    counters->addWidget(new QLabel(QStringLiteral("  总条数："), panel));
    counters->addWidget(Label10);
    InsertBtn = new QToolButton(panel);
    InsertBtn->setText(QStringLiteral("插入信息"));
    InsertBtn->setCheckable(true);
    connect(InsertBtn, &QToolButton::clicked, this, &TSMSSendForm::InsertBtnClick);
    counters->addSpacing(8);
    counters->addWidget(InsertBtn);
    layout->addLayout(counters);

    Panel9 = new QFrame(panel);
    Panel9->setFrameShape(QFrame::StyledPanel);
    auto *options = new QVBoxLayout(Panel9);
    CheckBox2 = new QCheckBox(QStringLiteral("插入分条标签（仅当短信内容超过一条长度时）"), Panel9);
    CheckBox3 = new QCheckBox(QStringLiteral("插入当前发送日期"), Panel9);
    CheckBox4 = new QCheckBox(QStringLiteral("插入当前发送时间"), Panel9);
    CheckBox5 = new QCheckBox(QStringLiteral("插入自定义签名"), Panel9);
    ComboBox1 = new QComboBox(Panel9);
    ComboBox1->setEditable(true);
    ComboBox1->setMinimumWidth(160);
    Button11 = new QPushButton(QStringLiteral("签名管理"), Panel9);
    Button11->setAutoDefault(false);
    options->addWidget(CheckBox2);
    auto *dateTime = new QHBoxLayout;
    dateTime->addWidget(CheckBox3);
    dateTime->addWidget(CheckBox4);
    dateTime->addStretch();
    options->addLayout(dateTime);
    auto *sign = new QHBoxLayout;
    sign->addWidget(CheckBox5);
    sign->addWidget(ComboBox1, 1);
    sign->addWidget(Button11);
    options->addLayout(sign);
    auto *inserted = new QHBoxLayout;
    inserted->addWidget(new QLabel(QStringLiteral("插入信息所占字数："), Panel9));
    InsLenLab = Counter(Panel9);
    inserted->addWidget(InsLenLab);
    inserted->addStretch();
    options->addLayout(inserted);
    layout->addWidget(Panel9);
    for (QCheckBox *box : {CheckBox2, CheckBox3, CheckBox4})
        connect(box, &QCheckBox::clicked, this, [this] {
            if (isVisible())
                UpdateContentInfo();
        });
    // The signature box is usable only while its option is ticked. A tick set in code does not
    // emit clicked, so FormCreate sets the enabled state again itself.
    connect(CheckBox5, &QCheckBox::clicked, this, [this] {
        ComboBox1->setEnabled(CheckBox5->isChecked());
        if (isVisible())
            UpdateContentInfo();
    });
    // Besides typing, this also fires when the list is cleared and refilled, as Button11Click
    // does, so one visit to the signature dialog can cause several updates.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] {
        if (isVisible())
            UpdateContentInfo();
    });
    connect(Button11, &QPushButton::clicked, this, &TSMSSendForm::Button11Click);

    auto *editorRow = new QHBoxLayout;
    RichEdit1 = new QPlainTextEdit(panel);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    RichEdit1->setFont(font);
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichEdit1, &QWidget::customContextMenuRequested, this, &TSMSSendForm::PopupMenu1Popup);
    connect(RichEdit1, &QPlainTextEdit::textChanged, this, [this] {
        if (isVisible())
            UpdateContentInfo();
    });
    editorRow->addWidget(RichEdit1, 1);

    SpeedButton4 = new QToolButton(panel);
    SpeedButton4->setToolTip(QStringLiteral("打开/关闭短信预览面板"));
    SpeedButton4->setAutoRaise(true);
    connect(SpeedButton4, &QToolButton::clicked, this, &TSMSSendForm::SpeedButton4Click);
    editorRow->addWidget(SpeedButton4, 0, Qt::AlignTop);

    Panel10 = new QFrame(panel);
    Panel10->setFixedWidth(PreviewWidth);
    auto *preview = new QVBoxLayout(Panel10);
    preview->setContentsMargins(0, 0, 0, 0);
    preview->addWidget(new QLabel(QStringLiteral("______短信预览______"), Panel10), 0, Qt::AlignHCenter);
    RichEdit2 = new QPlainTextEdit(Panel10);
    RichEdit2->setReadOnly(true);
    RichEdit2->setFont(font);
    RichEdit2->setStyleSheet(QStringLiteral("background: #f4f8ee;"));
    preview->addWidget(RichEdit2, 1);
    auto *pages = new QHBoxLayout;
    PreButton = new QPushButton(QStringLiteral("上一条"), Panel10);
    NextButton = new QPushButton(QStringLiteral("下一条"), Panel10);
    for (QPushButton *b : {PreButton, NextButton}) {
        b->setAutoDefault(false);
        pages->addWidget(b);
    }
    preview->addLayout(pages);
    connect(PreButton, &QPushButton::clicked, this, &TSMSSendForm::PreButtonClick);
    connect(NextButton, &QPushButton::clicked, this, &TSMSSendForm::NextButtonClick);
    editorRow->addWidget(Panel10);
    layout->addLayout(editorRow, 1);

    Panel6 = new QFrame(panel);
    auto *wap = new QVBoxLayout(Panel6);
    wap->setContentsMargins(0, 4, 0, 0);
    wap->addWidget(new QLabel(QStringLiteral("发送WapPush短信（仅支持移动手机号码）"), Panel6));
    auto *url = new QHBoxLayout;
    url->addWidget(new QLabel(QStringLiteral("Wap网址："), Panel6));
    Edit2 = new QLineEdit(QStringLiteral("http://"), Panel6);
    url->addWidget(Edit2, 1);
    wap->addLayout(url);
    // Starts hidden to match the unchecked push button; dxBarButton2Click and dxBarCombo1Change
    // keep the two in step from then on.
    Panel6->hide();
    layout->addWidget(Panel6);
    return panel;
}

// Fills the controls from the saved settings and the account row, then attaches the send queue. It
// runs in the constructor, before the window is shown.
void TSMSSendForm::FormCreate()
{
    const SmsWindowSettings settings = SmsWindowSettings::Read(settingsFile_);
    // With no account row open the balance is shown as 0 and nothing is queried; a fresh figure
    // comes from QueryBalance.
    const QVariant balance = common_.AccountQue.IsOpen() ? common_.AccountQue.Value(QStringLiteral("Balance")) : 0;
    Label13->setText(QString::number(balance.toDouble()) + QStringLiteral("元"));
    Label16->setText(QStringLiteral("0.1元"));
    InsertBtn->setChecked(settings.open);
    // Called by hand because setChecked does not emit clicked, so Panel9 would otherwise ignore
    // the saved state.
    InsertBtnClick();
    CheckBox2->setChecked(settings.insertPageLabel);
    CheckBox3->setChecked(settings.insertDate);
    CheckBox4->setChecked(settings.insertTime);
    CheckBox5->setChecked(settings.insertSign);
    ComboBox1->setEnabled(CheckBox5->isChecked());
    // The entries go in before the text: adding to an empty combo box selects the first entry and
    // would overwrite a signature text set earlier.
    ComboBox1->addItems(settings.signList);
    ComboBox1->setCurrentText(settings.signText);
    Panel1->setMinimumWidth(60);
    const int recipientWidth = SmsSplitSize::Read(settingsFile_, ComposerSplitKey, ComposerRecipientWidth);
    // The right side gets what is left: a recipient width of 262 in the initial window of 780
    // leaves 518 for the content.
    Splitter1->setSizes({recipientWidth, width() - recipientWidth});
    ShowPreviewPane(settings.preview);
    // A failure here is reported and the window still opens; CountRecipients then takes the closed
    // queue as zero rows and counts just the typed numbers.
    DatabaseStep(SmsMessage::QueryFailed, [this] { common_.UseSendQueue(ADOQuery1); });
}

// The first count and preview happen here, since the change handlers skip their work while the
// window is hidden. Showing the window again also renews the date and time in the preview.
void TSMSSendForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    UpdateContentInfo();
}

// While Button1 is disabled, a close request only sets StopRequested and is ignored, so the window
// outlives the send loop that uses it. Otherwise QDialog::closeEvent calls reject(), where the
// question about unsent numbers is asked.
void TSMSSendForm::closeEvent(QCloseEvent *event)
{
    // A running send is stopped, not left behind.
    if (!Button1->isEnabled()) {
        StopRequested = true;
        event->ignore();
        return;
    }
    // Closing goes through reject(), which saves the settings.
    QDialog::closeEvent(event);
}

// Escape and the title bar's close button both end up here. The stop check is repeated because
// Escape does not pass through closeEvent. With no rows and no typed numbers the window closes
// without a question.
void TSMSSendForm::reject()
{
    if (!Button1->isEnabled()) {
        StopRequested = true;
        return;
    }
    // The numbers still listed are gone once the window closes.
    if (CountRecipients() > 0 && !AskToCloseUnsent(this, UnsentNumbersQuestion))
        return;
    CloseWindow();
}

// Closes without asking about unsent numbers. FormClose goes first, as it still reads the controls
// and the queue of the open window.
void TSMSSendForm::CloseWindow()
{
    FormClose();
    QDialog::reject();
}

// Saves the options and empties this window's queue. For a window with a draft, where DraftId is
// not -1, neither happens: the general settings keep their values and the queue rows stay.
void TSMSSendForm::FormClose()
{
    if (DraftId != -1)
        return;
    SmsWindowSettings settings;
    settings.open = InsertBtn->isChecked();
    settings.insertPageLabel = CheckBox2->isChecked();
    settings.insertDate = CheckBox3->isChecked();
    settings.insertTime = CheckBox4->isChecked();
    settings.insertSign = CheckBox5->isChecked();
    settings.signText = ComboBox1->currentText();
    // Taken from the member rather than from Panel10->isVisible(), which is also false whenever
    // the window itself is hidden.
    settings.preview = previewOpen_;
    BestEffortSettings::Write([&] { settings.Write(settingsFile_); });
    // The window closes all the same; what it leaves goes when the next window here opens. A
    // failure is told with the rest of the close, after the window went.
    RunDatabaseStep([this](const QString &text) { InformAfterClose(text); }, SmsMessage::DeleteFailed,
                    [this] { ClearQueue(); });
}

void TSMSSendForm::InformAfterClose(const QString &text)
{
    CloseReport::Tell(text);
}

// Called from the destructor, so the splitter position is saved for draft windows too, although
// FormClose writes nothing for them.
void TSMSSendForm::FormDestroy()
{
    SmsSplitSize::Write(settingsFile_, ComposerSplitKey, Panel1->width());
}

void TSMSSendForm::ClearQueue()
{
    common_.ClearSendQueue(ADOQuery1);
}

// Watches the grid, the typed-number box and the editor. Key presses handled here return true and
// go no further; the focus-out cases do their work and still pass the event on, because the
// widgets need it to stop their cursor and redraw.
bool TSMSSendForm::eventFilter(QObject *watched, QEvent *event)
{
    // Space is consumed after toggling, so the grid does not also apply its own selection handling
    // to the key.
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        ToggleSendMark();
        return true;
    }
    // The typed box takes digits only, but Enter starts the next number.
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Memo1->textCursor().insertBlock();
            return true;
        }
    }
    if (watched == Memo1 && event->type() == QEvent::FocusOut)
        Memo1Exit();
    if (watched == RichEdit1 && event->type() == QEvent::FocusOut)
        status1_->clear();
    return QDialog::eventFilter(watched, event);
}

void TSMSSendForm::Inform(const QString &text)
{
    ShowMessage(this, text);
}

// Gives the typed numbers as the rest of the form counts and checks them. Duplicates are kept, so
// a number typed on two lines counts twice.
QStringList TSMSSendForm::TypedLines() const
{
    // A trailing or blank line is no recipient; a number goes in the form the check takes.
    QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = TypedNumberForm(line, IsMobileNumber);
    // Still needed after the split has skipped empty lines, because a line may become empty only
    // when it is put into number form.
    lines.removeAll(QString());
    return lines;
}

// Panel 0 is the wide left field; any other index goes to the right one, and StatusText reads by
// the same rule.
void TSMSSendForm::SetStatus(int panel, const QString &text)
{
    (panel == 0 ? status0_ : status1_)->setText(text);
}

QString TSMSSendForm::StatusText(int panel) const
{
    return (panel == 0 ? status0_ : status1_)->text();
}

// Reads a figure back from a caption by removing its unit characters: "共12条" gives 12 and "3.5元"
// gives 3.5. A text that is still no number gives 0, with no sign of the failure.
double TSMSSendForm::LabelNumber(const QLabel *label) const
{
    QString text = label->text();
    text.remove(QStringLiteral("元"));
    text.remove(QStringLiteral("条"));
    text.remove(QStringLiteral("共"));
    return text.toDouble();
}

// The values are matched by position, so their order here must follow the members of
// SmsContentOptions; several neighbours are bools, and a swap would compile without complaint.
SmsContentOptions TSMSSendForm::ContentOptions() const
{
    return {RichEdit1->toPlainText(), CheckBox2->isChecked(), CheckBox3->isChecked(), CheckBox4->isChecked(),
            CheckBox5->isChecked(), ComboBox1->currentText()};
}

void TSMSSendForm::OpenQueue()
{
    ADOQuery1.Open();
}

// Runs the work with failures told through Inform, headed by the prefix. The result tells the
// caller whether to go on; callers that ignore it simply keep what was shown before.
bool TSMSSendForm::DatabaseStep(const QString &prefix, const std::function<void()> &work)
{
    return RunDatabaseStep([this](const QString &text) { Inform(text); }, prefix, work);
}

// Adds queue rows, marked or not, to typed lines: 10 rows and 2 typed numbers show "共12条". It
// returns the sum as well, which reject uses to decide whether to ask.
int TSMSSendForm::CountRecipients()
{
    const int n = (ADOQuery1.IsOpen() ? ADOQuery1.RecordCount() : 0) + int(TypedLines().size());
    Label2->setText(QStringLiteral("共%1条").arg(n));
    return n;
}

// Has two modes. With n at -999 it recounts from the database and ignores op; otherwise '+' and
// '-' shift the count by n and any other op sets it to n. Every path then rewrites both labels, so
// 12 selected with 3 segments show 36 messages in total.
void TSMSSendForm::UpdateSelectedCount(int n, QChar op)
{
    if (n == -999) {
        // A failed count keeps the one shown.
        DatabaseStep(SmsMessage::QueryFailed, [this] {
            // Counts the marked rows of this user's list whose InFlight is null; rows with a value
            // there are left out. ListId keeps the lists of other windows out of the figure.
            QSqlQuery marked = common_.ExecSql(
                QStringLiteral("select count(*) from sendqueue where 发送=1 and userId=? and ListId=? and InFlight is null"),
                {common_.CurrentUserId, ADOQuery1.ListId()});
            // Typed numbers have no mark and always count as selected. The member is assigned only
            // after the query returned, so a thrown error leaves the old value in place.
            selected_ = (marked.next() ? marked.value(0).toInt() : 0) + int(TypedLines().size());
        });
    } else if (op == QLatin1Char('+')) {
        selected_ += n;
    } else if (op == QLatin1Char('-')) {
        selected_ -= n;
    } else {
        selected_ = n;
    }
    Label9->setText(QStringLiteral("%1条").arg(selected_));
    Label10->setText(QString::number(selected_ * info_.segments));
}

// The one place that derives counters, preview and page buttons from the text and options. It is
// safe to call repeatedly, as it recomputes everything but the page and the selected count.
void TSMSSendForm::UpdateContentInfo()
{
    const SmsContentOptions options = ContentOptions();
    info_ = CountContent(options);
    SegmentTextChars = qint16(info_.segmentTextChars);
    Label5->setText(QString::number(info_.shownChars));
    Label6->setText(QString::number(info_.segments));
    // Shortening the text can remove the page being shown: on page 3, a cut to 1 segment brings
    // the preview back to page 1.
    if (info_.segments < PreviewPage)
        PreviewPage = qint16(info_.segments);
    // These limits are what keep the page in range, since the two click handlers do not check it.
    // With 3 segments, page 1 allows only next, page 2 both and page 3 only previous.
    PreButton->setEnabled(info_.segments >= 2 && PreviewPage > 1);
    NextButton->setEnabled(info_.segments >= 2 && PreviewPage < info_.segments);
    // The inserted date and time are those of this update, so the preview stands still until
    // something changes or the window is shown again.
    const QString composed = ComposedText(options, info_, QDateTime::currentDateTime());
    RichEdit2->setPlainText(PreviewText(composed, PreviewPage));
    InsLenLab->setText(QString::number(info_.InsertedChars()));
    Label10->setText(QString::number(selected_ * info_.segments));
}

// The sign of change tells which way the mark went, and zero means that nothing changed. The count
// is shifted by one instead of being queried again.
void TSMSSendForm::ToggleSendMark()
{
    const int change = ToggleQueueMark(common_, ADOQuery1, *DBGridEh1, *queueModel_,
                                       [this](const SqlError &error) { Inform(SmsMessage::SaveFailed + error.Text()); });
    if (change != 0)
        UpdateSelectedCount(1, change > 0 ? QLatin1Char('+') : QLatin1Char('-'));
}

// Runs when the typed box loses focus: it tidies the text, then stops at the first number the
// check refuses, selects it and takes the focus back. The counts are refreshed only when every
// line passed.
void TSMSSendForm::Memo1Exit()
{
    // The box shows the numbers as they go, so a refused one is marked on its own line.
    const QStringList lines = TypedLines();
    // After this, entry i of the list is text block i of the box, which the selection below
    // depends on. Text that already matches is left alone, because setPlainText would reset the
    // cursor and the undo history.
    if (lines.join(QLatin1Char('\n')) != Memo1->toPlainText())
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    for (int i = 0; i < lines.size(); ++i) {
        if (!IsMobileNumber(lines.at(i))) {
            Inform(SmsMessage::InvalidTyped);
            Memo1->setFocus();
            QTextCursor cursor(Memo1->document()->findBlockByNumber(i));
            // Keeping the anchor at the start of the block selects the whole line, so typing
            // replaces the refused number at once.
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            Memo1->setTextCursor(cursor);
            return;
        }
    }
    if (!lines.isEmpty()) {
        CountRecipients();
        UpdateSelectedCount(-999);
    }
}

// Feeds a text of numbers to SmsQueueFiller, which reaches this window through the host callbacks:
// refused numbers are told, progress is shown on request, and numbers can be appended to the typed
// box. Returns how many were added, or 0 when the database step failed.
int TSMSSendForm::AddNumbersToQueue(const QString &numbers, bool validate, bool showProgress)
{
    TProgressForm progress(this, false, true);
    progress.setWindowTitle(QStringLiteral("载入进度"));
    SmsQueueFiller::Host host;
    host.invalidNumber = [this](const QString &number) { Inform(number + SmsMessage::InvalidNumberSuffix); };
    host.progress = QueueFillProgress(progress, showProgress);
    // A snapshot taken before filling; lines appended through addTypedLine during the run are not
    // in it.
    host.typedLines = TypedLines();
    host.addTypedLine = [this](const QString &number) { Memo1->appendPlainText(number); };
    bool queueOpen = ADOQuery1.IsOpen();
    // Keeps the state from before the call, because queueOpen goes into Add and is tested again
    // afterwards.
    const bool wasOpen = queueOpen;
    SmsQueueFiller filler(common_, {common_.CurrentUserId, common_.IsAdmin, ADOQuery1.ListId()});
    SmsQueueFiller::Result result;
    const bool loaded = DatabaseStep(SmsMessage::QueryFailed, [&] {
        result = filler.Add(numbers, validate, queueOpen, host);
        // Reopening makes new rows visible in the grid, and AfterOpen then refreshes both counts.
        if (queueOpen || wasOpen)
            OpenQueue();
    });
    if (!loaded)
        return 0;
    // With the queue closed before and after, no AfterOpen has run, so the counts are refreshed by
    // hand.
    if (!queueOpen && !wasOpen && result.added > 0) {
        CountRecipients();
        UpdateSelectedCount(-999);
    }
    return result.added;
}

void TSMSSendForm::InsertBtnClick()
{
    Panel9->setVisible(InsertBtn->isChecked());
}

void TSMSSendForm::Button11Click()
{
    TSignForm form(this, settingsFile_);
    if (form.exec() != QDialog::Accepted)
        return;
    // Clearing the box also clears its text, so the signature in use is saved first and put back
    // last. As the box is editable, the text survives even when the dialog removed it from the
    // list.
    const QString current = ComboBox1->currentText();
    ComboBox1->clear();
    ComboBox1->addItems(form.Lines());
    ComboBox1->setCurrentText(current);
}

// Relies on the button being disabled on page 1; UpdateContentInfo then redraws the page and sets
// both buttons for the new position.
void TSMSSendForm::PreButtonClick()
{
    --PreviewPage;
    UpdateContentInfo();
}

void TSMSSendForm::NextButtonClick()
{
    ++PreviewPage;
    UpdateContentInfo();
}

// Also called before the window is shown, so the state is kept in previewOpen_ instead of being
// read from the panel. The arrow points to where the pane would go: right to close, left to open.
void TSMSSendForm::ShowPreviewPane(bool open)
{
    previewOpen_ = open;
    Panel10->setVisible(open);
    SpeedButton4->setArrowType(open ? Qt::RightArrow : Qt::LeftArrow);
    SpeedButton4->setFixedWidth(CollapsedPreviewWidth);
}

void TSMSSendForm::SpeedButton4Click()
{
    ShowPreviewPane(!previewOpen_);
}

// A pickContacts hook given to this form wins over the application-wide factory; with neither, the
// user is told that the window is not installed. Both ways end in the same take step.
void TSMSSendForm::Button8Click()
{
    const auto take = [this](const QString &filter) {
        common_.FillSmsSendQueue(ADOQuery1, RecipientQueue::MarkedOnly(filter));
    };
    try {
        if (hooks_.pickContacts) {
            // An empty optional means that no choice was made, and the queue stays as it is.
            if (const std::optional<QString> filter = hooks_.pickContacts())
                take(*filter);
        } else if (WindowOpeners::Factories().PickContacts) {
            WindowOpeners::Factories().PickContacts(this, take);
        } else {
            Inform(WindowOpeners::NotInstalledText());
        }
    } catch (const SqlError &error) {
        // Covers errors thrown while the handler is still running, including those from filling
        // the queue inside take.
        Inform(ListMessage::LoadFailed + error.Text());
    }
}

// Empties the database rows first. If that fails, the typed numbers are kept as well, so the
// window never shows half of the list as cleared.
void TSMSSendForm::Button6Click()
{
    const bool cleared = DatabaseStep(SmsMessage::DeleteFailed, [this] { ClearQueue(); });
    if (!cleared)
        return;
    Memo1->clear();
    DatabaseStep(SmsMessage::QueryFailed, [this] { common_.ShowSendQueue(ADOQuery1); });
    // '!' is neither plus nor minus, so the count is set to 0 outright, whatever the reopening of
    // the queue reported.
    UpdateSelectedCount(0, QLatin1Char('!'));
}

// The kind set by the log window decides what its text is: 1 replaces the message, 2 is a list of
// numbers to add without validation or progress display. Empty text changes nothing.
void TSMSSendForm::Button5Click()
{
    int kind = 0;
    const QString text = common_.PickFromSendLog(kind);
    if (text.isEmpty())
        return;
    if (kind == 1) {
        RichEdit1->setPlainText(text);
    } else if (kind == 2) {
        AddNumbersToQueue(text, false, false);
        CountRecipients();
        UpdateSelectedCount(-999);
    }
}

void TSMSSendForm::Button4Click()
{
    // A chosen phrase replaces the whole message instead of being inserted at the cursor; an empty
    // result leaves the message alone.
    const QString phrase = common_.PickPhrase(true);
    if (!phrase.isEmpty())
        RichEdit1->setPlainText(phrase);
}

// Rebuilds the menu from the database at each click, so categories added meanwhile appear. A
// failed read and an empty result both end without a menu, but only the empty one brings the hint
// about missing categories.
void TSMSSendForm::PopupMenu2Popup()
{
    PopupMenu2->clear();
    const bool read = DatabaseStep(SmsMessage::QueryFailed, [this] {
        QSqlQuery categories = common_.ExecSql(PhraseLibrary::OwnCategoriesSql(common_.CurrentUserId));
        while (categories.next()) {
            // Copied into the action's handler, which runs long after the query has moved on and
            // been destroyed.
            const qint64 id = categories.value(QStringLiteral("编号")).toLongLong();
            PopupMenu2->addAction(categories.value(QStringLiteral("短语类别")).toString(), this,
                                  [this, id] { AddToPhraseCategory(id); });
        }
    });
    if (!read)
        return;
    if (PopupMenu2->isEmpty()) {
        Inform(PhraseMessage::NoOwnCategory);
        return;
    }
    PopupMenu2->popup(QCursor::pos());
}

// An empty message is not stored, and the click then passes without a notice.
void TSMSSendForm::AddToPhraseCategory(qint64 categoryId)
{
    const QString content = RichEdit1->toPlainText();
    if (!content.isEmpty())
        DatabaseStep(SmsMessage::SaveFailed, [&] {
            PhraseLibrary::AddPhrase(common_, categoryId, content, common_.CurrentUserId);
        });
}

bool TSMSSendForm::PushMode() const
{
    return dxBarButton2->isChecked();
}

// Index 1 is "互动短信", so this depends on the order in which BuildToolBar adds the two entries.
bool TSMSSendForm::Interactive() const
{
    return dxBarCombo1->currentIndex() == 1;
}

// Push and interactive sending exclude each other. The button has already switched when this runs,
// so a refusal has to uncheck it again; Panel6 is still hidden at that point.
void TSMSSendForm::dxBarButton2Click()
{
    if (PushMode() && Interactive()) {
        Inform(SmsMessage::NoPushForInteractive);
        dxBarButton2->setChecked(false);
        return;
    }
    Panel6->setVisible(PushMode());
    UpdateContentInfo();
}

// A negative decimals value asks for the short form: 12.5 shows as "12.5元" with -1 and as "12.50元"
// with 2.
void TSMSSendForm::SetBalanceLabel(double balance, int decimals)
{
    Label13->setText((decimals < 0 ? QString::number(balance) : QString::number(balance, 'f', decimals))
                     + QStringLiteral("元"));
}

// The two message types have separate balances in the account row, and the stored one is shown
// without asking the gateway. Choosing interactive also ends push mode, the other half of the rule
// in dxBarButton2Click.
void TSMSSendForm::dxBarCombo1Change()
{
    const QString column = Interactive() ? QStringLiteral("Balance2") : QStringLiteral("Balance");
    SetBalanceLabel(common_.AccountQue.IsOpen() ? common_.AccountQue.Value(column).toDouble() : 0, -1);
    if (Interactive()) {
        dxBarButton2->setChecked(false);
        Panel6->hide();
        UpdateContentInfo();
    }
}

void TSMSSendForm::SpeedButton1Click()
{
    QueryBalance();
}

// Asks the gateway for the balance of the account that fits the chosen message type. Each failure
// is told to the user and gives an empty optional, so a caller can tell it from a balance of 0.
std::optional<double> TSMSSendForm::QueryBalance()
{
    SpeedButton1->setEnabled(false);
    // Enables the button again on every way out, the two early returns included.
    const auto enable = qScopeGuard([this] { SpeedButton1->setEnabled(true); });
    // Read once, so that account, password and the price step below belong to the same message
    // type.
    const bool interactive = Interactive();
    const QString account = interactive ? common_.InteractiveAccountId : common_.ServiceAccountId;
    const QString password = interactive ? common_.InteractiveAccountPassword : common_.ServiceAccountPassword;
    double balance = -1;
    // The gateway stores the balance it got in the account row.
    if (!DatabaseStep(SmsMessage::BalanceFailed, [&] { balance = gateway_.RefreshBalance(account, password); }))
        return std::nullopt;
    // -1 is both the starting value and the sign of a refused query. Here the call itself went
    // through, so the reason comes from the gateway's failure code and not from a database error.
    if (balance == -1) {
        Inform(SmsMessage::BalanceFailed + gateway_.ErrorText(gateway_.BalanceFailureCode()));
        return std::nullopt;
    }
    SetBalanceLabel(balance, -1);
    if (!interactive)
        Label16->setText(QString::number(gateway_.MessagePrice(account)) + QStringLiteral("元"));
    return balance;
}

// Qt gives the position in the editor's own coordinates, and it is passed on unconverted.
void TSMSSendForm::PopupMenu1Popup(const QPoint &position)
{
    ShowEditorMenu(RichEdit1, position);
}
