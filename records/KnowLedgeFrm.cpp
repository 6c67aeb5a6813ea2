/*
 * Shows the work records in a grid and runs the commands on them. The constructor hands the base
 * class its settings, lays a column model over the base's model and adds the commands to the
 * toolbar and the pop-up menu. The commands on one record start from CurrentRecord, which maps the
 * grid's row back to the base's model; edits and imports end with LoadRecords, so the grid shows
 * what the database holds. The HTML page and the CSV export are encoded as GBK and written through
 * WriteKlFile. Questions and file choices go through virtual methods, so a subclass can answer
 * them without a dialog.
 */
#include "records/KnowLedgeFrm.h"

#include "core/AtomicFileWrite.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/DataFolder.h"
#include "core/Gbk.h"
#include "core/ListQuery.h"
#include "core/MenuToolButton.h"
#include "core/MessageBoxes.h"
#include "core/ProgressForm.h"
#include "core/SaveFileName.h"
#include "core/Utils.h"
#include "core/WindowOpeners.h"
#include "messaging/GridColumns.h"
#include "records/CsvImportRun.h"
#include "records/KlEditForm.h"
#include "records/RecordEditors.h"
#include "records/WorkRecordCsv.h"
#include "records/WorkRecordHtml.h"
#include "records/WorkRecordMail.h"
#include "records/WorkRecordStore.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

QPointer<TKnowLedgeFrm> KnowLedgeFrm;

namespace {

const QString KlTemplateName = QStringLiteral("kl-template.html");
const QString KlFileOpenFailed = QStringLiteral("文件打开失败");
const QString KlFileCreateFailed = QStringLiteral("文件创建失败");

// The file holds the bytes once this returns true: it is in place before anyone is told.
bool WriteKlFile(const QString &path, const QByteArray &bytes)
{
    // The helper answers with an error text, so an empty one means success. The text is dropped
    // here; callers show their own message.
    return WriteFileAtomically(path, bytes).isEmpty();
}

// A stored date or time as the grid shows it; the embedded database returns text.
QVariant KlDateCell(const QVariant &value, bool withTime)
{
    // The value may be a real date-time or text, depending on the database driver; both end up in
    // the same format.
    const QDateTime dateTime = value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                                                                       : CommonFormats::ParseDateTime(value.toString());
    // A null or unreadable value is shown as it is stored, so odd data stays visible instead of
    // turning into a blank cell.
    if (!dateTime.isValid())
        return value;
    return withTime ? CommonFormats::DateTimeText(dateTime) : CommonFormats::DateText(dateTime.date());
}

// This list also feeds the search fields in KlListSettings, so a column added here becomes
// searchable too. The optional last entry turns the stored value into the shown one.
QList<GridColumn> KlGridColumns()
{
    const auto date = [](const QVariant &value) { return KlDateCell(value, false); };
    const auto dateTime = [](const QVariant &value) { return KlDateCell(value, true); };
    return {{QStringLiteral("Question"), QStringLiteral("题目"), 200},
            {QStringLiteral("Keyword"), QStringLiteral("关键字"), 150},
            {QStringLiteral("workDate"), QStringLiteral("日期"), 0, date},
            {QStringLiteral("link"), QStringLiteral("链接"), 300},
            {QStringLiteral("UpdateTime"), QStringLiteral("更新时间"), 110, dateTime},
            {QStringLiteral("UpdateUser"), QStringLiteral("更新用户"), 80},
            {QStringLiteral("UserId"), QStringLiteral("所属用户"), 100}};
}

QString KlExportSelect()
{
    // The order of these eight columns matters: ExportCsv reads them by position, 0 to 7, and
    // hands them on as a plain list under a fixed title line. A column added or moved here needs
    // the same change in that loop and in the WorkRecordCsv lines.
    return QStringLiteral("select Question,Keyword,Answer,Link,workDate,CreateTime,UpdateTime,UpdateUser from knowledge");
}

ListWindowSettings KlListSettings(TCommon &common, TKnowLedgeFrm *window)
{
    ListWindowSettings settings;
    settings.baseSelect = QStringLiteral("select * from KnowLedge");
    settings.defaultOrder = QStringLiteral("order by [CreateTime] DESC");
    settings.keyColumn = QStringLiteral("ID");
    settings.ownerIdColumn = QStringLiteral("userId");
    settings.visibleUsers = common.KnowledgeUsers;
    // A record goes with its files.
    settings.deleteTables = {{WorkRecordFileTable().table, WorkRecordFileTable().ownerColumn},
                             {QStringLiteral("KnowLedge"), QStringLiteral("ID")}};
    settings.deleteNeedsLogRight = false;
    settings.changesOwnRowsOnly = true;
    settings.handOverTable = QStringLiteral("Knowledge");
    settings.dateColumn = QStringLiteral("CreateTime");
    settings.quickFilterCaptions = {QStringLiteral("今日工作记录"), QStringLiteral("本周工作记录"),
                                    QStringLiteral("本月工作记录")};
    for (const GridColumn &column : KlGridColumns()) {
        // Both date columns are searched as dates, but only UpdateTime, the one shown with its
        // time of day, carries the ByDay tag; workDate keeps 0.
        const bool updated = column.field == QLatin1String("UpdateTime");
        const bool date = updated || column.field == QLatin1String("workDate");
        settings.searchFields << MakeSearchField(column.caption, column.field,
                                                 date ? SearchFieldKind::DateTime : SearchFieldKind::Text,
                                                 updated ? SearchDateTag::ByDay : 0);
    }
    // The window is still being constructed when these settings are made, so the lambda only keeps
    // the pointer and uses it when an export is run. The model it is offered is ignored, because
    // ExportCsv queries the database again.
    settings.exporter = [window](const QAbstractItemModel &, const QString &path) { return window->ExportCsv(path); };
    settings.exportTitle = QStringLiteral("知识列表导出");
    settings.exportFilter = QStringLiteral("CSV Files(*.CSV)");
    settings.exportSuffix = QStringLiteral(".CSV");
    return settings;
}

// The progress window of the import and the export; the run deletes it when done.
QPointer<TProgressForm> OpenKlProgress(QWidget *owner, const QString &caption, const QString &text)
{
    // Held by a QPointer because events are processed while the run goes on: if the window is
    // destroyed meanwhile, the pointer turns null, and each later use has to test it first.
    QPointer<TProgressForm> progress = new TProgressForm(owner, true, true);
    progress->setWindowTitle(caption);
    progress->Label1->setText(text);
    progress->show();
    QCoreApplication::processEvents();
    return progress;
}

// Shows the step; true when the user cancelled.
bool ShowKlProgress(const QPointer<TProgressForm> &progress, const QString &text, int position, int maximum)
{
    // A progress window that is gone does not count as a cancel, so the run goes on without it.
    if (!progress)
        return false;
    progress->ProgressBar1->setMaximum(maximum);
    progress->ProgressBar1->setValue(position);
    // Position 3 of 10 with the text "数据导入中..." shows "数据导入中...3/10".
    progress->Label1->setText(QStringLiteral("%1%2/%3").arg(text).arg(position).arg(maximum));
    QCoreApplication::processEvents();
    // The pointer is tested again because processing the events may have destroyed the window
    // since the test above. The same call is what lets a click on cancel arrive at all.
    return progress && progress->Cancelled;
}

} // namespace

