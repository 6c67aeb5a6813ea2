/*
 * Edits one work record, held as a map of column values, in a dialog with three tabs. ShowRecord
 * fills the boxes and notes their texts in shownTexts_; Button1Click compares against these, then
 * saves the record and the pending attachments in one transaction. The description exists twice,
 * as a document in KSEditX1 and as source in Memo2, and is copied across when the page changes or
 * the source box loses focus. Leaving through reject drops the pending attachments.
 */
#include "records/KlEditForm.h"

#include "core/AttachedFilesView.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/MessageBoxes.h"
#include "email/HtmlDocument.h"
#include "email/InsTabSetFrm.h"
#include "email/KSEditX.h"
#include "core/GroupTreeWidget.h"
#include "records/RecordEditors.h"
#include "records/WebAddress.h"
#include "records/WorkRecordStore.h"

#include <QColorDialog>
#include <QDateEdit>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Must match the order of the addTab calls in BuildDescriptionPage, because the values are
// compared with tab indexes.
enum DescriptionPage { DesignPage, CodePage };

struct KlFormatCommand
{
    // A null hint is what makes the separator; the command is not read then.
    const char *hint;
    int command; // 0: a separator
};

// The description's tool bar; the background colour and the table have handlers of their own.
const KlFormatCommand KlFormatCommands[] = {
    {"字体设置", TKSEditX::Font},         {"左对齐", TKSEditX::AlignLeft},   {"居中", TKSEditX::Centre},
    {"右对齐", TKSEditX::AlignRight},     {nullptr, 0},                      {"数字格式", TKSEditX::NumberedList},
    {"增加缩进", TKSEditX::Indent},       {"减少缩进", TKSEditX::Outdent},   {nullptr, 0},
};
// Kept apart from the other arrays so that the background colour button can stand before these
// commands and the table button after them.
const KlFormatCommand KlInsertCommands[] = {
    {"插入图片", TKSEditX::InsertPicture}, {"设置链接", TKSEditX::SetLink},
};
const KlFormatCommand KlHistoryCommands[] = {{"撤消", TKSEditX::Undo}, {"重做", TKSEditX::Redo}};

// Date-times get the common format; other types, such as a date already held as text, go through
// toString, and a missing column gives an empty text.
QString StoredText(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime ? CommonFormats::DateTimeText(value.toDateTime()) : value.toString();
}

QLineEdit *NewReadOnlyEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TKlEditFrm::TKlEditFrm(TCommon &common, QVariantMap record, bool isNew, QWidget *parent)
    : QDialog(parent)
    , common_(common)
    , record_(std::move(record))
    , isNew_(isNew)
{
    setObjectName(QStringLiteral("KlEditFrm"));
    setWindowTitle(QStringLiteral("工作内容编辑"));
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(BuildBasicPage(), QStringLiteral("基本信息"));
    PageControl1->addTab(BuildExtendedPage(), QStringLiteral("扩展信息"));
    PageControl1->addTab(BuildFilesPage(), QStringLiteral("相关文件"));
    layout->addWidget(PageControl1, 1);
    layout->addWidget(NewOkCancelButtons(this, [this] { Button1Click(); }));
    // Needs all three pages built, since it writes into widgets on each of them.
    ShowRecord();
    PageControl1->setCurrentIndex(0);
}

QWidget *TKlEditFrm::BuildBasicPage()
{
    // Made without a parent; addTab in the constructor takes ownership.
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    Memo1 = new QPlainTextEdit(page);
    Memo1->setMaximumHeight(60);
    LimitPlainText(Memo1, 100);
    KeywordEdit = new QLineEdit(page);
    KeywordEdit->setMaxLength(50);
    form->addRow(QStringLiteral("题目"), Memo1);
    form->addRow(QStringLiteral("关键字"), KeywordEdit);
    form->addRow(QStringLiteral("描述"), BuildDescriptionPage());
    return page;
}

