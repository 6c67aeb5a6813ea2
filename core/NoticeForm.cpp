#include "core/NoticeForm.h"

#include "core/NewSpeedButton.h"
#include "core/NoticeSlide.h"
#include "core/UiFonts.h"
#include "core/WindowDragger.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int Width = 180;
constexpr int Height = 140;

QPixmap Background()
{
    QPixmap picture(Width, Height);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, Height);
    gradient.setColorAt(0, QColor(232, 242, 250));
    gradient.setColorAt(1, QColor(190, 216, 236));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(QColor(100, 153, 185));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.drawLine(4, 23, Width - 5, 23);
    return picture;
}

// Four 15 x 15 pictures side by side: up, disabled, pressed, held down (pinned).
QPixmap PinGlyph()
{
    QPixmap glyph(60, 15);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colours[4] = {QColor(60, 90, 130), Qt::gray, QColor(60, 90, 130), QColor(213, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        const int x = i * 15;
        painter.setPen(QPen(colours[i], 1.5));
        painter.setBrush(colours[i]);
        if (i == 3) {  // pinned: standing upright
            painter.drawEllipse(QPointF(x + 7.5, 4.5), 2.5, 2.5);
            painter.drawLine(QPointF(x + 7.5, 7), QPointF(x + 7.5, 13));
        } else {       // loose: lying on its side
            painter.drawEllipse(QPointF(x + 4.5, 7.5), 2.5, 2.5);
            painter.drawLine(QPointF(x + 7, 7.5), QPointF(x + 13, 7.5));
        }
    }
    return glyph;
}

} // namespace

TMessageForm::TMessageForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                       | Qt::WindowDoesNotAcceptFocus),
      Image1(new QLabel(this)), Label1(new QLabel(this)), Label2(new QLabel(this)),
      PinBtn(new TNewSpeedButton(this)), Timer1(new QTimer(this)), Timer2(new QTimer(this)),
      AutoHideTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("消息框"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Width, Height);
    const QFont font = SongTypeFont(9);
    setFont(font);

    Image1->setGeometry(0, 0, Width, Height);
    Image1->setPixmap(Background());
    Label1->setGeometry(5, 8, 169, 14);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont bold = font;
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setStyleSheet(QStringLiteral("color: rgb(213,0,0); background: transparent;"));
    // Notice texts may come from outside (online notices): never read as markup.
    Label1->setTextFormat(Qt::PlainText);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setGeometry(9, 24, 162, 108);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setStyleSheet(QStringLiteral("background: transparent;"));
    Label2->setCursor(Qt::PointingHandCursor);

    PinBtn->setGeometry(160, 120, 15, 15);
    PinBtn->SetGroupIndex(1);
    PinBtn->SetAllowAllUp(true);
    PinBtn->SetGlyph(PinGlyph(), 4);
    PinBtn->setToolTip(QStringLiteral("固定"));
    connect(PinBtn, &QAbstractButton::clicked, this, &TMessageForm::PinBtnClick);

    for (QWidget *handle : {static_cast<QWidget *>(Image1), static_cast<QWidget *>(Label1),
                            static_cast<QWidget *>(Label2)}) {
        WindowDragger::Attach(handle, this, [this] { return PinBtn->Down(); });
        handle->installEventFilter(this);
    }

    Timer1->setInterval(1);
    Timer2->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TMessageForm::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TMessageForm::Timer2Timer);
    connect(AutoHideTimer, &QTimer::timeout, this, [this] { AutoHideTimerTimer(AutoHideTimer); });

    const QRect screen = ScreenRect();
    move(screen.left() + NoticeSlide::RestLeft(screen.width(), Width), screen.top() + screen.height());
}

QRect TMessageForm::ScreenRect() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

void TMessageForm::StartShow()
{
    show();
    Timer1->start();
}

void TMessageForm::Timer1Timer()
{
    const QRect screen = ScreenRect();
    const NoticeSlide::Move step = NoticeSlide::SlideInStep(y() - screen.top(), screen.height(), height());
    move(x(), screen.top() + step.top);
    if (step.finished)
        Timer1->stop();
}

void TMessageForm::StartAutoHideTimer()
{
    // A zero interval would fire at once; 0 seconds means the notice waits for a click.
    if (AutoHideTimer->interval() > 0)
        AutoHideTimer->start();
}

void TMessageForm::RestartAutoHide(int seconds)
{
    AutoHideTimer->stop();
    AutoHideTimer->setInterval(qMax(0, seconds) * 1000);
    StartAutoHideTimer();
}

void TMessageForm::AutoHideTimerTimer(QObject *sender)
{
    if (sender != AutoHideTimer)
        AutoHideTimer->stop();
    Timer1->stop();
    Timer2->start();
}

void TMessageForm::Timer2Timer()
{
    // Only a notice whose time ran out waits under the mouse; one closed by a click does not.
    if (AutoHideTimer->isActive() && frameGeometry().contains(QCursor::pos()))
        return;
    Closing = true;
    const QRect screen = ScreenRect();
    const NoticeSlide::Move step = NoticeSlide::SlideOutStep(y() - screen.top(), screen.height(), height());
    move(x(), screen.top() + step.top);
    if (step.finished) {
        Timer2->stop();
        close();
    }
}

void TMessageForm::Label2Click()
{
    if (OnTextClick) {
        try {
            OnTextClick(Texts);
        } catch (...) {
            // The notice goes on as if the callback had returned.
        }
    }
    AutoHideTimerTimer(Label2);
}

void TMessageForm::PinBtnClick()
{
    if (PinBtn->Down()) {
        AutoHideTimer->stop();
        Timer2->stop();
        return;
    }
    StartAutoHideTimer();
    if (Closing)
        Timer2->start();
}

// A click (press and release on the same label or picture) while the pin is up; with the pin
// down the dragger takes the press and no click arrives.
bool TMessageForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && !PinBtn->Down()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
            if (watched == Label2)
                Label2Click();
            else
                AutoHideTimerTimer(watched);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TMessageForm *ShowNotice(int kind, const QString &title, const QString &text, int seconds,
                         const NoticeClickHandler &onTextClick, const NoticeTexts *texts)
{
    TMessageForm *notice = nullptr;
    if (kind != 0) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *candidate = qobject_cast<TMessageForm *>(widget);
            if (candidate && candidate->isVisible() && candidate->KindId == kind) {
                notice = candidate;
                break;
            }
        }
    }
    if (!notice)
        notice = new TMessageForm;
    notice->KindId = kind;
    notice->OnTextClick = onTextClick;
    if (texts)
        notice->Texts = *texts;
    notice->RestartAutoHide(seconds);
    notice->Label1->setText(title);
    notice->Label2->setText(text);
    notice->StartShow();
    return notice;
}

TMessageForm *ShowNewNotice(const QString &title, const QString &text, int seconds,
                            const NoticeClickHandler &onTextClick, const NoticeTexts *texts)
{
    return ShowNotice(0, title, text, seconds, onTextClick, texts);
}

TMessageForm *ShowTimedNotice(const QString &title, const QString &text, int seconds)
{
    return ShowNewNotice(title, text, seconds);
}
