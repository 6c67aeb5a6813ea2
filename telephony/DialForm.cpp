/*
 * Runs the dial window. Each non-blank change of the number triggers a contact lookup, whose
 * result fills the card and decides whether the history panel may be opened. Dialling, server
 * reports and hang-up change state_, and ShowState then copies it to the widgets, so the two calls
 * belong together. The client reaches the window through CallResultHook, which is set on dialling
 * and dropped on close. The note is stored on hang-up and on close; if storing fails, the call
 * stays followed or the window stays open, so the typed text is not lost.
 */
#include "telephony/DialForm.h"

#include "core/NamedWindows.h"
#include "core/WindowOpeners.h"
#include "contacts/ContactDetailPanel.h"
#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"
#include "core/NewSpeedButton.h"
#include "telephony/CallLogForm.h"
#include "telephony/CallNote.h"
#include "telephony/CallWindowParts.h"
#include "telephony/CtiClient.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

TDialFrm *DialFrm = nullptr;

namespace {

constexpr int NarrowWidth = 554;
constexpr int WideWidth = 955;
constexpr int DialWindowHeight = 430;
const QString NotePlaceholder = QStringLiteral("在这里输入通话备注...");
// Keys in reading order, three to a row. KeypadButton uses a key's index here as its index in
// keypad_, so both must keep the same order.
const QString KeypadKeys = QStringLiteral("123456789*0#");

} // namespace

TDialFrm::TDialFrm(TCommon &common, CtiClient &client, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint)
    , common_(common)
    , client_(client)
    , lookup_(common, CallerScope::OwnOnly)
{
    // An accepted close deletes the window, so pointers to it must not be used afterwards; an
    // ignored close event keeps it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("拨号"));

    auto *left = new QWidget(this);
    // The left part stays at 554 - 20 = 534 pixels, so the width gained by opening the history
    // goes to the panel.
    left->setFixedWidth(NarrowWidth - 20);
    edit1_ = new QLineEdit(left);
    UseNumberFont(edit1_, 18);
    // The validator filters typing and pasting only. Text set from code is not checked, so the
    // keypad and keyPressEvent must add valid characters themselves.
    edit1_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9*#]*")), edit1_));
    label1_ = new QLabel(left);
    label1_->setMinimumWidth(80);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(edit1_, 1);
    numberRow->addWidget(label1_);

    dbEdit1_ = CardField(left);
    dbEdit3_ = CardField(left);
    auto *card = new QFormLayout;
    card->addRow(QStringLiteral("姓名"), dbEdit1_);
    card->addRow(QStringLiteral("单位"), dbEdit3_);

    memo1_ = new QPlainTextEdit(left);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The note field has no signal for gaining focus, so eventFilter watches for it.
    memo1_->installEventFilter(this);

    dialOutBtn_ = CallButton(QStringLiteral("拨出号码"), left);
    auto *hangUpButton = CallButton(QStringLiteral("挂断"), left);
    recordingButton_ = CallToggleButton(QStringLiteral("录音"), 1, left);
    recordingButton_->setToolTip(QStringLiteral("按下后，其他用户也可以收听本次通话的录音"));
    auto *closeButton = CallButton(QStringLiteral("关闭"), left);
    auto *addContactButton = CallButton(QStringLiteral("增加联系人"), left);
    detailsButton_ = CallButton(QStringLiteral("详细资料"), left);
    recordPagesButton_ = CallToggleButton(QStringLiteral("相关记录"), 2, left);
    auto *memoButton = CallButton(QStringLiteral("加入备忘"), left);
    auto *workButton = CallButton(QStringLiteral("增加工单"), left);
    auto *orderButton = CallButton(QStringLiteral("增加订单"), left);

    auto *callButtons = new QVBoxLayout;
    for (TNewSpeedButton *button : {dialOutBtn_, hangUpButton, recordingButton_, closeButton})
        callButtons->addWidget(button);
    callButtons->addStretch();
    auto *padRow = new QHBoxLayout;
    padRow->addWidget(BuildKeypad(left));
    padRow->addLayout(callButtons);
    auto *contactButtons = new QGridLayout;
    const QList<TNewSpeedButton *> contactList{addContactButton, detailsButton_, recordPagesButton_,
                                               memoButton,       workButton,     orderButton};
    // Fills two rows of three: index 4, the work-order button, lands in row 1, column 1.
    for (int i = 0; i < contactList.size(); ++i)
        contactButtons->addWidget(contactList[i], i / 3, i % 3);

    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->addLayout(numberRow);
    leftLayout->addLayout(padRow);
    leftLayout->addLayout(card);
    leftLayout->addLayout(contactButtons);
    leftLayout->addWidget(memo1_, 1);

    // The panel gets a callback instead of a copy, so it reads the number that is in the field at
    // the time it asks.
    page1_ = CreateCallHistoryPanel(common_, [this] { return edit1_->text(); }, this);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(left);
    layout->addWidget(page1_, 1);

    connect(edit1_, &QLineEdit::textChanged, this, &TDialFrm::Edit1Change);
    connect(dialOutBtn_, &QAbstractButton::clicked, this, &TDialFrm::DialOutBtnClick);
    connect(hangUpButton, &QAbstractButton::clicked, this, &TDialFrm::NewSpeedButton19Click);
    connect(closeButton, &QAbstractButton::clicked, this, &TDialFrm::NewSpeedButton14Click);
    connect(addContactButton, &QAbstractButton::clicked, this, &TDialFrm::NewSpeedButton15Click);
    connect(detailsButton_, &QAbstractButton::clicked, this, &TDialFrm::NewSpeedButton16Click);
    connect(recordPagesButton_, &QAbstractButton::clicked, this, &TDialFrm::NewSpeedButton17Click);
    connect(memoButton, &QAbstractButton::clicked, this, &TDialFrm::NewSpeedButton18Click);
    connect(workButton, &QAbstractButton::clicked, this, &TDialFrm::NewSpeedButton20Click);
    connect(orderButton, &QAbstractButton::clicked, this, &TDialFrm::NewSpeedButton23Click);
    // Must come last: it works on the buttons, the note field and the history panel created above.
    FormCreate();
}

