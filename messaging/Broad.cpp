#include "messaging/Broad.h"

#include "core/Common.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TBroad::TBroad(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("通知"));
    resize(320, 220);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    PriorBtn = new QPushButton(QStringLiteral("上一条"), this);
    NextBtn = new QPushButton(QStringLiteral("下一条"), this);
    CloseBtn = new QPushButton(QStringLiteral("关闭"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PriorBtn);
    buttons->addWidget(NextBtn);
    buttons->addWidget(CloseBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
    connect(PriorBtn, &QPushButton::clicked, this, &TBroad::PriorBtnClick);
    connect(NextBtn, &QPushButton::clicked, this, &TBroad::NextBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
    FormCreate();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - width() - 10, area.bottom() - height() - 20);
    }
    show();
}

void TBroad::FormCreate()
{
    if (Common) {
        try {
            QSqlQuery rows = Common->ExecSql(
                QStringLiteral("select Contents from Notify where userId=? order by Ver desc, nLevel"),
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

void TBroad::ShowCurrent()
{
    Memo1->setPlainText(contents_.value(current_));
    PriorBtn->setEnabled(current_ > 0);
    NextBtn->setEnabled(current_ + 1 < contents_.size());
}
