/*
 * Lets the user compose an MMS frame by frame, choose its recipients, and send it or store it as
 * pending. Content lives in frames_, whose current frame the handlers change; ComboBox1Select then
 * shows that frame again in the preview and the editor. Recipients come from two places, the
 * ticked rows of the queue and the lines of Memo1, and Recipients joins them. SendMessages checks,
 * collects a job and runs it, after which AfterSend brings the window, the pending row and the log
 * windows into line with the outcome. PendingId ties the window to a stored pending MMS, with -1
 * for none.
 */
#include "media-messages/MmsSendForm.h"

#include "core/Common.h"
#include "core/NumberCheck.h"
#include "core/ProgressForm.h"
#include "core/RecipientQueue.h"
#include "core/Utils.h"
#include "core/WindowOpeners.h"
#include "media-messages/MediaComposerRun.h"
#include "media-messages/TextEditForm.h"
#include "messaging/HandlerErrors.h"
#include "messaging/QueueGrid.h"
#include "messaging/SmsQueueFill.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMediaPlayer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
constexpr int MmsRecipientWidth = 262;
const QString MmsSplitKey = QStringLiteral("MmsSend");
const QString MmsNumberField = QStringLiteral("手机号码");
constexpr int MmsScreenWidth = 209;
constexpr int MmsPictureHeight = 266;
// A frame with text gives up 266 - 200 = 66 pixels of picture height to it.
constexpr int MmsPictureWithTextHeight = 200;

// Keys a number box takes: digits and line ends. Keys that type no character of their own
// (arrows, Backspace, Escape, Ctrl+A, the clipboard keys) edit, move and close as usual; a Tab
// would go into the box as a character.
bool NumberBoxKey(const QKeyEvent &key)
{
    const QString text = key.text();
    if (text.isEmpty())
        return true;
    const QChar c = text.at(0);
    // isDigit also takes the digits of other scripts, and pasted text does not pass through here
    // at all. The real test of a number is IsMobileNumber in CheckTypedNumbers.
    return c.isDigit() || c == QLatin1Char('\n') || c == QLatin1Char('\r') || (!c.isPrint() && c != QLatin1Char('\t'));
}

// The typed numbers, each in the form the check takes.
QStringList MemoLines(const QPlainTextEdit &memo)
{
    // Splitting an empty text yields one empty line, so dropping an empty last line makes an empty
    // box an empty list. Blank lines further up stay in; callers that don't want them remove them.
    QStringList lines = memo.toPlainText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        line = TypedNumberForm(line, IsMobileNumber);
    return lines;
}
} // namespace

// The hook is handed out by reference, so the same call serves to install it and to run it. It is
// empty until someone sets it, which ReloadLogs tests.
std::function<void()> &TMMSSendForm::ReloadLogWindows()
{
    static std::function<void()> hook;
    return hook;
}

TMMSSendForm::TMMSSendForm(QWidget *owner, TCommon &common, MediaGateway &gateway, QString settingsFile)
    : TMediaSendForm(owner, common, gateway, RecipientQueueKind::Sms, std::move(settingsFile))
{
    // The controls must exist before the other steps: ShowChooser fills ComboBox1 and Label15, and
    // ComboBox1Select writes to the preview and to Edit2.
    BuildControls();
    StartQueue();
    ShowChooser();
    ComboBox1Select();
}

TMMSSendForm::~TMMSSendForm() = default;

