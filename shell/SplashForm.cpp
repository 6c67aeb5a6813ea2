/*
 * Sizes a borderless window to its branding picture when constructed, then places it on the first
 * screen and fades it in when it is shown.
 */
#include "shell/SplashForm.h"

#include "core/MessageBoxes.h"
#include "shell/Branding.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QScreen>

namespace {
constexpr int FadeInMilliseconds = 450;
}

TSplashForm::TSplashForm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), Image1(new QLabel(this))
{
    FormCreate();
}

void TSplashForm::FormCreate()
{
    const BrandingLibrary branding;
    if (!branding.IsLoaded()) {
        // When the branding file does not load, the splash still appears, empty and at the
        // fallback size.
        ShowMessage(nullptr, BrandingLibrary::LoadFailureText());
        resize(637, 381);
        return;
    }
    const QPixmap picture = QPixmap::fromImage(branding.Picture(QStringLiteral("LOGO")));
    Image1->setPixmap(picture);
    const QSize size = picture.isNull() ? QSize(637, 381) : picture.size();
    Image1->resize(size);
    setFixedSize(size);
}

void TSplashForm::FormShow()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const QRect screen = screens.isEmpty() ? QRect(0, 0, 1024, 768) : screens.first()->geometry();
    // On a 1920 by 1080 screen a 637 by 381 splash stands at left 641, top (1080 - 381 - 280) / 2
    // = 209, where the centre would give 349.
    move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height() - 280) / 2);
    auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(FadeInMilliseconds);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The animation deletes itself at its end, so repeated shows do not pile up animations.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSplashForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}