TKnowLedgeFrm::TKnowLedgeFrm(TCommon &common, QWidget *parent)
    : TListWindowBase(common.ListSessionFor(), KlListSettings(common, this), parent)
    , common_(common)
{
    setObjectName(QStringLiteral("KnowLedgeFrm"));
    setWindowTitle(QStringLiteral("工作管理"));
    // Closing deletes the window, and a QPointer to it then becomes null by itself.
    setAttribute(Qt::WA_DeleteOnClose);
    // The base class has already built its layout, and it must be a QVBoxLayout, since the cast
    // gives null for another kind and the result is used untested.
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    auto *band = new QHBoxLayout;
    band->addWidget(NewTitleLabel(QStringLiteral("工作管理"), this));
    band->addSpacing(20);
    Label3 = new QLabel(QStringLiteral("分组：全部知识"), this);
    Label3->setTextFormat(Qt::PlainText);
    band->addWidget(Label3);
    band->addStretch();
    layout->insertLayout(0, band);
    // The label goes in front of the item directly above the grid. With the grid at index 3 it is
    // inserted at 2, which moves that item to 3 and the grid to 4. The index is looked up after
    // the title band went in, so that shift is already counted.
    layout->insertWidget(layout->indexOf(Grid()) - 1, new QLabel(QStringLiteral("列表："), this));

    // The grid shows this model, not the base's. A row taken from the grid has to pass through
    // SourceRow before it is used with Model().
    Columns = new GridColumnsModel(KlGridColumns(), this);
    Columns->setSourceModel(Model());
    ShowGridColumns(*Grid(), *Columns);
    connect(Grid(), &QTableView::doubleClicked, this, &TKnowLedgeFrm::EditClick);
    BuildCommands();
    FormCreate();
}

