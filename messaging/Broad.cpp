/*
 * Shows the current user's stored notices one at a time in a small frameless window that stays on
 * top. The constructor builds the widgets, lets FormCreate read the notices into contents_, places
 * the window and shows it, so creating the object is enough. After that the two step buttons only
 * move current_ within contents_, and ShowCurrent brings the text and the button states into line
 * with it.
 */
#include "messaging/Broad.h"

#include "core/Common.h"
#include "core/WindowDragger.h"

#include <QGuiApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TBroad::TBroad(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Closing deletes the object, so it must be created with new and not be used through a plain
    // pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("通知"));
    setFixedSize(291, 218);
    setWindowOpacity(220 / 255.0);
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    auto *title = new QLabel(QStringLiteral("通  知"), panel);
    title->setAlignment(Qt::AlignCenter);
    // A QLabel does not fill its background by default, so without this the band colour set below
    // would not show.
    title->setAutoFillBackground(true);
    QPalette band = title->palette();
    band.setColor(QPalette::Window, QColor(0x4a, 0x7e, 0xbb));
    band.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(band);
    Memo1 = new QPlainTextEdit(panel);
    Memo1->setReadOnly(true);
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Base, QColor(215, 215, 255));
    Memo1->setPalette(memo);
    PriorBtn = new QPushButton(QStringLiteral("上一条"), panel);
    NextBtn = new QPushButton(QStringLiteral("下一条"), panel);
    CloseBtn = new QPushButton(QStringLiteral("关闭"), panel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PriorBtn);
    buttons->addWidget(NextBtn);
    buttons->addWidget(CloseBtn);
    auto *inner = new QVBoxLayout(panel);
    inner->addWidget(title);
    inner->addWidget(Memo1, 1);
    inner->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    // Without a caption the window moves by its panel and its title band.
    WindowDragger::Attach(panel, this);
    WindowDragger::Attach(title, this);
    connect(PriorBtn, &QPushButton::clicked, this, &TBroad::PriorBtnClick);
    connect(NextBtn, &QPushButton::clicked, this, &TBroad::NextBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
    // Needs Memo1 and both step buttons to exist, as it ends in ShowCurrent.
    FormCreate();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Puts the window near the bottom right corner: on a 1920 x 1080 screen x = 1920 - 291 -
        // 10 = 1619 and y = 1080 - 218 - 20 = 842.
        const QRect area = screen->geometry();
        move(area.width() - width() - 10, area.height() - height() - 20);
    }
    show();
}

void TBroad::FormCreate()
{
    if (Common) {
        try {
            // The highest Ver comes first and nLevel rises within it, so "上一条" steps towards
            // higher versions and "下一条" towards lower ones.
            QSqlQuery rows = Common->ExecSql(
                QStringLiteral("select Contents from Notify where userId=? order by [Ver] DESC,[nLevel]"),
                {Common->CurrentUserId});
            while (rows.next())
                contents_ << rows.value(0).toString();
        } catch (const SqlError &) {
            // The viewer only reads; an unreadable table shows an empty viewer.
        }
    }
    ShowCurrent();
}

void TBroad::PriorBtnClick()
{
    if (current_ > 0) {
        --current_;
        ShowCurrent();
    }
}

void TBroad::NextBtnClick()
{
    if (current_ + 1 < contents_.size()) {
        ++current_;
        ShowCurrent();
    }
}

// value() gives an empty text for an index outside the list, so with no notices the memo is blank.
// Both buttons are then disabled, since at index 0 neither 0 > 0 nor 0 + 1 < 0 holds.
void TBroad::ShowCurrent()
{
    Memo1->setPlainText(contents_.value(current_));
    PriorBtn->setEnabled(current_ > 0);
    NextBtn->setEnabled(current_ + 1 < contents_.size());
}