// Clears DialFrm only if it still points here, so the end of one window cannot wipe the pointer to
// another.
TDialFrm::~TDialFrm()
{
    // FormDestroy
    if (DialFrm == this)
        DialFrm = nullptr;
}

void TDialFrm::FormCreate()
{
    edit1_->clear();
    // noteEntered_ is still false here, which marks this text as a placeholder and not a note.
    memo1_->setPlainText(NotePlaceholder);
    resize(NarrowWidth, DialWindowHeight);
    ShowRecordPages(false);
    detailsButton_->setEnabled(false);
    recordPagesButton_->setEnabled(false);
    ShowState();
    const QWidget *anchor = QApplication::activeWindow();
    const QRect area = anchor ? anchor->geometry()
                              : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                               : QRect());
    // Needs the size set above. A 554 by 430 window has its centre at (276, 214); on a free area
    // of 1920 by 1040 with centre (959, 519) it moves to (683, 305). With neither an active window
    // nor a screen, the position is left to the system.
    if (area.isValid())
        move(area.center() - rect().center());
}

QWidget *TDialFrm::BuildKeypad(QWidget *parent)
{
    auto *pad = new QWidget(parent);
    auto *grid = new QGridLayout(pad);
    for (int i = 0; i < KeypadKeys.size(); ++i) {
        const QChar key = KeypadKeys.at(i);
        TNewSpeedButton *button = CallButton(QString(key), pad);
        button->setMinimumSize(44, 32);
        grid->addWidget(button, i / 3, i % 3);
        // Changing the text this way emits textChanged, so a key press also looks up the longer
        // number.
        connect(button, &QAbstractButton::clicked, this, [this, key] { edit1_->setText(edit1_->text() + key); });
        keypad_ << button;
    }
    return pad;
}

