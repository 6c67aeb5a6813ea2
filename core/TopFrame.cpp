/*
 * Builds the banner from a coloured panel that holds two labels with the same text and a third
 * label for the picture. The constructor sets the look and a first title; SetTitle and SetPicture
 * change the content later. resizeEvent keeps the panel as large as the frame and the picture at
 * its right end.
 */
#include "core/TopFrame.h"

#include "core/UiFonts.h"

#include <QLabel>

TTopFrame::TTopFrame(QWidget *parent)
    : QFrame(parent), Panel1(new QFrame(this)), Label1(new QLabel(Panel1)), Label61(new QLabel(Panel1)),
      Image1(new QLabel(Panel1))
{
    setFixedHeight(41);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, QColor(79, 140, 176));
    Panel1->setPalette(palette);

    const QFont font = HeiTypeFont(20);
    for (QLabel *label : {Label1, Label61}) {
        label->setFont(font);
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TranslucentBackground);
    }
    Label1->setStyleSheet(QStringLiteral("color: grey; background: transparent;"));
    Label61->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The white label must lie above the grey one, or the shadow would cover the title.
    Label61->raise();
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    SetTitle(QStringLiteral("今日日程"));
    resize(320, 41);
}

void TTopFrame::SetTitle(const QString &title)
{
    Label1->setText(title);
    Label61->setText(title);
    Label1->adjustSize();
    Label61->adjustSize();
    // The shadow sits one pixel to the right of and below the title.
    Label1->move(8, 14);
    Label61->move(7, 13);
}

void TTopFrame::SetPicture(const QPixmap &picture)
{
    Image1->setPixmap(picture);
    // Without a picture the label keeps a size of 33 by 33.
    Image1->resize(picture.isNull() ? QSize(33, 33) : picture.size());
    Image1->move(width() - 40, 4);
}

void TTopFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    Panel1->setGeometry(rect());
    // The same place as in SetPicture: a width of 320 puts the left edge at 280.
    Image1->move(width() - 40, 4);
}
