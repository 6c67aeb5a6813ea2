/*
 * Builds the window of one call and carries it from the caller's number to the stored call row.
 * ShowCaller keeps the number and the call's id, looks the number up and fills the card and the
 * history from the result; the buttons for a new contact and for details repeat the lookup after
 * something was stored. contact_ is the state they share, and it is empty for an unknown caller.
 * Closing by the button or the title bar ends in FormClose, which writes the note and the
 * recording choice and refuses to close when that fails.
 */
#include "telephony/CallInInfoForm.h"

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
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int FullWidth = 909;
constexpr int CardWidth = 419;
// The card's 419 pixels and 9 more, for the window without its history panel.
constexpr int CardOnlyWidth = 428;
constexpr int CallWindowHeight = 431;

} // namespace

TCallInInfoFrm::TCallInInfoFrm(TCommon &common, CtiClient *client, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint)
    , common_(common)
    , client_(client)
{
    // An accepted close destroys the object, so the window must be created with new and plain
    // pointers to it end there. An ignored close keeps it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("来电"));
    resize(FullWidth, CallWindowHeight);

    auto *card = new QWidget(this);
    card->setFixedWidth(CardWidth);
    edit1_ = new QLineEdit(card);
    edit1_->setReadOnly(true);
    UseNumberFont(edit1_, 20);
    dbEdit1_ = CardField(card, 20);
    dbEdit2_ = CardField(card);
    dbEdit3_ = CardField(card, 60);
    memo1_ = new QPlainTextEdit(card);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("姓名"), dbEdit1_);
    fields->addRow(QStringLiteral("性别"), dbEdit2_);
    fields->addRow(QStringLiteral("工作单位"), dbEdit3_);

    recordingButton_ = CallToggleButton(QStringLiteral("公开录音"), 1, card);
    recordingButton_->setToolTip(QStringLiteral("按下后，其他用户也可以收听本次通话的录音"));
    auto *memoButton = CallButton(QStringLiteral("加入备忘"), card);
    auto *newContactButton = CallButton(QStringLiteral("新建联系人"), card);
    detailsButton_ = CallButton(QStringLiteral("详细资料"), card);
    auto *closeButton = CallButton(QStringLiteral("关闭"), card);
    auto *rejectButton = CallButton(QStringLiteral("拒接"), card);
    closeButton->setObjectName(QStringLiteral("Button1"));
    rejectButton->setObjectName(QStringLiteral("Button2"));

    auto *contactButtons = new QHBoxLayout;
    for (TNewSpeedButton *button : {recordingButton_, memoButton, newContactButton, detailsButton_})
        contactButtons->addWidget(button);
    auto *callButtons = new QHBoxLayout;
    callButtons->addStretch();
    callButtons->addWidget(rejectButton);
    callButtons->addWidget(closeButton);

    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->addWidget(edit1_);
    cardLayout->addLayout(fields);
    cardLayout->addLayout(contactButtons);
    cardLayout->addWidget(new QLabel(QStringLiteral("备注："), card));
    cardLayout->addWidget(memo1_, 1);
    cardLayout->addLayout(callButtons);

    // The panel gets a function instead of the number, because CallerNumber is still empty here
    // and is set only by ShowCaller.
    page1_ = CreateCallHistoryPanel(common_, [this] { return CallerNumber; }, this);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(card);
    layout->addWidget(page1_, 1);

    connect(recordingButton_, &QAbstractButton::clicked, this, &TCallInInfoFrm::NewSpeedButton1Click);
    connect(memoButton, &QAbstractButton::clicked, this, &TCallInInfoFrm::NewSpeedButton2Click);
    connect(newContactButton, &QAbstractButton::clicked, this, &TCallInInfoFrm::NewSpeedButton3Click);
    connect(detailsButton_, &QAbstractButton::clicked, this, &TCallInInfoFrm::NewSpeedButton4Click);
    connect(closeButton, &QAbstractButton::clicked, this, &TCallInInfoFrm::NewSpeedButton14Click);
    connect(rejectButton, &QAbstractButton::clicked, this, &TCallInInfoFrm::NewSpeedButton19Click);

    // Centres the window by its size set above. On a free area of 1920 x 1040 at the origin the
    // centres are (959, 519) and (454, 215), so the window moves to (505, 304).
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TCallInInfoFrm::ShowCaller(const QString &number, const QString &callLogId)
{
    RestoreProgram();
    CallerNumber = number;
    CallLogId = callLogId;
    // Set before the return for an empty number, so a simulated call without a number is not
    // written on closing either.
    simulated_ = callLogId == SimulatedCallLogId;
    // A number of blanks counts as none: there is nothing to look up, so the contact is cleared
    // and the history hidden.
    if (number.trimmed().isEmpty()) {
        contact_.reset();
        ShowContactCard();
        page1_->hide();
        resize(CardOnlyWidth, height());
        edit1_->setText(QStringLiteral("(无来电号码)"));
        return;
    }
    edit1_->setText(number);
    LookUp();
}

