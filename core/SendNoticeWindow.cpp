/*
 * Shows the user lists of numbers from sends, with a text above and buttons to answer or copy. At
 * log-in, ended runs are recovered first, then each unseen notice is turned into text and number
 * lists, shown in a modal window and marked as seen. The same dialog asks whether held numbers go
 * and shows plain number lists. Its ask flag decides between a yes/no question and a single
 * closing button.
 */
#include "core/SendNoticeWindow.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "core/SendRecovery.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

SendNumbersDialog::SendNumbersDialog(QWidget *parent, const QString &title, const QString &text,
                                     const QString &numbersText, bool ask)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SendNumbersDialog"));
    // An empty title falls back to the application's name.
    setWindowTitle(title.isEmpty() ? ApplicationTitle() : title);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(text, this);
    // Captions and numbers come in as data; as plain text, characters such as < are shown and not
    // taken as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    list_ = new QPlainTextEdit(this);
    list_->setReadOnly(true);
    list_->setPlainText(numbersText);
    // Each number keeps to its own line; long ones scroll sideways.
    list_->setLineWrapMode(QPlainTextEdit::NoWrap);
    list_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(list_, 1);
    auto *buttons = new QDialogButtonBox(this);
    // Kept so that AddCopyButton can add to the same row after construction.
    buttons_ = buttons;
    if (ask) {
        buttons->addButton(QStringLiteral("是(&Y)"), QDialogButtonBox::YesRole);
        // 否 is the default, so pressing Enter without reading does not send a number twice.
        buttons->addButton(QStringLiteral("否(&N)"), QDialogButtonBox::NoRole)->setDefault(true);
        connect(buttons, &QDialogButtonBox::clicked, this, [this, buttons](QAbstractButton *button) {
            // Any button without the yes role ends the window as rejected, an added copy button
            // included. ShowUnseen adds those only to windows that ask nothing.
            done(buttons->buttonRole(button) == QDialogButtonBox::YesRole ? QDialog::Accepted : QDialog::Rejected);
        });
    } else {
        buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
        // Copy buttons have the action role, which does not emit accepted, so the window stays
        // open after copying.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    }
    layout->addWidget(buttons);
    // Ctrl+W rejects, as Esc does: in a question this counts as no.
    auto *close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(close, &QShortcut::activated, this, &QDialog::reject);
    // Fits a 1366x768 screen whatever the number of numbers: the list scrolls.
    resize(480, 420);
    setMaximumSize(1300, 700);
}

QString SendNumbersDialog::NumbersText() const
{
    return list_->toPlainText();
}

void SendNumbersDialog::AddCopyButton(const QString &caption, const QStringList &numbers)
{
    QPushButton *copy = buttons_->addButton(caption, QDialogButtonBox::ActionRole);
    // Keeps Enter with the default button when a copy button is added.
    copy->setAutoDefault(false);
    // One number per line. The text is captured by value because the click comes after this call
    // has returned.
    const QString text = numbers.join(QLatin1Char('\n'));
    connect(copy, &QPushButton::clicked, this, [text] { QGuiApplication::clipboard()->setText(text); });
}