void TMMSSendForm::BuildControls()
{
    const auto [layout, bar] = BuildFrame(QStringLiteral("彩信发送"), {900, 600}, true);
    bar->addAction(QStringLiteral("加入联系人"), this, &TMMSSendForm::AddContactsClick);
    bar->addAction(QStringLiteral("清空号码"), this, &TMMSSendForm::ClearAllNumbersClick);
    Button5 = new QPushButton(QStringLiteral("发送记录"), bar);
    Button5->setFlat(true);
    bar->addWidget(Button5);
    connect(Button5, &QPushButton::clicked, this, &TMMSSendForm::LogClick);
    AddBalanceTo(bar);
    SpeedButton1 = new QPushButton(QStringLiteral("查询余额"), bar);
    SpeedButton1->setFlat(true);
    bar->addWidget(SpeedButton1);
    connect(SpeedButton1, &QPushButton::clicked, this, &TMMSSendForm::BalanceClick);

    BuildRecipientPanel(QStringLiteral("联系人列表："), MmsNumberField);
    // Typed numbers are lines of a box here, not ticked items.
    auto *split = qobject_cast<QSplitter *>(CheckListBox1->parentWidget());
    // The list is hidden, not deleted, and the splitter it sits in takes the number box instead.
    // This needs BuildRecipientPanel to place the list directly in a QSplitter, since the cast
    // gives null for any other parent.
    CheckListBox1->hide();
    auto *typed = new QWidget(split);
    auto *typedLayout = new QVBoxLayout(typed);
    typedLayout->setContentsMargins(0, 0, 0, 0);
    typedLayout->addWidget(new QLabel(QStringLiteral("号码：(在下面框里输入手机号码，每行一个号)"), typed));
    Memo1 = new QPlainTextEdit(typed);
    // Sends the box's events through eventFilter, which holds back unsuitable keys and checks the
    // numbers when the focus leaves.
    Memo1->installEventFilter(this);
    typedLayout->addWidget(Memo1);
    split->addWidget(typed);
    layout->addWidget(BuildSplit(BuildMessagePanel(), MmsSplitKey, MmsRecipientWidth), 1);

    layout->addLayout(BuildButtonRow(QStringLiteral("保存为待发彩信"), [this] { SaveAsPending(); }, [] {},
                                     [this] { SendMessages(); }));
    BitBtn1->hide(); // sent at once only
    Button1->setText(QStringLiteral("立即发送(&S)"));
    layout->addWidget(BuildStatusBar());
}

QWidget *TMMSSendForm::BuildMessagePanel()
{
    auto *panel = new QFrame(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 6, 6, 6);
    auto *sizeLine = new QHBoxLayout;
    sizeLine->addWidget(new QLabel(QStringLiteral("彩信内容："), panel));
    sizeLine->addStretch();
    sizeLine->addWidget(new QLabel(QStringLiteral("当前彩信大小："), panel));
    Label6 = new QLabel(QStringLiteral("0K"), panel);
    sizeLine->addWidget(Label6);
    sizeLine->addWidget(new QLabel(QStringLiteral("(不能超过50K)"), panel));
    layout->addLayout(sizeLine);
    auto *row = new QHBoxLayout;
    row->addWidget(BuildPreview());
    row->addWidget(BuildFrameEditor(), 1);
    layout->addLayout(row, 1);
    return panel;
}

QWidget *TMMSSendForm::BuildPreview()
{
    auto *phone = new QFrame(this);
    // The width follows from the screen: 225 less the two side margins of 8 leaves 209, which is
    // MmsScreenWidth. Change them together.
    phone->setFixedSize(225, 355 + 20);
    phone->setStyleSheet(QStringLiteral("QFrame#phone { background: #3a3f47; border-radius: 14px; }"));
    // The style rule above selects by this name. A rule for plain QFrame would also reach the
    // labels inside, as QLabel is a QFrame.
    phone->setObjectName(QStringLiteral("phone"));
    auto *layout = new QVBoxLayout(phone);
    layout->setContentsMargins(8, 6, 8, 6);
    auto *marks = new QLabel(QStringLiteral("▂▄▆█                ▭"), phone);
    marks->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(marks);
    auto *screen = new QFrame(phone);
    screen->setFixedWidth(MmsScreenWidth);
    screen->setStyleSheet(QStringLiteral("background: white;"));
    auto *screenLayout = new QVBoxLayout(screen);
    screenLayout->setContentsMargins(0, 0, 0, 0);
    Image2 = new QLabel(screen);
    Image2->setAlignment(Qt::AlignCenter);
    screenLayout->addWidget(Image2);
    RichEdit2 = new QTextEdit(screen);
    RichEdit2->setReadOnly(true);
    RichEdit2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    screenLayout->addWidget(RichEdit2, 1);
    // Takes up the free height when ComboBox1Select hides the text box, so that a picture on its
    // own stays at the top.
    screenLayout->addStretch();
    layout->addWidget(screen, 1);
    auto *keys = new QLabel(QStringLiteral("选项                    返回"), phone);
    keys->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(keys);
    auto *caption = new QLabel(QStringLiteral("______彩信预览______"), this);
    caption->setAlignment(Qt::AlignCenter);
    auto *box = new QWidget(this);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(phone);
    boxLayout->addWidget(caption);
    boxLayout->addStretch();
    return box;
}

