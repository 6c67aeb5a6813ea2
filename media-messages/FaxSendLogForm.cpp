/*
 * Turns the shared message log window into the fax log and adds a side panel with the short
 * content and documents of the current fax. A change of the current row arrives in
 * CurrentMessageChanged, which refills the panel from that row's fields. A resend collects the
 * recipients and the logged content into a ResendSetup and passes it to a modal composer. The
 * panel's width is read from the settings file at construction and written back on destruction.
 */
#include "media-messages/FaxSendLogForm.h"

#include "core/Common.h"
#include "core/DataFolder.h"
#include "core/PathList.h"
#include "core/PlainToolTip.h"
#include "core/Utils.h"
#include "media-messages/FaxPendingDocuments.h"
#include "media-messages/FaxWindows.h"
#include "messaging/HandlerErrors.h"
#include "messaging/SmsWindowSettings.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

// QPointer turns null by itself when the window is deleted, so code that uses it can test whether
// the log is open.
QPointer<TFaxSendLogForm> FaxSendLogForm;

namespace {
const QString FaxSideKey = QStringLiteral("FaxSendLog1");
constexpr int FaxSideWidth = 278;
} // namespace

// Static, because the constructor passes the result to the base class before this class has any
// initialised members.
MessageLogSettings TFaxSendLogForm::FaxLogSettings()
{
    MessageLogSettings settings;
    settings.objectName = QStringLiteral("FaxSendLogForm");
    settings.caption = QStringLiteral("传真");
    settings.sentTitle = QStringLiteral("已发送传真");
    settings.pendingTitle = QStringLiteral("待发送传真");
    settings.tables = {QStringLiteral("FaxSendLog"), QStringLiteral("FaxSendLogNumbers"), QStringLiteral("传真号码"),
                       QStringLiteral("传真")};
    settings.listCaption = QStringLiteral("传真发送列表");
    settings.numbersCaption = QStringLiteral("传真号码列表");
    // Gets the raw path list of the row and returns a file icon unless it is empty. The column's
    // other function returns an empty string, so the paths themselves are not drawn.
    const auto documentIcon = [](const QVariant &value) {
        return value.toString().isEmpty() ? QIcon() : QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    };
    // Here the field name comes first and the heading second: 标题 is shown as 传真标题. MakeSearchField
    // below takes the two the other way round.
    settings.logColumns = {{QStringLiteral("标题"), QStringLiteral("传真标题"), 201},
                           {QStringLiteral("发送时间"), QStringLiteral("发送时间"), 120},
                           {QStringLiteral("发件人"), QStringLiteral("发件人"), 50},
                           {QStringLiteral("收件人"), QStringLiteral("收件人"), 50},
                           {QStringLiteral("传真文档"), QStringLiteral("文档"), 32,
                            [](const QVariant &) { return QVariant(QString()); }, documentIcon}};
    settings.numberColumns = {{QStringLiteral("姓名"), QStringLiteral("姓名"), 99},
                              {QStringLiteral("传真号码"), QStringLiteral("传真号码"), 109},
                              {QStringLiteral("单位"), QStringLiteral("单位"), 129}};
    settings.searchFields = {
        MakeSearchField(QStringLiteral("传真标题"), QStringLiteral("标题"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("简要内容"), QStringLiteral("简要内容"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("发送时间"), QStringLiteral("发送时间"), SearchFieldKind::DateTime,
                        SearchDateTag::ByDay),
        MakeSearchField(QStringLiteral("发件人"), QStringLiteral("发件人"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("收件人"), QStringLiteral("收件人"), SearchFieldKind::Text)};
    settings.numberSearchFields = {
        MakeSearchField(QStringLiteral("姓名"), QStringLiteral("姓名"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("单位"), QStringLiteral("单位"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("传真号码"), QStringLiteral("传真号码"), SearchFieldKind::Text)};
    settings.searchCaption = QStringLiteral("传真查询(&S)");
    settings.bottomKey = QStringLiteral("FaxSendLog2");
    return settings;
}

// An empty settingsFile falls back to save.dat in the data folder. The base is initialised before
// settingsFile_, so it is given the path before the move can empty it.
TFaxSendLogForm::TFaxSendLogForm(ListSession &session, TCommon &common, bool sentView, QWidget *parent,
                                 QString settingsFile)
    : TMessageLogWindow(session, common, FaxLogSettings(), sentView, parent, settingsFile)
    , settingsFile_(settingsFile.isEmpty() ? DataFolder::FilePath(QStringLiteral("save.dat")) : std::move(settingsFile))
{
    // A widget created with a splitter as its parent is inserted into that splitter, so no
    // addWidget call is needed here or for the two widgets of the inner split.
    side_ = new QWidget(BottomSplit());
    auto *layout = new QVBoxLayout(side_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("简要内容"), side_));
    auto *split = new QSplitter(Qt::Vertical, side_);
    ContentMemo = new QPlainTextEdit(split);
    ContentMemo->setReadOnly(true);
    ListView1 = new QTreeWidget(split);
    ListView1->setColumnCount(2);
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->hide();
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TFaxSendLogForm::OpenDocument);
    layout->addWidget(split, 1);
    // Only the first pane is given stretch, so the extra width of a growing window goes there and
    // the side panel keeps its own.
    BottomSplit()->setStretchFactor(0, 1);
    // The 500 is a proportion rather than a fixed width: QSplitter scales the sizes to the space
    // it really has.
    BottomSplit()->setSizes({500, SmsSplitSize::Read(settingsFile_, FaxSideKey, FaxSideWidth)});
    // Comes last because CurrentMessageChanged writes to ContentMemo and ListView1, which must
    // both exist by then.
    FormCreate();
}

TFaxSendLogForm::~TFaxSendLogForm()
{
    // side_ can still be read here, since child widgets are destroyed by the base destructors,
    // after this body.
    SmsSplitSize::Write(settingsFile_, FaxSideKey, side_->width());
}

void TFaxSendLogForm::CurrentMessageChanged()
{
    // ContentMemo is null until the constructor has built the panel; a call before that has
    // nothing to fill, and LoadDocuments needs its list to exist.
    if (!ContentMemo)
        return;
    ContentMemo->setPlainText(CurrentMessage().value(QStringLiteral("简要内容")).toString());
    LoadDocuments();
}

void TFaxSendLogForm::LoadDocuments()
{
    ListView1->clear();
    const QStringList paths = ReadPathList(CurrentMessage().value(QStringLiteral("传真文档")).toString());
    for (const QString &path : paths) {
        // Empty entries are skipped, so a fax without documents leaves no rows and the last line
        // hides the list.
        if (path.isEmpty())
            continue;
        // Column 0 shows the bare file name and column 1 holds the full path, which OpenDocument
        // reads back: C:/fax/a.pdf is listed as a.pdf.
        auto *item = new QTreeWidgetItem(ListView1, {QFileInfo(path).fileName(), path});
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        item->setToolTip(0, PlainToolTip(path));
    }
    ListView1->setVisible(ListView1->topLevelItemCount() > 0);
}

void TFaxSendLogForm::OpenDocument()
{
    const QTreeWidgetItem *item = ListView1->currentItem();
    if (!item)
        return;
    const QString path = item->text(1);
    // The list is filled from the log and not from the disk, so a file may be gone by the time its
    // row is double-clicked.
    if (!QFileInfo::exists(path)) {
        Tell(path + QStringLiteral("\r\n该文件已经不存在，无法打开"));
        return;
    }
    // Documents only: the shared open refuses programs and scripts.
    Common().ShellOpenFile(path);
}

// A pending fax's document copies go with the last row that names them.
void TFaxSendLogForm::MessageDeleted(const QSqlRecord &message)
{
    HandlerError::Run([this](const QString &text) { Tell(text); }, HandlerError::QueryFailed, [&] {
        // The paths come from the record passed in, not from CurrentMessage(), which describes
        // whatever row is current.
        DropUnusedFaxCopies(Common(), message.value(QStringLiteral("传真文档")).toString());
    });
}

// Does nothing but tell the user when there is no current row (id 0). Otherwise it gathers
// everything first and opens the composer only if the log could be read.
void TFaxSendLogForm::Resend()
{
    const qint64 id = CurrentMessageId();
    if (id == 0) {
        Tell(QStringLiteral("传真列表为空，无法发送"));
        return;
    }
    ResendSetup setup;
    setup.numbers = ToCommaText(NumbersOfCurrent());
    // A pending fax hands over its id so that the composer replaces that row; a sent one is a new
    // fax with nothing to replace. Row 42 gives 42 in the pending view and -1 in the sent view.
    setup.pendingId = SentView() ? -1 : id;
    const bool read = HandlerError::Run([this](const QString &text) { Tell(text); }, HandlerError::QueryFailed, [&] {
        // Recovery runs before the read, so the content is taken from the state it leaves behind.
        Common().RecoverEndedSends();
        setup.content = StatusReportResend::FaxContentFromLog(Common(), id);
    });
    if (!read)
        return;
    // Missing documents don't stop the resend: each is named in a message of its own, then the
    // composer opens.
    for (const QString &path : setup.content.missing)
        Tell(QStringLiteral("'") + path + QStringLiteral("'文件不存在，无法加载该文件"));
    RunComposer(setup);
}

void TFaxSendLogForm::RunComposer(const ResendSetup &setup)
{
    FaxComposerWindow composer(this);
    composer.Prepare(setup.numbers, setup.content, setup.pendingId);
    composer.ShowModal();
}