void TCallInInfoFrm::SetNote(const QString &note)
{
    memo1_->setPlainText(note);
}

void TCallInInfoFrm::LookUp()
{
    // Cleared first, so a failed lookup leaves an empty card and not the contact found before.
    contact_.reset();
    const bool lookedUp = Attempt(ListMessage::LoadFailed, [this] {
        contact_ = LookupCaller(common_, CallerNumber, CallerScope::AdminSeesAll);
    });
    ShowContactCard();
    // An unknown caller still gets a history, as HistoryOfCaller also takes the empty contact.
    // Only a failed lookup leaves the panel as it was.
    if (lookedUp)
        page1_->SetCall(HistoryCall{CallerNumber}, HistoryOfCaller(contact_));
}

void TCallInInfoFrm::ShowContactCard()
{
    dbEdit1_->setText(contact_ ? contact_->name : QString());
    dbEdit2_->setText(contact_ ? contact_->sex : QString());
    dbEdit3_->setText(contact_ ? contact_->company : QString());
    detailsButton_->setEnabled(contact_.has_value());
}

void TCallInInfoFrm::NewSpeedButton2Click()
{
    // The id 0 stands for a caller without a contact.
    AddCallerMemo(this, contact_ ? contact_->id : 0);
}

void TCallInInfoFrm::NewSpeedButton3Click()
{
    // A blank number is passed on as empty text; any other number goes on unchanged, not trimmed.
    const QString number = CallerNumber.trimmed().isEmpty() ? QString() : CallerNumber;
    bool stored = false;
    Attempt(ListMessage::LoadFailed, [&] { stored = AddCallerContact(this, common_, number); });
    // Without a number the new contact cannot be found by the caller's number, so the card stays
    // as it is.
    if (stored && !number.isEmpty())
        LookUp();
}

void TCallInInfoFrm::NewSpeedButton4Click()
{
    // The button is disabled without a contact, but this handler is public and can be called
    // directly; contact_->id below needs a value.
    if (!contact_) {
        Inform(QStringLiteral("无详细资料"));
        return;
    }
    bool stored = false;
    Attempt(ListMessage::LoadFailed, [&] { stored = EditCallerContact(this, common_, contact_->id); });
    if (stored)
        LookUp();
}

void TCallInInfoFrm::NewSpeedButton14Click()
{
    close();
}

void TCallInInfoFrm::NewSpeedButton19Click()
{
    // Only the call is rejected here. The window stays open, so a note can still be written and
    // saved by closing it.
    if (client_)
        client_->CtiReject();
}

void TCallInInfoFrm::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

void TCallInInfoFrm::FormClose(QCloseEvent *event)
{
    // The event is left accepted, so the window closes without a write.
    if (simulated_)
        return;
    const bool stored = Attempt(SaveFailedText, [this] {
        // When the call's row no longer exists the work ends without an error. That counts as
        // stored, and the window may close.
        const std::optional<CallRowNames> row = ReadCallRowNames(common_, CallLogId);
        if (!row)
            return;
        const CallInCloseValues values{CallLogId, memo1_->toPlainText(), dbEdit1_->text(), dbEdit3_->text(),
                                       recordingButton_->Down()};
        // No update means there is nothing to write, which also lets the window close.
        if (const std::optional<CallNoteUpdate> update = CallInCloseUpdate(values, *row))
            RunCallNoteUpdate(common_, *update);
    });
    // The note stays in the open window rather than being lost.
    if (!stored)
        event->ignore();
    else
        ReloadCallLog();
}

bool TCallInInfoFrm::Attempt(const QString &failurePrefix, const std::function<void()> &work)
{
    // The lambda calls the virtual Inform, so a derived class that overrides it receives the
    // failure texts too.
    return RunShowingFailure(failurePrefix, [this](const QString &text) { Inform(text); }, work);
}

void TCallInInfoFrm::Inform(const QString &text)
{
    ShowMessage(this, text);
}