namespace SendNotices {

namespace {

QString NumberLines(const QStringList &numbers)
{
    return numbers.join(QLatin1Char('\n'));
}

} // namespace

QString NoticeText(const SendNotice &notice)
{
    const QString word = TargetWord(notice.caption);
    // The unconfirmed case has a complete text of its own and uses only mayHaveGone; the sentences
    // below do not apply to it.
    if (notice.Unconfirmed())
        return QStringLiteral("上次发送%1时，以下%2个%3服务器没有确认：%1已经发出，但没有收到服务器的回答，收件人可能没有收到。"
                              "这些%3没有记入发送记录；以后发送到这些%3前会先询问（收件人可能重复收到）。")
            .arg(notice.caption)
            .arg(notice.mayHaveGone.size())
            .arg(word);
    // A run that went through all it was given was not interrupted: only its end could not be
    // written.
    QString text = notice.ranToEnd ? QStringLiteral("上次的%1发送已经结束，但没能记下发送的结束。").arg(notice.caption)
                                   : QStringLiteral("上次的%1发送被中断。").arg(notice.caption);
    // Each sentence appears only if its list has numbers. With 3 sent, 0 unknown and 2 that never
    // went, the text has the opening, the 3 sent, the rule about asking first and the hint to copy
    // the 2.
    if (!notice.sent.isEmpty())
        text += QStringLiteral("%1个%2已经发出（服务已应答）。").arg(notice.sent.size()).arg(word);
    if (!notice.mayHaveGone.isEmpty())
        text += QStringLiteral("%1个%2发送结果未知，可能已经发出。").arg(notice.mayHaveGone.size()).arg(word);
    // Said once for both lists, since numbers sent and numbers with an unknown result are treated
    // alike from here on.
    if (!notice.sent.isEmpty() || !notice.mayHaveGone.isEmpty())
        text += QStringLiteral("这些%1已记入发送记录，不会再自动发送；以后无论发送什么内容，发送到这些%1前都会先询问。").arg(word);
    if (!notice.neverWent.isEmpty())
        text += QStringLiteral("%1个%2没有发出，可以复制后再次发送。").arg(notice.neverWent.size()).arg(word);
    return text;
}

QString NoticeNumberText(const SendNotice &notice)
{
    const QString mayHaveGone = notice.Unconfirmed() ? QStringLiteral("服务器没有确认的%2（%1个）：")
                                                     : QStringLiteral("发送结果未知、可能已经发出的%2（%1个）：");
    // The headings are handed over with %1 and %2 still open, the count and the target word; the
    // first %2 argument must not be filled in here.
    return NumberLists(TargetWord(notice.caption), {{QStringLiteral("已经发出的%2（%1个）："), notice.sent},
                                                    {mayHaveGone, notice.mayHaveGone},
                                                    {QStringLiteral("没有发出的%2（%1个）："), notice.neverWent}});
}

void AtLogIn(TCommon &common, QWidget *parent)
{
    // Runs before the notices are read, so that any it leaves can be shown at this same log-in.
    SendRecovery::TryRecoverEndedRuns(common, common.CurrentUserId);
    try {
        ShowUnseen(common, common.CurrentUserId, parent);
    } catch (const SqlError &) {
        // Shown at the next log-in: nothing is marked seen before its window closed.
    }
}

// Shows one window after another and marks each notice by itself: if the database fails at the
// third, the first two stay seen. SqlError passes to the caller.
void ShowUnseen(TCommon &common, const QString &userId, QWidget *parent)
{
    for (const SendNotice &notice : SendRecovery::UnseenNotices(common, userId)) {
        // Its run's end box told the same numbers already.
        if (notice.told) {
            SendRecovery::MarkSeen(common, {notice.id});
            continue;
        }
        SendNumbersDialog window(parent, ApplicationTitle(), NoticeText(notice), NoticeNumberText(notice), false);
        // Numbers that never went are offered for copying so they can be sent again.
        if (!notice.neverWent.isEmpty())
            window.AddCopyButton(QStringLiteral("复制没有发出的%1").arg(TargetWord(notice.caption)), notice.neverWent);
        if (notice.Unconfirmed())
            window.AddCopyButton(QStringLiteral("复制%1").arg(TargetWord(notice.caption)), notice.mayHaveGone);
        // The result is not looked at: closing the window in any way counts as having seen it.
        window.exec();
        // Seen only once closed: a kill before this keeps it for the next log-in.
        SendRecovery::MarkSeen(common, {notice.id});
    }
}

// Returns true only for 是; 否, Esc and closing the window all leave the held numbers out. With
// parent and caption bound, it fits the callback SendHolds::Ask takes.
bool AskSendHeld(QWidget *parent, const QString &caption, const HeldNumbers &held)
{
    SendNumbersDialog window(parent, ApplicationTitle(), AskHeldText(caption, held), HeldNumberText(caption, held),
                             true);
    return window.exec() == QDialog::Accepted;
}

void ShowNumbers(QWidget *parent, const QString &title, const QString &text, const QStringList &numbers)
{
    // Only informs: there is one button and no result. The numbers are listed as given, repeats
    // included.
    SendNumbersDialog window(parent, title, text, NumberLines(numbers), false);
    window.exec();
}

} // namespace SendNotices