// Null for a character that is not on the keypad. "0" has index 10 and gives the eleventh button.
TNewSpeedButton *TDialFrm::KeypadButton(QChar key) const
{
    const int index = KeypadKeys.indexOf(key);
    return index < 0 ? nullptr : keypad_.value(index);
}

// DialState knows nothing of the widgets, so a change of state_ stays invisible until this runs.
void TDialFrm::ShowState()
{
    label1_->setText(state_.Label);
    dialOutBtn_->setEnabled(state_.DialEnabled);
    memo1_->setEnabled(state_.NoteEnabled);
}

void TDialFrm::ShowRecordPages(bool shown)
{
    page1_->setVisible(shown);
    resize(shown ? WideWidth : NarrowWidth, height());
}

void TDialFrm::Edit1Change(const QString &text)
{
    // An emptied field keeps the card of the last lookup.
    if (!text.trimmed().isEmpty())
        LookupNumber(text);
}

void TDialFrm::LookupNumber(const QString &number)
{
    // Reset before the query, so after a failed lookup the card is emptied like that of an unknown
    // number and does not show the previous contact.
    contact_.reset();
    Attempt(ListMessage::LoadFailed, [&] { contact_ = lookup_.Find(number); });
    dbEdit1_->setText(contact_ ? contact_->name : QString());
    dbEdit3_->setText(contact_ ? contact_->company : QString());
    detailsButton_->setEnabled(contact_.has_value());
    recordPagesButton_->setEnabled(contact_.has_value());
    if (contact_) {
        page1_->SetCall(HistoryCall{number}, HistoryOfCaller(contact_));
    } else {
        // Without a contact the button is disabled, so an open history panel could no longer be
        // closed with it; both are put back here.
        recordPagesButton_->SetDown(false);
        ShowRecordPages(false);
    }
}

// Empties the placeholder on the first focus only; later ones must not wipe a typed note. Hang-up
// leaves the flag set, as the field is empty by then.
void TDialFrm::Memo1Enter()
{
    if (noteEntered_)
        return;
    noteEntered_ = true;
    memo1_->clear();
}

bool TDialFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == memo1_ && event->type() == QEvent::FocusIn)
        Memo1Enter();
    // The event is passed on, so the field still handles its focus as usual.
    return QWidget::eventFilter(watched, event);
}