QWidget *TKlEditFrm::BuildDescriptionPage()
{
    PageControl2 = new QTabWidget;
    PageControl2->setTabPosition(QTabWidget::South);
    auto *design = new QWidget;
    auto *designLayout = new QVBoxLayout(design);
    designLayout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(design);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    KSEditX1 = new TKSEditX(design);
    // Taking the array by reference keeps its length, which the range loop needs.
    const auto addCommands = [this, bar](const auto &commands) {
        for (const KlFormatCommand &entry : commands) {
            if (!entry.hint) {
                bar->addSeparator();
                continue;
            }
            // Copied by value because the action runs long after this loop has ended.
            const int command = entry.command;
            bar->addAction(QString::fromUtf8(entry.hint), this, [this, command] { KSEditX1->ExecCommand(command); });
        }
    };
    addCommands(KlFormatCommands);
    bar->addAction(QStringLiteral("修改背景颜色"), this, [this] {
        const QColor colour = QColorDialog::getColor(Qt::white, this);
        // Cancelling the colour dialog gives an invalid colour and changes nothing. Otherwise the
        // leading # is cut off, so #ffcc00 is passed as FFCC00.
        if (colour.isValid())
            HtmlDocument::SetBackgroundColor(*KSEditX1->DOM(), colour.name().mid(1).toUpper());
    });
    addCommands(KlInsertCommands);
    bar->addAction(QStringLiteral("接入表格"), this, [this] { TInsTabSetFrm::InsertInto(*KSEditX1); });
    addCommands(KlHistoryCommands);
    designLayout->addWidget(bar);
    designLayout->addWidget(KSEditX1, 1);
    Memo2 = new QPlainTextEdit;
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lets eventFilter see the box lose focus and carry the source into the editor.
    Memo2->installEventFilter(this);
    PageControl2->addTab(design, QStringLiteral("描述内容"));
    PageControl2->addTab(Memo2, QStringLiteral("查看代码"));
    // Connected only after both pages are in: adding the first tab already changes the current
    // index and would start a copy between the views.
    connect(PageControl2, &QTabWidget::currentChanged, this, &TKlEditFrm::DescriptionPageChanged);
    return PageControl2;
}

QWidget *TKlEditFrm::BuildExtendedPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    CreateTimeEdit = NewReadOnlyEdit(page);
    UpdateTimeEdit = NewReadOnlyEdit(page);
    UpdateUserEdit = NewReadOnlyEdit(page);
    WorkDateEdit = NewNullableDateEdit(page);
    LinkEdit = new QLineEdit(page);
    LinkEdit->setMaxLength(200);
    LinkEdit->setToolTip(QStringLiteral("双击打开网址"));
    // A QLineEdit has no double-click signal, so eventFilter catches the event.
    LinkEdit->installEventFilter(this);
    form->addRow(QStringLiteral("资料创建时间"), CreateTimeEdit);
    form->addRow(QStringLiteral("资料更新时间"), UpdateTimeEdit);
    form->addRow(QStringLiteral("最后更新用户"), UpdateUserEdit);
    form->addRow(QStringLiteral("日期"), WorkDateEdit);
    form->addRow(QStringLiteral("链接"), LinkEdit);
    return page;
}

QWidget *TKlEditFrm::BuildFilesPage()
{
    FilesView = new TAttachedFilesView(common_, WorkRecordFileTable());
    FilesView->SetCaption(QStringLiteral("点击鼠标右键增加附件"));
    // Attachment changes wait until Button1Click applies them or reject drops them.
    FilesView->SetHeld(true);
    return FilesView;
}

void TKlEditFrm::ShowRecord()
{
    Memo1->setPlainText(record_.value(QStringLiteral("Question")).toString());
    KeywordEdit->setText(record_.value(QStringLiteral("Keyword")).toString());
    HtmlDocument::SetBodyInnerHtml(*KSEditX1->DOM(), record_.value(QStringLiteral("Answer")).toString());
    Memo2->setPlainText(record_.value(QStringLiteral("Answer")).toString());
    CreateTimeEdit->setText(StoredText(record_.value(QStringLiteral("CreateTime"))));
    UpdateTimeEdit->setText(StoredText(record_.value(QStringLiteral("UpdateTime"))));
    UpdateUserEdit->setText(record_.value(QStringLiteral("UpdateUser")).toString());
    SetEditorValueText(WorkDateEdit, StoredText(record_.value(QStringLiteral("workDate"))));
    LinkEdit->setText(record_.value(QStringLiteral("link")).toString());
    FilesView->SetOwner(record_.value(QStringLiteral("ID")).toString());
    // Read back from the widgets rather than from record_, because a box may show a stored value
    // differently, for example a keyword cut to 50 characters, and that must not count as an edit.
    // Button1Click reads the entries by position: 0 title, 1 keyword, 2 date, 3 link, 4
    // description.
    shownTexts_ = {Memo1->toPlainText(), KeywordEdit->text(), EditorValueText(WorkDateEdit), LinkEdit->text().trimmed(),
                   HtmlDocument::BodyInnerHtml(*KSEditX1->DOM())};
}

// Copies from the page being left to the one now shown, so the visible view holds the latest
// description.
void TKlEditFrm::DescriptionPageChanged(int page)
{
    if (page == CodePage)
        Memo2->setPlainText(HtmlDocument::BodyInnerHtml(*KSEditX1->DOM()));
    else
        HtmlDocument::SetBodyInnerHtml(*KSEditX1->DOM(), Memo2->toPlainText());
}