QWidget *TMMSSendForm::BuildFrameEditor()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 0, 0, 0);
    auto *titleLine = new QHBoxLayout;
    titleLine->addWidget(new QLabel(QStringLiteral("彩信标题："), panel));
    Edit1 = new QLineEdit(panel);
    // The log's 标题 holds 50 characters; the service gets the same title.
    Edit1->setMaxLength(MmsLogLimit::TitleChars);
    titleLine->addWidget(Edit1, 1);
    layout->addLayout(titleLine);

    auto *frameLine = new QHBoxLayout;
    frameLine->addWidget(new QLabel(QStringLiteral("当前帧： "), panel));
    ComboBox1 = new QComboBox(panel);
    frameLine->addWidget(ComboBox1);
    Label15 = new QLabel(panel);
    frameLine->addWidget(Label15);
    frameLine->addStretch();
    layout->addLayout(frameLine);
    // activated is emitted for a choice by the user, not for setCurrentIndex, so showing a frame
    // from code does not come back here.
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) {
        frames_.setCurrent(index);
        ComboBox1Select();
    });

    const auto button = [this, panel](const QString &caption, void (TMMSSendForm::*handler)()) {
        auto *b = new QPushButton(caption, panel);
        // In a dialog push buttons are auto-default, and Enter in the title or the seconds box
        // could otherwise press one of these.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    auto *moves = new QGridLayout;
    moves->addWidget(button(QStringLiteral("上一帧"), &TMMSSendForm::PreviousFrameClick), 0, 0);
    moves->addWidget(button(QStringLiteral("下一帧"), &TMMSSendForm::NextFrameClick), 0, 1);
    moves->addWidget(button(QStringLiteral("插入新帧"), &TMMSSendForm::InsertFrameClick), 1, 0);
    moves->addWidget(button(QStringLiteral("删除当前帧"), &TMMSSendForm::DeleteFrameClick), 1, 1);
    layout->addLayout(moves);

    auto *content = new QGroupBox(QStringLiteral("当前帧内容"), panel);
    auto *grid = new QGridLayout(content);
    grid->addWidget(button(QStringLiteral("插入图片"), &TMMSSendForm::InsertPictureClick), 0, 0);
    grid->addWidget(button(QStringLiteral("消除图片"), &TMMSSendForm::ClearPictureClick), 0, 1);
    grid->addWidget(button(QStringLiteral("插入音乐"), &TMMSSendForm::InsertSoundClick), 1, 0);
    grid->addWidget(button(QStringLiteral("消除音乐"), &TMMSSendForm::ClearSoundClick), 1, 1);
    grid->addWidget(button(QStringLiteral("插入文字"), &TMMSSendForm::InsertTextClick), 2, 0);
    grid->addWidget(button(QStringLiteral("消除文字"), &TMMSSendForm::ClearTextClick), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("当前帧播放时间（秒）："), content), 3, 0);
    Edit2 = new QLineEdit(content);
    Edit2->installEventFilter(this);
    grid->addWidget(Edit2, 3, 1);
    // textEdited reports typing but not setText, so ComboBox1Select can fill the box without
    // writing to the frame. The text is stored as typed; MmsFrameSeconds judges it when the
    // package is built.
    connect(Edit2, &QLineEdit::textEdited, this,
            [this](const QString &text) { frames_.currentFrame().seconds = text; });
    layout->addWidget(content);
    layout->addStretch();
    return panel;
}

