#include "core/ProgressForm.h"

#include "core/MainWindowRef.h"
#include "core/NewSpeedButton.h"
#include "core/UiFonts.h"
#include "core/WindowDragger.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

namespace {

// The main window blocked by a modal window cannot host it: it takes a window of its own.
QWidget *HostOf(bool ownWindow)
{
    QWidget *main = ownWindow ? nullptr : MainWindowRef::Get();
    const QWidget *modal = QApplication::activeModalWidget();
    if (main && modal && modal != main->window())
        return nullptr;
    return main;
}

Qt::WindowFlags FlagsFor(QWidget *host, bool blockOwner)
{
    if (host)
        return Qt::Widget;
    // A dialog frame without caption buttons; never minimised while it blocks its owner.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (blockOwner)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

} // namespace

TProgressForm::TProgressForm(QWidget *owner, bool ownWindow, bool blockOwner)
    : QWidget(HostOf(ownWindow), FlagsFor(HostOf(ownWindow), blockOwner)), Panel1(new QFrame(this)),
      Label1(new QLabel(Panel1)), Bevel1(new QFrame(Panel1)), ProgressBar1(new QProgressBar(Panel1)),
      SpeedButton1(new TNewSpeedButton(Panel1)), OwnerForm(owner), BlockOwner(blockOwner)
{
    // Not a child of the owner: disabling the owner would disable this window too.
    if (owner)
        connect(owner, &QObject::destroyed, this, &QObject::deleteLater);
    setWindowTitle(QStringLiteral("进度条窗口"));
    resize(272, 68);

    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setAutoFillBackground(true);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, QColor(212, 212, 212));
    Panel1->setPalette(palette);
    WindowDragger::Attach(Panel1, this);
    WindowDragger::Attach(Label1, this);

    Label1->setFont(SongTypeFont(10));
    Label1->setTextFormat(Qt::PlainText);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    SpeedButton1->setText(QStringLiteral("取 消(&C)"));
    SpeedButton1->SetShowUp(true);
    connect(SpeedButton1, &QAbstractButton::clicked, this, &TProgressForm::SpeedButton1Click);
    // Ctrl+W is the close box's key, and the close box cancels: in a window of its own wherever
    // the keyboard is, inside the main window only when the keyboard is here.
    auto *closeKey = new QShortcut(QKeySequence::Close, this);
    closeKey->setContext(isWindow() ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
    connect(closeKey, &QShortcut::activated, SpeedButton1, &QAbstractButton::click);
    LayOutChildren();

    if (parentWidget())
        move(parentWidget()->rect().center() - rect().center());
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TProgressForm::~TProgressForm()
{
    // A window freed while shown must not leave its owner disabled.
    if (BlockOwner)
        EnableOwner(true);
}

void TProgressForm::LayOutChildren()
{
    Panel1->setGeometry(rect());
    Label1->setGeometry(8, 6, width() - 16, 20);
    Bevel1->setGeometry(8, 29, width() - 16, 2);
    ProgressBar1->setGeometry(8, 38, width() - 95, 19);
    SpeedButton1->setGeometry(width() - 72, 36, 65, 22);
}

void TProgressForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayOutChildren();
}

// An owner that holds this window (the main window, for an embedded one) is left alone:
// disabling it would disable the cancel button too.
void TProgressForm::EnableOwner(bool enabled)
{
    if (OwnerForm && OwnerForm != this && !OwnerForm->isAncestorOf(this))
        OwnerForm->setEnabled(enabled);
}

// A window of its own shown while a modal window runs (the composer that started the loop, as
// a rule) stands above that window, so its cancel button takes clicks that the modal window
// would otherwise block.
void TProgressForm::setVisible(bool visible)
{
    if (visible && isWindow()) {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != this) {
            create();
            if (QWindow *window = windowHandle())
                window->setTransientParent(modal->window()->windowHandle());
        }
    }
    QWidget::setVisible(visible);
}

void TProgressForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (BlockOwner)
        EnableOwner(false);
}

void TProgressForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (BlockOwner)
        EnableOwner(true);
}

// The window system's close (Alt+F4, the title bar) acts as the cancel button; the loop's own
// close() goes through.
void TProgressForm::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous()) {
        event->ignore();
        SpeedButton1->click();
        return;
    }
    QWidget::closeEvent(event);
}

void TProgressForm::SpeedButton1Click()
{
    Cancelled = true;
    if (OnCancel) {
        Label1->setText(QStringLiteral("正在取消"));
        try {
            OnCancel();
        } catch (...) {
            // The window goes on as if the abort had returned.
        }
    }
    hide();
}