void TKlEditFrm::Button1Click()
{
    // The visible view counts, since the other one may lag behind it.
    const QString answer = PageControl2->currentIndex() == DesignPage ? HtmlDocument::BodyInnerHtml(*KSEditX1->DOM())
                                                                      : Memo2->toPlainText();
    Memo2->setPlainText(answer);
    // Blanks alone do not make a title, but an accepted title is stored with its outer blanks.
    if (Memo1->toPlainText().trimmed().isEmpty()) {
        Inform(QStringLiteral("题目不能为空"));
        PageControl1->setCurrentIndex(0);
        Memo1->setFocus();
        return;
    }
    // A stored record gets only what the user changed (and who changed it when): a hand-over or
    // an imported "no date" the boxes cannot show stays as stored.
    QVariantMap record = isNew_ ? record_ : QVariantMap{{QStringLiteral("ID"), record_.value(QStringLiteral("ID"))}};
    // Compares the box's text now with the text first shown and adds the column only on a
    // difference; a new record gets every column. The value is separate from the text because a
    // date is stored as a QDateTime.
    const auto take = [&](const char *column, const QString &text, const QString &shown, const QVariant &value) {
        if (isNew_ || text != shown)
            record.insert(QLatin1String(column), value);
    };
    take("Question", Memo1->toPlainText(), shownTexts_.value(0), Memo1->toPlainText());
    take("Keyword", KeywordEdit->text(), shownTexts_.value(1), KeywordEdit->text());
    const QString date = EditorValueText(WorkDateEdit);
    // A cleared box passes a null date-time under the key, which differs from leaving the column
    // out: that would keep the stored date.
    take("workDate", date, shownTexts_.value(2),
         date.isEmpty() ? QVariant(QMetaType(QMetaType::QDateTime)) : QVariant(CommonFormats::ParseDateTime(date)));
    take("link", LinkEdit->text().trimmed(), shownTexts_.value(3), LinkEdit->text().trimmed());
    // An unedited description can come back in two forms, as the editor gives it and as it was
    // stored. If the editor returns stored upper-case tags in lower case, for instance, neither
    // form is taken for an edit.
    if (isNew_ || (answer != shownTexts_.value(4) && answer != record_.value(QStringLiteral("Answer")).toString()))
        record.insert(QStringLiteral("Answer"), answer);
    // Set on every save, even when no box was changed.
    record.insert(QStringLiteral("UpdateTime"), QDateTime::currentDateTime());
    record.insert(QStringLiteral("UpdateUser"), common_.CurrentUserId);
    try {
        // The record and its attachments belong together: Commit is reached only when both calls
        // have returned without an error.
        SqlTransaction transaction(common_);
        WorkRecordStore::Save(common_, record, isNew_);
        FilesView->ApplyPending();
        transaction.Commit();
    } catch (const SqlError &error) {
        // The dialog stays open with record_ and isNew_ untouched, so the next OK again treats a
        // new record as new.
        Inform(QStringLiteral("保存失败，原因：") + error.Text());
        return;
    }
    // Merged instead of assigned, because for a stored record the map holds only the changed
    // columns.
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        record_.insert(it.key(), it.value());
    isNew_ = false;
    accept();
}

void TKlEditFrm::LinkDblClick()
{
    const QString link = LinkEdit->text().trimmed();
    if (link.isEmpty())
        return;
    // A stored document opens as an attached file does: the safe open refuses programs.
    const QUrl asUrl(link);
    // A file URL becomes a plain path; other text is tried as a path just as typed. Files are
    // checked first, and only text that names no existing file is read as a web address.
    const QString localPath = asUrl.isLocalFile() ? asUrl.toLocalFile() : link;
    if (QFileInfo(localPath).isFile()) {
        OpenAddress(localPath);
        return;
    }
    const QUrl url = WebAddress(link);
    if (!url.isValid()) {
        Inform(QStringLiteral("链接既不是网址也不是存在的文件，不能打开：") + link);
        return;
    }
    OpenAddress(url.toString());
}

void TKlEditFrm::OpenAddress(const QString &address)
{
    common_.ShellOpenFile(address);
}

bool TKlEditFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LinkEdit && event->type() == QEvent::MouseButtonDblClick) {
        LinkDblClick();
        // Ends the event here, so the double click does not also select a word in the box.
        return true;
    }
    // Brings source edits into the editor when the focus moves elsewhere without a page change.
    // The event is still passed on, so the box handles its own loss of focus.
    if (watched == Memo2 && event->type() == QEvent::FocusOut)
        HtmlDocument::SetBodyInnerHtml(*KSEditX1->DOM(), Memo2->toPlainText());
    return QDialog::eventFilter(watched, event);
}

// QDialog also comes here for Esc and the window's close button, so held attachment changes are
// dropped on those ways out too.
void TKlEditFrm::reject()
{
    FilesView->DropPending();
    QDialog::reject();
}

void TKlEditFrm::Inform(const QString &text)
{
    ShowMessage(this, text);
}
