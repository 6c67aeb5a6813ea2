/*
 * Shows the lines in a grid and lets the user start listening to the selected one. The window owns
 * a LineMonitor, which supplies the grid's model and sends its subscriptions through the CTI
 * client. Once shown as an MDI child, the window subscribes and unsubscribes as it gains and loses
 * activation. Closing or destroying it stops both the subscription and the receiving.
 */
#include "telephony/LineStateForm.h"

#include "core/Common.h"
#include "core/ListQuery.h"
#include "core/MessageBoxes.h"
#include "core/TopFrame.h"
#include "messaging/GridColumns.h"
#include "telephony/CtiClient.h"
#include "telephony/LineMonitor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

// Becomes null by itself when the window is destroyed.
QPointer<TLineStateFrm> LineStateFrm;

QString NoPhoneRightText()
{
    return QStringLiteral("当前用户没有电话权限，无法监听");
}

TLineStateFrm::TLineStateFrm(TCommon &common, CtiClient &client, quint16 statePort, QWidget *parent)
    : QWidget(parent)
    , common_(common)
    , client_(client)
{
    setObjectName(QStringLiteral("LineStateFrm"));
    setWindowTitle(QStringLiteral("通话监听"));
    auto *layout = new QVBoxLayout(this);
    auto *header = new TTopFrame(this);
    header->SetTitle(QStringLiteral("通话监听"));
    layout->addWidget(header);
    auto *bar = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral(" 开始监听(&M) "), this);
    bar->addWidget(Button1);
    bar->addStretch();
    layout->addLayout(bar);
    ListView1 = new QTableView(this);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->verticalHeader()->hide();
    layout->addWidget(ListView1, 1);

    QList<LineRow> lines;
    try {
        lines = LineMonitor::ReadLines(common_);
    } catch (const SqlError &error) {
        // After a failed read the list is empty, and the window still opens, with no rows.
        ShowMessage(this, ListMessage::LoadFailed + error.Text());
    }
    LineMonitor::Subscriber subscriber{[this](const QString &address) { client_.CtiSubscribeLineStates(address); },
                                       [this](const QString &address) { client_.CtiUnsubscribeLineStates(address); }};
    monitor_ = new LineMonitor(lines, std::move(subscriber), this);
    ListView1->setModel(monitor_->Model());
    // Numbers and addresses are never cut.
    const int widths[] = {80, 70, 80, 80, FittingWidth(*ListView1, LongPhoneNumberSample, 130),
                          FittingWidth(*ListView1, QStringLiteral("000.000.000.000"), 80)};
    for (int column = 0; column < LineMonitor::ColumnCount; ++column) {
        ListView1->setColumnWidth(column, widths[column]);
        // The sum lets sizeHint ask for a width that fits the columns.
        columnsWidth_ += widths[column];
    }
    connect(Button1, &QPushButton::clicked, this, &TLineStateFrm::Button1Click);
    if (!monitor_->Listen(statePort))
        ShowMessage(this, QStringLiteral("无法在UDP端口%1上接收线路状态，请关闭占用该端口的程序").arg(statePort));
    // Comes after Listen, which would end a subscription made earlier.
    monitor_->SetActive(true);
}

QSize TLineStateFrm::sizeHint() const
{
    const QSize hint = SizeHintWithGrid(QWidget::sizeHint(), *ListView1, columnsWidth_);
    return {hint.width(), qMax(hint.height(), 360)};
}

TLineStateFrm::~TLineStateFrm()
{
    // The monitor is a child object and would otherwise be deleted only by the QWidget base, after
    // this class's own part is gone. Its callbacks use client_, so unsubscribing has to happen
    // here.
    monitor_->Close();
}

void TLineStateFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The parent is an MDI child window only after this widget has been placed in one, so the
    // hookup waits for the show event.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        FollowActivation(sub);
}

// Line states flow only while this is the active child window; a main window that loses the
// focus to another program keeps them flowing.
void TLineStateFrm::FollowActivation(QMdiSubWindow *sub)
{
    QMdiArea *area = sub->mdiArea();
    // Show events repeat, and the flag keeps it to one connection. Without an area the flag stays
    // unset, so the next show tries again.
    if (followingActivation_ || !area)
        return;
    followingActivation_ = true;
    connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow *active) {
        // sub is only compared here and never dereferenced.
        if (active)
            monitor_->SetActive(active == sub);
    });
}

void TLineStateFrm::closeEvent(QCloseEvent *event)
{
    // A closed window need not be destroyed, so the line states are stopped here too; the second
    // Close in the destructor then finds nothing to do.
    monitor_->Close();
    QWidget::closeEvent(event);
}

void TLineStateFrm::Button1Click()
{
    if (!common_.CanPhone) {
        Inform(NoPhoneRightText());
        return;
    }
    if (!client_.CtiConnected) {
        Inform(QStringLiteral("服务器连接失败"));
        return;
    }
    const QModelIndex current = ListView1->selectionModel()->currentIndex();
    // The current cell can remain after its row has been deselected, so the selection is checked
    // as well.
    if (!current.isValid() || !ListView1->selectionModel()->isRowSelected(current.row(), {})) {
        Inform(QStringLiteral("请选择要监听的线路"));
        return;
    }
    client_.CtiMonitor(monitor_->ChannelOfRow(current.row()));
}

void TLineStateFrm::Inform(const QString &text)
{
    ShowMessage(this, text);
}