void TKnowLedgeFrm::BuildCommands()
{
    QToolBar *bar = ToolBar();
    // Both new actions are inserted before the action that was first, so they end up in the order
    // 增加, 修改 at the front. On an empty bar the pointer would be null, and insertAction then
    // appends.
    QAction *first = bar->actions().value(0);
    auto *add = new QAction(QStringLiteral("增加(&A)"), this);
    auto *edit = new QAction(QStringLiteral("修改(&M)"), this);
    bar->insertAction(first, add);
    bar->insertAction(first, edit);
    connect(add, &QAction::triggered, this, &TKnowLedgeFrm::AddClick);
    connect(edit, &QAction::triggered, this, &TKnowLedgeFrm::EditClick);

    FileMenu = new QMenu(QStringLiteral("生成文件"), this);
    FileMenu->addAction(QStringLiteral("生成HTML文件"), this, &TKnowLedgeFrm::HtmlClick);
    FileMenu->addAction(QStringLiteral("发送邮件"), this, &TKnowLedgeFrm::SendMailClick);
    QAction *files = FileMenu->menuAction();
    // The export action serves as the place marker here, so this has to run before that action is
    // taken off the bar below.
    bar->insertAction(ExportAction(), files);
    MenuToolButton::OpenAtClick(*bar, files);
    // The export and the hand-over are the grid's pop-up commands here.
    bar->removeAction(ExportAction());
    // actions() returns its own list, so removing from the bar does not disturb the loop. The
    // hand-over command is recognised by its caption: if the base's caption changes, this text
    // must change with it or the button stays on the bar.
    for (QAction *action : bar->actions()) {
        if (action->text() == QStringLiteral("流转"))
            bar->removeAction(action);
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("全选(&A)"), Grid(), &QTableView::selectAll);
    PopupMenu1->addAction(QStringLiteral("提交工作流转"), this, &TListWindowBase::HandOverClick);
    PopupMenu1->addAction(ExportAction());
    QMenu *import = PopupMenu1->addMenu(QStringLiteral("导入记录"));
    import->addAction(QStringLiteral("生成导入模板"), this, &TKnowLedgeFrm::TemplateClick);
    import->addAction(QStringLiteral("从CSV导入数据"), this, &TKnowLedgeFrm::ImportClick);
    Grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the click in the coordinates of its viewport, so the viewport maps it
    // to the screen. Mapping through the grid would shift the menu by the size of the headers.
    connect(Grid(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Grid()->viewport()->mapToGlobal(at)); });
}

void TKnowLedgeFrm::ApplyGroup(int groupId, const QString &subtreeIds, const QString &title)
{
    // The ids are put into the condition as they come, so they must be a comma-separated list of
    // numbers: "3,7" gives "[GroupId] in(3,7)". An empty text removes the group condition.
    Filters().group = subtreeIds.isEmpty() ? QString() : QStringLiteral("[GroupId] in(") + subtreeIds + u')';
    Filters().search.clear();
    Label3->setText(QStringLiteral("分组:") + title);
    // AddClick and ImportClick put their new records into this group. It is the chosen group
    // alone, while the filter above covers the whole subtree.
    CurrentGroupId = groupId;
    LoadRecords();
}

QVariantMap TKnowLedgeFrm::CurrentRecord() const
{
    // The current index belongs to the column model, so its row is mapped to the base's model
    // first. A negative row means that there is no current record, and callers test the empty map
    // for that.
    const int row = Columns->SourceRow(Grid()->currentIndex());
    return row < 0 ? QVariantMap() : RecordValues(Model()->record(row));
}

void TKnowLedgeFrm::AddClick()
{
    // The ID is made here and not left to the database, so that Edit can find the row again after
    // the reload. The work date is set to midnight of today, while the creation time keeps the
    // time of day.
    Edit({{QStringLiteral("ID"), NewGuidText()},
          {QStringLiteral("GroupId"), CurrentGroupId},
          {QStringLiteral("CreateTime"), QDateTime::currentDateTime()},
          {QStringLiteral("workDate"), QDateTime(QDate::currentDate(), QTime(0, 0))},
          {QStringLiteral("UserId"), common_.CurrentUserId}},
         true);
}

