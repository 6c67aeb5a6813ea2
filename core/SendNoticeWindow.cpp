#include "core/SendNoticeWindow.h"

#include "core/Common.h"
#include "core/MessageBoxes.h"
#include "core/SendRecovery.h"

#include <QDialogButtonBox>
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
    setWindowTitle(title.isEmpty() ? ApplicationTitle() : title);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    list_ = new QPlainTextEdit(this);
    list_->setReadOnly(true);
    list_->setPlainText(numbersText);
    list_->setLineWrapMode(QPlainTextEdit::NoWrap);
    list_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(list_, 1);
    auto *buttons = new QDialogButtonBox(this);
    if (ask) {
        buttons->addButton(QStringLiteral("是(&Y)"), QDialogButtonBox::YesRole);
        buttons->addButton(QStringLiteral("否(&N)"), QDialogButtonBox::NoRole)->setDefault(true);
        connect(buttons, &QDialogButtonBox::clicked, this, [this, buttons](QAbstractButton *button) {
            done(buttons->buttonRole(button) == QDialogButtonBox::YesRole ? QDialog::Accepted : QDialog::Rejected);
        });
    } else {
        buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    }
    layout->addWidget(buttons);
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

namespace SendNotices {

namespace {

// What a send goes to: mail to addresses, the other kinds to numbers.
QString TargetWord(const QString &caption)
{
    return caption == QStringLiteral("邮件") ? QStringLiteral("地址") : QStringLiteral("号码");
}

QString NumberLines(const QStringList &numbers)
{
    return numbers.join(QLatin1Char('\n'));
}

QString NoticeNumberText(const SendNotice &notice)
{
    const QString word = TargetWord(notice.caption);
    QString text;
    if (!notice.mayHaveGone.isEmpty())
        text += QStringLiteral("可能已经发出的%1（%2个）：\n").arg(word).arg(notice.mayHaveGone.size())
                + NumberLines(notice.mayHaveGone);
    if (!notice.neverWent.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += QStringLiteral("没有发出的%1（%2个）：\n").arg(word).arg(notice.neverWent.size())
                + NumberLines(notice.neverWent);
    }
    return text;
}

} // namespace

QString NoticeText(const QString &caption, int mayHaveGone, int neverWent)
{
    const QString word = TargetWord(caption);
    QString text = QStringLiteral("上次的%1发送被中断。").arg(caption);
    if (mayHaveGone > 0)
        text += QStringLiteral("%1个%2可能已经发出（已记入发送记录），不会再自动发送；以后发送到这些%2前会先询问。")
                    .arg(mayHaveGone)
                    .arg(word);
    if (neverWent > 0)
        text += QStringLiteral("%1个%2没有发出。").arg(neverWent).arg(word);
    return text;
}

QString AskHeldText(const QString &caption, int count)
{
    return QStringLiteral("以下%1个%3在被中断的%2发送中可能已经发出，再次发送可能重复收费。\n是否仍然发送到这些%3？"
                          "选“否”则不发送这些%3。")
        .arg(count)
        .arg(caption, TargetWord(caption));
}

QString HeldLeftOutText(int count, const QString &caption)
{
    return QStringLiteral("%1个可能已经发出的%2没有再次发送。").arg(count).arg(TargetWord(caption));
}

void AtLogIn(TCommon &common, QWidget *parent)
{
    SendRecovery::TryRecoverEndedRuns(common, common.CurrentUserId);
    try {
        ShowUnseen(common, common.CurrentUserId, parent);
    } catch (const SqlError &) {
        // Shown at the next log-in: nothing is marked seen before its window closed.
    }
}

void ShowUnseen(TCommon &common, const QString &userId, QWidget *parent)
{
    for (const SendNotice &notice : SendRecovery::UnseenNotices(common, userId)) {
        SendNumbersDialog window(parent, ApplicationTitle(),
                                 NoticeText(notice.caption, int(notice.mayHaveGone.size()), int(notice.neverWent.size())),
                                 NoticeNumberText(notice), false);
        window.exec();
        // Seen only once closed: a kill before this keeps it for the next log-in.
        SendRecovery::MarkSeen(common, {notice.id});
    }
}

bool AskSendHeld(QWidget *parent, const QString &caption, const QStringList &numbers)
{
    SendNumbersDialog window(parent, ApplicationTitle(), AskHeldText(caption, int(numbers.size())), NumberLines(numbers),
                             true);
    return window.exec() == QDialog::Accepted;
}

void ShowNumbers(QWidget *parent, const QString &title, const QString &text, const QStringList &numbers)
{
    SendNumbersDialog window(parent, title, text, NumberLines(numbers), false);
    window.exec();
}

} // namespace SendNotices