bool TMMSSendForm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the key before the box sees it. Loss of focus is acted on below but
    // still passed on, as the box needs that event itself.
    if ((watched == Memo1 || watched == Edit2) && event->type() == QEvent::KeyPress
        && !NumberBoxKey(*static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == Memo1 && event->type() == QEvent::FocusOut)
        CheckTypedNumbers();
    return TMediaSendForm::eventFilter(watched, event);
}

// A blank line is no number: closing asks about numbers, never about none.
QStringList TMMSSendForm::TypedNumbers(bool) const
{
    // Memo1 is created partway through BuildControls; a call before that gets an empty list.
    QStringList numbers = Memo1 ? MemoLines(*Memo1) : QStringList();
    numbers.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    return numbers;
}

// Puts the box's lines into the checked form, then stops at the first one that is no mobile
// number, tells the user and selects it. An empty box passes, as the recipients may all come from
// the queue.
bool TMMSSendForm::CheckTypedNumbers()
{
    QStringList lines = MemoLines(*Memo1);
    // With the blank lines gone from list and box alike, index i below is also the block number in
    // the document. Left in, they would make the marking hit the wrong line.
    lines.removeAll(QString());
    // The box shows the numbers as they go, so a refused one is marked on its own line.
    if (lines.join(QLatin1Char('\n')) != Memo1->toPlainText()) {
        // The text is replaced only when it differs, since setPlainText resets the cursor and the
        // undo history.
        const QSignalBlocker blocker(Memo1);
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    }
    for (int i = 0; i < lines.size(); ++i) {
        if (IsMobileNumber(lines.at(i)))
            continue;
        Inform(MmsMessage::InvalidTypedNumber);
        Memo1->setFocus();
        QTextCursor cursor(Memo1->document()->findBlockByNumber(i));
        // The cursor starts at the beginning of the block; keeping the anchor there while moving
        // to its end selects the whole line.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        Memo1->setTextCursor(cursor);
        return false;
    }
    if (!lines.isEmpty()) {
        UpdateTotalCount();
        UpdateSelectedCount(-999);
    }
    return true;
}

// Rebuilds the list of frames and the count. Needed whenever frames are added, removed or
// replaced; for a mere change of the current frame ComboBox1Select is enough.
void TMMSSendForm::ShowChooser()
{
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(frames_.chooserItems());
    ComboBox1->setCurrentIndex(frames_.current());
    Label15->setText(frames_.countText());
}

// Shows the current frame: picture, text, sound and play time. It also plays the frame's sound or
// stops the one before, so calling it is audible. frames_.current() must be a valid index, as at()
// does not allow any other.
void TMMSSendForm::ComboBox1Select()
{
    const MmsFrame &frame = frames_.frames().at(frames_.current());
    {
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->setCurrentIndex(frames_.current());
    }
    QPixmap picture;
    if (!frame.pictureFile.isEmpty() && !picture.load(frame.pictureFile))
        status_->setText(QStringLiteral("无法显示图片 ") + frame.pictureFile);
    RichEdit2->setPlainText(frame.text);
    RichEdit2->setVisible(!frame.text.isEmpty());
    if (!picture.isNull()) {
        const int height = frame.text.isEmpty() ? MmsPictureHeight : MmsPictureWithTextHeight;
        const QSize room(MmsScreenWidth, height);
        // Only a picture that exceeds the room is scaled. With text, 418 x 200 is wider than 209 x
        // 200 and becomes 209 x 100; one of 100 x 50 is shown at its own size.
        Image2->setPixmap(picture.size().boundedTo(room) == picture.size()
                              ? picture
                              : picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        Image2->clear();
    }
    // Goes by the file name, not by whether the picture loaded: an unreadable file leaves an empty
    // label, and the status bar names it.
    Image2->setVisible(!frame.pictureFile.isEmpty());
    if (frame.soundFile.isEmpty())
        StopSound();
    else
        PlaySound(frame.soundFile);
    Edit2->setText(frame.seconds);
}

// The size does not follow the frames by itself, so a handler that changes a picture, sound or
// text calls this afterwards.
void TMMSSendForm::ShowMmsSize()
{
    Label6->setText(MmsSizeText(MmsSize()));
}

// On the first frame the index stays, but the frame is shown again and its sound played.
void TMMSSendForm::PreviousFrameClick()
{
    if (frames_.current() > 0)
        frames_.setCurrent(frames_.current() - 1);
    ComboBox1Select();
}

void TMMSSendForm::NextFrameClick()
{
    // With 3 frames the last index is 2, and 2 + 1 < 3 fails, so the index stays there.
    if (frames_.current() + 1 < frames_.frames().size())
        frames_.setCurrent(frames_.current() + 1);
    ComboBox1Select();
}

void TMMSSendForm::InsertFrameClick()
{
    // insertFrame answers with the reason for a refusal, or an empty text when the frame went in.
    // After a refusal the display is left as it was.
    const QString refusal = frames_.insertFrame();
    if (!refusal.isEmpty()) {
        Inform(refusal);
        return;
    }
    ShowChooser();
    ComboBox1Select();
}

void TMMSSendForm::DeleteFrameClick()
{
    frames_.deleteCurrent();
    ShowChooser();
    ComboBox1Select();
    ShowMmsSize();
}

QString TMMSSendForm::ChoosePicture()
{
    return QFileDialog::getOpenFileName(
        this, QString(), QString(),
        QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.ico);;GIF Image (*.gif);;JPEG Image File (*.jpg);;"
                       "JPEG Image File (*.jpeg)"));
}