void TKnowLedgeFrm::EditClick()
{
    const QVariantMap record = CurrentRecord();
    if (!record.isEmpty())
        Edit(record, false);
}

// Runs the editor on a copy of the record. When it is accepted, the list is loaded again and the
// edited record is made the current row; otherwise the list stays untouched.
void TKnowLedgeFrm::Edit(QVariantMap record, bool isNew)
{
    // The stored dates come back as text; the editor shows them as they are stored.
    for (const char *column : {"CreateTime", "UpdateTime", "workDate"}) {
        // Only text that can be read as a date is replaced. Null values, real date-times and
        // unreadable text are passed on unchanged.
        const QVariant value = record.value(QLatin1String(column));
        if (value.typeId() == QMetaType::QString && CommonFormats::ParseDateTime(value.toString()).isValid())
            record.insert(QLatin1String(column), CommonFormats::ParseDateTime(value.toString()));
    }
    // Taken now because the record is moved into the editor on the next line and must not be read
    // afterwards.
    const QString id = record.value(QStringLiteral("ID")).toString();
    TKlEditFrm editor(common_, std::move(record), isNew, this);
    if (!RunEditor(editor))
        return;
    LoadRecords();
    // The record may stand in another row after the reload, so it is looked up by its ID. If the
    // filters now leave it out, the loop ends without choosing a row.
    for (int row = 0; row < Columns->rowCount(); ++row) {
        if (Model()->record(Columns->SourceRow(Columns->index(row, 0))).value(QStringLiteral("ID")).toString() == id) {
            Grid()->setCurrentIndex(Columns->index(row, 0));
            break;
        }
    }
}

QString TKnowLedgeFrm::CurrentHtmlPage(const QString &templateText, OutgoingPictures::Others others) const
{
    const QVariantMap record = CurrentRecord();
    return record.isEmpty() ? QString() : WorkRecordHtmlPage(templateText, record, others);
}

OutgoingPictures::Others TKnowLedgeFrm::AskAboutPictures(const QVariantMap &record,
                                                         QString (*question)(const QStringList &paths))
{
    // The paths come from the stored Answer text. The wording of the question is passed in as a
    // function, so the HTML page and the mail can each ask in their own words.
    const QStringList paths = OutgoingPictures::NotInsertedByUser(record.value(QStringLiteral("Answer")).toString());
    // The || binds before the ?:, so a record without such pictures gives Carry with no question
    // asked, and so does the answer Yes. Only No gives Leave.
    return paths.isEmpty() || AskYesNo(question(paths)) ? OutgoingPictures::Others::Carry
                                                        : OutgoingPictures::Others::Leave;
}