void TDialFrm::keyPressEvent(QKeyEvent *event)
{
    // FormKeyPress: a key typed with no field focused goes into the number, with the same
    // characters the number field accepts.
    const QString text = event->text();
    if (text.size() == 1 && IsDialCharacter(text.at(0))) {
        edit1_->setText(edit1_->text() + text);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TDialFrm::DialOutBtnClick()
{
    if (edit1_->text().isEmpty()) {
        Inform(QStringLiteral("请先输入号码"));
        return;
    }
    if (!client_.CtiConnected) {
        Inform(QStringLiteral("电话服务未连接,无法拨号"));
        return;
    }
    // Disables the dial button before the request goes out, so a second click cannot dial again
    // while this one is pending.
    state_.StartDial();
    ShowState();
    client_.CtiDial(edit1_->text());
    // The hook is held by the client and may be called after this window is gone. The guarded
    // pointer is null then, and the late result is dropped.
    QPointer<TDialFrm> self(this);
    client_.CallResultHook = [self](int result, const QString &callLogId) {
        if (self)
            self->DialResult(result, callLogId);
    };
}

// Success with an empty id leaves the window dialling; success with an id makes it follow that
// call. Another code, such as -1 for no reply, enables dialling again and shows the notice, even
// when the code has no text of its own.
void TDialFrm::DialResult(int result, const QString &callLogId)
{
    const std::optional<QString> failure = state_.Result(result, callLogId);
    ShowState();
    if (failure)
        TCommon::ShowTimedNotice(QStringLiteral("呼叫失败"), *failure, 6);
}

void TDialFrm::FollowCall(const QString &callLogId)
{
    state_.FollowCall(callLogId);
    ShowState();
}

// Writes nothing when DialNoteUpdate returns no value. The caller handles SqlError: hang-up delays
// the message until the line is released, and close refuses to go on.
void TDialFrm::SaveCallNote()
{
    if (const std::optional<CallNoteUpdate> update =
            DialNoteUpdate(state_.CurrentCallId, noteEntered_, memo1_->toPlainText(), recordingButton_->Down()))
        RunCallNoteUpdate(common_, *update);
}

void TDialFrm::NewSpeedButton19Click()
{
    // Kept and not shown at once, so that the message cannot hold up the release of the line.
    std::optional<QString> saveError;
    try {
        SaveCallNote();
    } catch (const SqlError &error) {
        saveError = SaveFailedText + error.Text();
    }
    // The line is released whatever became of the note.
    client_.CtiHangUp();
    if (saveError) {
        // The call stays followed, so the note can be stored again on close.
        Inform(*saveError);
        return;
    }
    // Drops the call id before the field is emptied, so the empty text is no longer tied to the
    // call whose note was just stored.
    state_.HangUp();
    memo1_->clear();
    ShowState();
}

void TDialFrm::NewSpeedButton14Click()
{
    close();
}

void TDialFrm::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

void TDialFrm::FormClose(QCloseEvent *event)
{
    // A failed store refuses the close, which keeps the note on screen for another try.
    if (!Attempt(SaveFailedText, [this] { SaveCallNote(); })) {
        event->ignore();
        return;
    }
    // Removed only once the close is certain, because a window that stays open still needs its
    // results.
    client_.CallResultHook = nullptr;
    // The call log shows the note just stored.
    ReloadCallLog();
}

void TDialFrm::NewSpeedButton15Click()
{
    // Copied first, so the lookup afterwards uses the number the contact was stored for, even if
    // the field has changed meanwhile.
    const QString number = edit1_->text();
    bool stored = false;
    Attempt(ListMessage::LoadFailed, [&] { stored = AddCallerContact(this, common_, number); });
    if (stored)
        LookupNumber(number);
}

void TDialFrm::NewSpeedButton16Click()
{
    if (!contact_) {
        Inform(QStringLiteral("无详细资料"));
        return;
    }
    bool stored = false;
    Attempt(ListMessage::LoadFailed, [&] { stored = EditCallerContact(this, common_, contact_->id); });
    // Name or company may have been edited, so the card is read again.
    if (stored)
        LookupNumber(edit1_->text());
}

void TDialFrm::NewSpeedButton17Click()
{
    ShowRecordPages(recordPagesButton_->Down());
}

void TDialFrm::NewSpeedButton18Click()
{
    // Without a contact the id is 0, and the call is made all the same; the work-order and order
    // buttons do likewise.
    AddCallerMemo(this, ContactId());
}

void TDialFrm::NewSpeedButton20Click()
{
    OpenNamedWindow(this, WindowOpeners::Names::NewWorkOrder, {{QStringLiteral("LinkManId"), ContactId()}});
}

void TDialFrm::NewSpeedButton23Click()
{
    OpenNamedWindow(this, WindowOpeners::Names::NewOrder, {{QStringLiteral("LinkManId"), ContactId()}});
}

// Callers that ignore the result rely on their own variable instead: stored, for example, stays
// false when the work throws before setting it.
bool TDialFrm::Attempt(const QString &failurePrefix, const std::function<void()> &work)
{
    return RunShowingFailure(failurePrefix, [this](const QString &text) { Inform(text); }, work);
}

// Being virtual, this is the one place a subclass overrides to redirect the window's messages,
// including the failures from Attempt.
void TDialFrm::Inform(const QString &text)
{
    ShowMessage(this, text);
}