QString TMMSSendForm::ChooseSound()
{
    return QFileDialog::getOpenFileName(this, QStringLiteral("请选择语音文件"), QString(),
                                        QStringLiteral("*.wav;*.mp3 (*.wav *.mp3)"));
}

// Cancelling gives nullopt, while accepting an emptied editor gives an empty string.
// InsertTextClick relies on the difference: the first keeps the frame's text, the second removes
// it.
std::optional<QString> TMMSSendForm::EditFrameText(const QString &text)
{
    TTextEditFrm editor(this);
    editor.Label1->setText(QStringLiteral("文字内容编辑"));
    editor.RichEdit1->setPlainText(text);
    if (editor.exec() != QDialog::Accepted)
        return std::nullopt;
    return editor.RichEdit1->toPlainText();
}

void TMMSSendForm::PlaySound(const QString &path)
{
    // The player is made at the first sound and belongs to the form. Until then it is null, which
    // StopSound allows for.
    if (!player_)
        player_ = new QMediaPlayer(this);
    player_->setSource(QUrl::fromLocalFile(path));
    player_->play();
}

void TMMSSendForm::StopSound()
{
    if (player_)
        player_->stop();
}

void TMMSSendForm::InsertPictureClick()
{
    const QString path = ChoosePicture();
    if (path.isEmpty())
        return;
    // The file is tried before it is stored, so a picture that cannot be decoded leaves the
    // frame's former one in place. Its size is not limited here; CheckSendable judges the total.
    if (QPixmap(path).isNull()) {
        Inform(QStringLiteral("无法打开图片文件 ") + path);
        return;
    }
    frames_.currentFrame().pictureFile = path;
    ComboBox1Select();
    ShowMmsSize();
}

void TMMSSendForm::ClearPictureClick()
{
    frames_.currentFrame().pictureFile.clear();
    ComboBox1Select();
    ShowMmsSize();
}

void TMMSSendForm::InsertSoundClick()
{
    const QString path = ChooseSound();
    if (path.isEmpty())
        return;
    // Unlike a picture, a sound has a limit of its own. One that is too large is refused and the
    // frame keeps the sound it had.
    if (FileSizeOf(path) > MmsLimit::SoundBytes) {
        Inform(MmsMessage::SoundTooLarge);
        return;
    }
    frames_.currentFrame().soundFile = path;
    PlaySound(path);
    ShowMmsSize();
}

void TMMSSendForm::ClearSoundClick()
{
    StopSound();
    frames_.currentFrame().soundFile.clear();
    ShowMmsSize();
}

