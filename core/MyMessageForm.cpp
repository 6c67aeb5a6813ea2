#include "core/MyMessageForm.h"

#include "core/ButtonRowLayout.h"
#include "core/MainWindowRef.h"
#include "core/UiFonts.h"
#include "core/WindowDragger.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QtMath>

namespace {
constexpr int FirstResult = 101;
// The step the window grows by while its text does not fit.
constexpr int GrowthStep = 13;
constexpr int ButtonHeight = 25;
constexpr int ButtonBottomOffset = 35;
} // namespace

TMyMessageForm::TMyMessageForm(QWidget *parent)
    : QDialog(parent), Panel1(new QFrame(this)),
      Memo1(new QPlainTextEdit(Panel1))
{
    setWindowTitle(QStringLiteral("提示"));
    resize(189, 115);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    WindowDragger::Attach(Panel1, this);

    Memo1->setFont(SongTypeFont(9));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(249,249,249); color: rgb(0,47,206); }"));
    Memo1->setPlainText(QStringLiteral("消息提示窗口"));
    LayOutChildren();
}

void TMyMessageForm::SetButtons(const QString &buttonList)
{
    qDeleteAll(buttons_);
    buttons_.clear();
    buttonCentres_.clear();
    const QStringList labels = ButtonLabels(buttonList);
    const ButtonRow row = LayOutButtonRow(labels, width());
    if (row.windowWidth > width())
        resize(row.windowWidth, height());
    LayOutChildren();
    for (int i = 0; i < labels.size(); ++i) {
        auto *button = new QPushButton(labels[i], Panel1);
        button->setGeometry(row.lefts[i], height() - ButtonBottomOffset, row.widths[i], ButtonHeight);
        // Enter presses the button that has the focus, the first one at the start.
        button->setAutoDefault(true);
        const int result = FirstResult + i;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons_ << button;
        buttonCentres_ << (row.lefts[i] + row.widths[i] / 2.0) / width();
    }
    if (!buttons_.isEmpty())
        buttons_.first()->setFocus();
    GrowToFitText();
}

int TMyMessageForm::MemoTextHeight() const
{
    // Laid out as the memo lays it out, at its width less a scroll bar's: the memo wraps at the
    // narrower width while its scroll bar still shows during the growth.
    QTextDocument document;
    document.setDefaultFont(Memo1->font());
    document.setDocumentMargin(Memo1->document()->documentMargin());
    document.setPlainText(Memo1->toPlainText());
    const int frame = 2 * Memo1->frameWidth();
    document.setTextWidth(Memo1->width() - frame - Memo1->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return qCeil(document.size().height()) + frame;
}

void TMyMessageForm::GrowToFitText()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize limit = screen ? screen->availableGeometry().size() : QSize(800, 600);
    while (MemoTextHeight() > Memo1->height() && height() + GrowthStep <= limit.height()
           && width() + GrowthStep <= limit.width())
    {
        resize(width() + GrowthStep, height() + GrowthStep);
        LayOutChildren();
    }
}

void TMyMessageForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayOutChildren();
}

// Also called right after a resize of the hidden window, whose resize event waits for the show.
void TMyMessageForm::LayOutChildren()
{
    Panel1->setGeometry(rect());
    Memo1->setGeometry(8, 8, width() - 16, height() - 50);
    for (int i = 0; i < buttons_.size(); ++i) {
        QPushButton *button = buttons_[i];
        const int left = qRound(buttonCentres_[i] * width() - button->width() / 2.0);
        button->move(left, height() - ButtonBottomOffset);
    }
}

int AskWithButtons(const QString &caption, const QString &text, const QString &buttonList)
{
    TMyMessageForm form;
    form.setWindowTitle(caption);
    form.Memo1->setPlainText(text);
    form.SetButtons(buttonList);
    MainWindowRef::CentreOn(&form);
    return form.exec();
}