void TKnowLedgeFrm::HtmlClick()
{
    // An empty list and a list without a current row get different messages, so this test has to
    // come first: CurrentRecord is empty in both cases.
    if (Columns->rowCount() == 0) {
        Inform(QStringLiteral("列表为空，无法生成"));
        return;
    }
    if (CurrentRecord().isEmpty()) {
        Inform(ListMessage::SelectRecordFirst);
        return;
    }
    const QString templatePath = DataFolder::ResourcePath(KlTemplateName);
    QFile templateFile(templatePath);
    // An empty path means that the template was not found; it gets the same message as a template
    // that cannot be opened.
    if (templatePath.isEmpty() || !templateFile.open(QIODevice::ReadOnly)) {
        Inform(KlTemplateName + KlFileOpenFailed);
        return;
    }
    // Line ends are made uniform here. "a\r\nb\n" splits into "a\r", "b" and an empty last part;
    // that part is dropped, and the text becomes "a\r\nb\r\n".
    QStringList lines = Gbk::DecodeWhole(templateFile.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString text;
    for (const QString &line : std::as_const(lines))
        text += (line.endsWith(u'\r') ? line.chopped(1) : line) + QStringLiteral("\r\n");
    // The question about the pictures is asked before the file name, so cancelling the save dialog
    // afterwards simply discards the finished page.
    const QString page = CurrentHtmlPage(text, AskAboutPictures(CurrentRecord(), OutgoingPictures::PageQuestion));
    const QString chosen = ChooseSaveFile(QStringLiteral("工作管理导出"), QStringLiteral("HTML Files(*.html)"), QString());
    if (chosen.isEmpty())
        return;
    // The save dialog only knew the name as it was chosen. With the suffix added, the path can be
    // a different, existing file, so MayReplace gets both names and can still stop the save.
    const QString path = SaveFileName::WithSuffix(chosen, QStringLiteral(".html"));
    if (!MayReplace(chosen, path))
        return;
    if (!WriteKlFile(path, Gbk::EncodeWhole(page))) {
        Inform(KlFileCreateFailed);
        return;
    }
    Inform(ListMessage::ExportDone);
}

// The checks run from cheap to costly: a current record, an enabled mailbox, a composer that can
// open, then the question about pictures and the writing of the stored files.
void TKnowLedgeFrm::SendMailClick()
{
    const QVariantMap record = CurrentRecord();
    if (record.isEmpty()) {
        Inform(ListMessage::SelectRecordFirst);
        return;
    }
    try {
        if (!WorkRecordMail::HasEnabledMailbox(common_, common_.CurrentUserId)) {
            Inform(WorkRecordMail::NoMailboxText);
            // Without an enabled mailbox the mail settings are opened, and this command ends; the
            // user starts it again afterwards.
            OpenMailSettings();
            return;
        }
    } catch (const SqlError &error) {
        Inform(ListMessage::LoadFailed + error.Text());
        return;
    }
    // Tested before the files are written out, so that none are left behind for a composer that
    // cannot open.
    if (!WindowOpeners::IsRegistered(WindowOpeners::Names::ComposeMail)) {
        Inform(WindowOpeners::NotInstalledText());
        return;
    }
    const OutgoingPictures::Others others = AskAboutPictures(record, OutgoingPictures::MailQuestion);
    QStringList attachments;
    QString writeError;
    try {
        // Two kinds of failure are kept apart: a database error throws and ends the command, while
        // a file that cannot be written only fills writeError.
        attachments = WorkRecordMail::WriteStoredFiles(common_, record.value(QStringLiteral("ID")).toString(), &writeError);
    } catch (const SqlError &error) {
        Inform(ListMessage::LoadFailed + error.Text());
        return;
    }
    // A file that could not be written out is told of; the mail goes on with the others.
    if (!writeError.isEmpty())
        Inform(writeError);
    WindowOpeners::Open(this, WindowOpeners::Names::ComposeMail,
                        WorkRecordMail::ComposerArguments(record.value(QStringLiteral("Question")).toString(),
                                                          record.value(QStringLiteral("Answer")).toString(), attachments,
                                                          others));
}

void TKnowLedgeFrm::TemplateClick()
{
    const QString chosen = ChooseSaveFile(QStringLiteral("生成导入模板文件"), QStringLiteral("CSV Files(*.csv)"),
                                          WorkRecordCsv::TemplateFileName);
    if (chosen.isEmpty())
        return;
    const QString path = SaveFileName::WithSuffix(chosen, QStringLiteral(".csv"));
    if (!MayReplace(chosen, path))
        return;
    // The template comes as finished bytes, so it is written without the GBK step that the HTML
    // page and the export need.
    if (!WriteKlFile(path, WorkRecordCsv::TemplateBytes())) {
        Inform(KlFileCreateFailed);
        return;
    }
    Inform(QStringLiteral("模板文件生成成功"));
}

void TKnowLedgeFrm::ImportClick()
{
    const QString path = ChooseOpenFile(QString(), QStringLiteral("CSV Files(*.CSV *.csv)"));
    if (!path.isEmpty())
        ImportCsv(path, CurrentGroupId);
}

QString TKnowLedgeFrm::ImportCsv(const QString &path, int groupId)
{
    QPointer<TProgressForm> progress =
        OpenKlProgress(this, QStringLiteral("导入进度"), QStringLiteral("正在进行导入准备工作"));
    // The progress window processes events during the run, so the grid is disabled to keep clicks
    // on it from starting an edit halfway. Each way out of this method has to enable it again.
    Grid()->setEnabled(false);
    // The common ending: the progress window goes first, so that it does not stand beside the
    // message, then the grid is enabled and the outcome is shown and returned. It holds the local
    // pointer by reference and must not outlive this call.
    const auto finish = [this, &progress](const QString &outcome) {
        if (progress)
            delete progress;
        Grid()->setEnabled(true);
        Inform(outcome);
        return outcome;
    };
    QFile file(path);
    // This way out does not use finish, because an unreadable file is reported through
    // InformFileError instead of Inform.
    if (!file.open(QIODevice::ReadOnly)) {
        if (progress)
            delete progress;
        Grid()->setEnabled(true);
        InformFileError(path + KlFileOpenFailed);
        return path + KlFileOpenFailed;
    }
    const QString text = Gbk::DecodeWhole(file.readAll());
    file.close();
    if (progress)
        progress->Label1->setText(QStringLiteral("开始导入..."));
    QCoreApplication::processEvents();

    const QString userId = common_.CurrentUserId;
    const CsvRecordReader read = [groupId, userId](const QStringList &header, const QStringList &values,
                                                   QVariantMap &out) {
        // This assignment replaces the whole map, so the generated columns have to be inserted
        // after it. They also win over columns of the same name from the file: an imported record
        // belongs to the current user and the given group.
        out = WorkRecordCsv::RecordValues(header, values);
        // Each record gets a fresh ID, so importing the same file twice does not touch the records
        // of the first run.
        out.insert(QStringLiteral("ID"), NewGuidText());
        out.insert(QStringLiteral("CreateTime"), QDateTime::currentDateTime());
        out.insert(QStringLiteral("UpdateUser"), userId);
        out.insert(QStringLiteral("GroupId"), groupId);
        out.insert(QStringLiteral("UserId"), userId);
        return QString();
    };
    CsvImportCallbacks callbacks;
    callbacks.askContinue = [this] { return AskYesNo(CsvImportText::Mismatch); };
    callbacks.progress = [&progress](int position, int maximum) {
        return ShowKlProgress(progress, QStringLiteral("数据导入中..."), position, maximum);
    };
    callbacks.store = [this](const QVariantMap &values) { WorkRecordStore::Save(common_, values, true); };
    const QString outcome = RunCsvImport(text, read, callbacks);
    // Done whatever the outcome was, and before the message, so the list behind it is already up
    // to date.
    LoadRecords();
    return finish(outcome);
}

QString TKnowLedgeFrm::ExportCsv(const QString &path)
{
    if (path.isEmpty())
        return QString();
    QPointer<TProgressForm> progress =
        OpenKlProgress(this, QStringLiteral("导出进度"), QStringLiteral("正在进行导出准备工作"));
    QString outcome;
    QStringList lines{WorkRecordCsv::ExportTitleLine()};
    try {
        // The conditions are those of the list, so records that are filtered out of the grid stay
        // out of the file as well.
        QSqlQuery query = common_.ExecSql(KlExportSelect() + BuildWhereClause(Filters().Conditions()));
        // All rows are read before the first line is made. That gives the total for the progress
        // bar, and the query is finished before events are processed.
        QList<QVariantList> rows;
        while (query.next()) {
            QVariantList values;
            for (int column = 0; column < 8; ++column)
                values << query.value(column);
            rows << values;
        }
        for (int i = 0; i < rows.size(); ++i) {
            // The test comes before the line is added: a cancel noticed at row 3 of 10 leaves the
            // title and two records in the file.
            if (ShowKlProgress(progress, QStringLiteral("数据导出中..."), i + 1, int(rows.size()))) {
                outcome = QStringLiteral("导出被中断");
                break;
            }
            lines << WorkRecordCsv::ExportRowLine(rows.at(i));
        }
    } catch (const SqlError &error) {
        if (progress)
            delete progress;
        // After a database error nothing is written, so an existing file at the path keeps its
        // content.
        return QStringLiteral("数据导出出错\r\n原因：") + error.Text();
    }
    if (progress)
        delete progress;
    // The lines made before a cancel are still saved.
    if (!WriteKlFile(path, Gbk::EncodeWhole(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))))
        return QStringLiteral("数据导出出错\r\n原因：") + KlFileCreateFailed;
    // Empty after a full export. After a cancel it holds the notice, although the file with the
    // lines made so far has been written.
    return outcome;
}

bool TKnowLedgeFrm::RunEditor(TKlEditFrm &editor)
{
    return editor.exec() == QDialog::Accepted;
}

bool TKnowLedgeFrm::AskYesNo(const QString &question)
{
    // The leading :: reaches the free function; without it the name would find this method itself.
    return ::AskYesNo(this, QMessageBox::Question, ApplicationTitle(), question, QMessageBox::No);
}

QString TKnowLedgeFrm::ChooseOpenFile(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(this, title, QString(), filter);
}

QString TKnowLedgeFrm::ChooseSaveFile(const QString &title, const QString &filter, const QString &name)
{
    return QFileDialog::getSaveFileName(this, title, name, filter);
}

void TKnowLedgeFrm::InformFileError(const QString &text)
{
    ShowFileError(this, text);
}

void TKnowLedgeFrm::OpenMailSettings()
{
    common_.ShowMailSettings();
}