void TMMSSendForm::InsertTextClick()
{
    const std::optional<QString> text = EditFrameText(frames_.currentFrame().text);
    if (text)
        frames_.currentFrame().text = *text;
    ComboBox1Select();
    ShowMmsSize();
}

void TMMSSendForm::ClearTextClick()
{
    frames_.currentFrame().text.clear();
    ComboBox1Select();
    ShowMmsSize();
}

void TMMSSendForm::BalanceClick()
{
    SpeedButton1->setEnabled(false);
    // Enables the button again on every way out, including the early return after a failed query.
    const auto enable = qScopeGuard([this] { SpeedButton1->setEnabled(true); });
    // -1 means that no balance was obtained; the label then keeps what it showed.
    double balance = -1;
    if (!DatabaseStep(HandlerError::QueryFailed,
                      [&] { balance = gateway_.RefreshBalance(common_.ServiceAccountId, common_.ServiceAccountPassword); }))
        return;
    if (balance != -1)
        BalanceLabel->setText(QString::number(balance) + QStringLiteral("元"));
}

void TMMSSendForm::LogClick()
{
    auto &pick = MmsWindowHooks::PickFromLog();
    if (!pick) {
        Inform(WindowOpeners::NotInstalledText());
        return;
    }
    pick(*this, this);
}

void TMMSSendForm::AddContactsClick()
{
    PickContactsInto([this](const QString &filter) { common_.FillSmsSendQueue(ADOQuery1, filter); },
                     HandlerError::QueryFailed);
}

// Empties both sources of recipients, the typed lines here and the rest through ClearNumbersClick.
// The inner block ends the blocker first, so Memo1 signals again during that call.
void TMMSSendForm::ClearAllNumbersClick()
{
    {
        const QSignalBlocker blocker(Memo1);
        Memo1->clear();
    }
    ClearNumbersClick();
}

// Returns -1 for an empty list, 0 when a database step failed, otherwise the number added. The
// filler gets the lines already typed and reports back through the host, which may add further
// lines to the box.
int TMMSSendForm::AddNumbers(const QString &numbers, bool check, bool showProgress)
{
    if (numbers.isEmpty())
        return -1;
    TProgressForm progress(this, true, true);
    progress.setWindowTitle(QStringLiteral("载入进度"));
    SmsQueueFiller::Host host;
    host.invalidNumber = [this](const QString &number) { Inform(number + QStringLiteral("\r\n无效的手机号码")); };
    host.progress = QueueFillProgress(progress, showProgress);
    const QStringList lines = TypedNumbers(false);
    host.typedLines = lines;
    host.addTypedLine = [this](const QString &number) {
        const QSignalBlocker blocker(Memo1);
        Memo1->appendPlainText(number);
    };
    bool queueOpen = ADOQuery1.IsOpen();
    SmsQueueFiller filler(common_, {common_.CurrentUserId, common_.IsAdmin, ADOQuery1.ListId()},
                          QueueNumberSource::Mobile(), SmsQueueFiller::BoundLookupBatch);
    SmsQueueFiller::Result result;
    const bool loaded = DatabaseStep(HandlerError::QueryFailed, [&] {
        result = filler.Add(numbers, check, queueOpen, host);
        // Reads the queue again within the same step, so a failure here also yields 0, although
        // the filler has already finished.
        OpenQueue();
    });
    return loaded ? result.added : 0;
}

void TMMSSendForm::AddNumbersToQueue(const QString &numbers, bool checkNumbers, bool showProgress)
{
    AddNumbers(numbers, checkNumbers, showProgress);
}

// Takes over title and frames of a logged MMS. PendingId is not touched, so loading alone does not
// decide whether a later save reuses a stored row.
void TMMSSendForm::LoadLogged(const MmsLoggedContent &content)
{
    Edit1->setText(MmsLogTitle(content.title));
    // Without frames in the log the composer keeps its own, so the current index stays valid for
    // ComboBox1Select.
    if (!content.frames.isEmpty())
        frames_.replace(content.frames);
    ShowChooser();
    ComboBox1Select();
    ShowMmsSize();
    UpdateTotalCount();
    UpdateSelectedCount(-999);
}

bool TMMSSendForm::ShowModal()
{
    exec();
    // The answer is whether the log changed, not how the dialog was closed: a user who sends and
    // then cancels the window still gets true.
    return logChanged_;
}

// Tells the first obstacle found, in the order recipients, title, content, size. Content of
// exactly MmsLimit::ContentBytes still passes.
bool TMMSSendForm::CheckSendable()
{
    RecoverBeforeSend();
    const QString failure = UpdateTotalCount() == 0 ? MmsMessage::EmptyList
                            : Edit1->text().isEmpty() ? MmsMessage::NoTitle
                            : MmsSize() == 0         ? MmsMessage::NoContent
                            : MmsSize() > MmsLimit::ContentBytes ? MmsMessage::TooLarge
                                                                 : QString();
    if (failure.isEmpty())
        return true;
    Inform(failure);
    return false;
}

// Ticked queue rows come first, then the typed numbers, which have no queue row and are labelled
// 新号码 instead. AfterSend calls this again to learn who is left.
QList<MediaRecipient> TMMSSendForm::Recipients() const
{
    QList<MediaRecipient> recipients = TickedQueueRecipients(ADOQuery1, MmsNumberField);
    for (const QString &number : TypedNumbers(false))
        recipients << MediaRecipient{number, QString(), QStringLiteral("新号码"), 0};
    return recipients;
}

// Called for each typed number as it is sent, so that the box ends up holding the unsent ones.
// MemoLines gives the lines in the same form as the numbers in the job. Of two equal lines one
// call removes the first; an unknown number changes nothing.
void TMMSSendForm::RemoveTypedLine(const QString &number)
{
    QStringList lines = MemoLines(*Memo1);
    const qsizetype at = lines.indexOf(number);
    if (at < 0)
        return;
    lines.removeAt(at);
    const QSignalBlocker blocker(Memo1);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TMMSSendForm::SendMessages()
{
    if (!CheckSendable())
        return;
    MmsSendJob job;
    job.pendingId = PendingId;
    job.title = Edit1->text();
    job.frames = frames_.frames();
    job.recipients = Recipients();
    // CheckSendable looked at the total count, which can be above zero while no row is ticked and
    // nothing is typed.
    if (job.recipients.isEmpty()) {
        Inform(MmsMessage::NoRecipient);
        return;
    }
    if (!LeaveOutHeld(job.recipients, job.held))
        return;
    Aborted = false;
    // The processEvents calls below let clicks through during the run, and a second click here
    // would start another send inside the first. The guard enables the button again however the
    // function ends.
    Button1->setEnabled(false);
    const auto enable = qScopeGuard([this] { Button1->setEnabled(true); });

    TProgressForm progress(this, true, true);
    progress.setWindowTitle(QStringLiteral("发送进度"));
    progress.Label1->setText(QStringLiteral("正在发送,请稍等..."));
    // The cancel click is handled inside processEvents and just sets the flag that was given to
    // the run.
    progress.OnCancel = [this] { Aborted = true; };
    progress.show();
    QCoreApplication::processEvents();
    MediaSendLoop::Host host;
    host.progress = [this, &progress](int position, int maximum) {
        status_->setText(QStringLiteral("正在发送第%1批，共%2批").arg(position).arg(maximum));
        progress.ProgressBar1->setMaximum(maximum);
        progress.ProgressBar1->setValue(position);
        QCoreApplication::processEvents();
    };
    host.askRetry = [this, &progress](const QString &question) {
        const bool again = AskRetry(question);
        if (again) {
            // The question may have left the progress window behind others, so it is brought
            // forward before the run goes on.
            progress.raise();
            QCoreApplication::processEvents();
        }
        return again;
    };
    host.typedNumberSent = [this](const QString &number) { RemoveTypedLine(number); };
    MmsSendRun run(gateway_, common_, common_.CurrentUserId, host, Aborted);
    MmsSendOutcome outcome = run.Run(job, MmsPackageFolder());
    progress.hide();
    // Filled in after Run, whose returned outcome would overwrite anything set earlier.
    outcome.heldLeftOut = job.held.LeftOutHeld();
    AfterSend(outcome, job);
}

// Has three endings. A package that could not be prepared is told and changes nothing else. A
// complete run closes the window if it was opened on a pending MMS. An incomplete one keeps the
// window open with the remaining numbers and may store them as a new pending MMS.
void TMMSSendForm::AfterSend(const MmsSendOutcome &outcome, const MmsSendJob &job)
{
    if (!outcome.prepareError.isEmpty()) {
        status_->setText(MmsMessage::SendFailed);
        Inform(outcome.prepareError);
        return;
    }
    if (outcome.sentAnything) {
        logChanged_ = true;
        status_->setText(MmsMessage::SendEnded);
        RefreshShownBalance(-1);
    } else {
        status_->setText(MmsMessage::SendFailed);
    }
    // The result is not looked at: even if the queue cannot be read again, the outcome must still
    // be told and the pending row settled.
    DatabaseStep(HandlerError::QueryFailed, [this] { OpenQueue(); });
    if (const QString failure = RunFailureText(MmsMessage::LogFailed, outcome); !failure.isEmpty())
        Inform(failure);

    // The run's row is a sent MMS now: saving or sending again must not rewrite it. The frames
    // take the logged copies, as the files they named may have been replaced.
    if (outcome.logId != -1) {
        PendingId = -1;
        // Keeps the user on the same frame across the replacement, which needs the logged frames
        // to reach at least that index.
        const int current = frames_.current();
        frames_.replace(outcome.loggedFrames);
        frames_.setCurrent(current);
        ShowChooser();
    }
    if (!outcome.Incomplete()) {
        // A log that could not be completed was told above: the MMS went, but that is no success.
        const bool succeeded = !RunFailed(outcome);
        if (succeeded)
            status_->setText(MmsMessage::Sent);
        if (outcome.sentAnything)
            ReloadLogs();
        if (succeeded)
            Inform(MmsMessage::Sent);
        // Asks the job, not PendingId, which may have been set to -1 just above. A new MMS has -1
        // here too and leaves the window open for another send.
        if (job.pendingId != -1) {
            FormClose();
            accept();
        }
        return;
    }
    UpdateSelectedCount(-999);
    // Collected after the queue was read again and the sent lines were removed from the box.
    const QList<MediaRecipient> left = Recipients();
    QString note = MediaRunEndText(MmsMessage::Stopped, MmsMessage::EndedWithFailures, MmsMessage::LeftNumbers,
                                   int(left.size()), outcome);
    if (KeepsUnsentAsPending(job.pendingId, outcome, int(left.size()))) {
        MmsSendStore store(common_, common_.CurrentUserId);
        // PendingId takes the row just written, so that the next send or save from this window
        // goes on with it. The frames are the logged copies if the run left a log row.
        if (DatabaseStep(HandlerError::SaveFailed,
                         [&] { PendingId = store.WritePending(outcome.restPendingId, job.title, frames_.frames(), left); }))
            note += MmsMessage::LeftKeptPending;
    }
    // Comes after WritePending, so that the reloaded windows can include the row kept for the
    // unsent numbers.
    if (outcome.sentAnything)
        ReloadLogs();
    InformNumbers(note, MediaRunEndNumbers(outcome));
}

// Stores under PendingId, where -1 asks for a new row. CheckSendable is not consulted: title, size
// and recipients are judged when the MMS is sent. If storing fails, the window stays open with its
// content.
void TMMSSendForm::SaveAsPending()
{
    MmsSendStore store(common_, common_.CurrentUserId);
    if (!DatabaseStep(HandlerError::SaveFailed,
                      [&] { PendingId = store.WritePending(PendingId, Edit1->text(), frames_.frames(), Recipients()); }))
        return;
    // Must be set before the window closes, as ShowModal returns it as soon as exec ends.
    logChanged_ = true;
    ReloadLogs();
    FormClose();
    accept();
}

void TMMSSendForm::ReloadLogs()
{
    if (ReloadLogWindows())
        ReloadLogWindows()();
}
