/*
 * Puts the product window's commands on the base's tool bar and a context menu, and carries out
 * those that act on the list. Moving and importing both end by reloading, so the list shows what
 * the database now holds. Export takes its cells from the grid's columns, while the template and
 * the import use the custom captions of the chosen group. The import passes the file's text to
 * ProductCsvImport, which calls back to ask, to report progress and to store products.
 */
#include "records/ProduceFrm.h"

// The product window's commands on the list: the tool bar and the list's menu, moving products to
// another group, selecting all, and the CSV export, template and import.

#include "core/AtomicFileWrite.h"
#include "core/Common.h"
#include "core/Gbk.h"
#include "core/MessageBoxes.h"
#include "core/ProgressForm.h"
#include "core/SaveFileName.h"
#include "messaging/GridColumns.h"
#include "records/ProductCsv.h"
#include "records/ProductStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTableView>
#include <QToolBar>

namespace {

const QString MoveFailedText = QStringLiteral("保存失败，原因：");

} // namespace

void TProduceFrm::BuildCommands()
{
    QToolBar *bar = ToolBar();
    QAction *first = bar->actions().value(0);
    AddAction = new QAction(QStringLiteral("增加(&A)"), this);
    EditAction = new QAction(QStringLiteral("修改(&M)"), this);
    bar->insertAction(first, AddAction);
    bar->insertAction(first, EditAction);
    connect(AddAction, &QAction::triggered, this, &TProduceFrm::Button1Click);
    connect(EditAction, &QAction::triggered, this, &TProduceFrm::dxBarButton7Click);
    // Save and cancel stand after delete.
    QAction *afterDelete = bar->actions().value(bar->actions().indexOf(DeleteAction()) + 1);
    SaveAction = new QAction(QStringLiteral("保存(&S)"), this);
    CancelAction = new QAction(QStringLiteral("取消(&C)"), this);
    // insertAction puts an action before the given one: with delete followed by refresh, the two
    // land between them, save first. When delete is the last, value() gave null and insertAction
    // appends.
    bar->insertAction(afterDelete, SaveAction);
    bar->insertAction(afterDelete, CancelAction);
    connect(SaveAction, &QAction::triggered, this, &TProduceFrm::dxBarButton6Click);
    connect(CancelAction, &QAction::triggered, this, &TProduceFrm::dxBarButton5Click);

    PopupMenu1 = new QMenu(this);
    ColumnMenu = PopupMenu1->addMenu(QStringLiteral("字段显示设置"));
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TProduceFrm::RebuildColumnMenu);
    PopupMenu1->addAction(QStringLiteral("转移分组"), this, &TProduceFrm::N5Click);
    PopupMenu1->addAction(QStringLiteral("全选(&A)"), this, &TProduceFrm::A1Click);
    PopupMenu1->addAction(ExportAction());
    QMenu *import = PopupMenu1->addMenu(QStringLiteral("导入记录"));
    import->addAction(QStringLiteral("生成导入模板"), this, &TProduceFrm::N4Click);
    import->addAction(QStringLiteral("从CSV文件导入"), this, &TProduceFrm::CSV1Click);
    // For a scroll area such as the grid the position is in viewport coordinates, so it is mapped
    // through the viewport.
    connect(Grid(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Grid()->viewport()->mapToGlobal(at)); });
}

void TProduceFrm::N5Click()
{
    if (!Grid()->currentIndex().isValid())
        return;
    const int groupId = ChooseGroup();
    if (groupId == 0)
        return;
    // The move covers the selected rows, not just the current one. After a failure the list is
    // reloaded as well, so it shows what is stored.
    const QString error = Session().ExecSql(MoveProductsSql(SelectedKeys(), groupId));
    if (!error.isEmpty())
        Inform(MoveFailedText + error);
    Grid()->clearSelection();
    LoadRecords();
}

void TProduceFrm::A1Click()
{
    Grid()->selectAll();
}

// Rows come through Columns, so each cell has the text the grid shows. With columns A, B, C, where
// C was dragged to the front and B is hidden, shown holds C, A, and both titles and cells follow
// it.
QString TProduceFrm::ExportCsv(const QString &path)
{
    QHeaderView *header = Grid()->horizontalHeader();
    QList<int> shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            shown << logical;
    }
    QStringList titles;
    for (int logical : shown)
        titles << Columns->headerData(logical, Qt::Horizontal).toString();
    QList<QStringList> rows;
    for (int row = 0; row < Columns->rowCount(); ++row) {
        QStringList cells;
        for (int logical : shown)
            cells << Columns->index(row, logical).data().toString();
        rows << cells;
    }
    const QString failure = WriteFileAtomically(path, ProductExportBytes(titles, rows));
    return failure.isEmpty() ? QString() : QStringLiteral("文件创建失败\r\n原因：") + failure;
}

void TProduceFrm::WriteTemplate(const QString &path)
{
    // The template line uses the current group's captions, the same ones ImportCsv passes to the
    // import through Fields().
    const QString failure = WriteFileAtomically(path, Gbk::EncodeWhole(ProductTemplateLine(customCaptions_)));
    if (!failure.isEmpty()) {
        Inform(QStringLiteral("文件创建失败\r\n原因：") + failure);
        return;
    }
    Inform(QStringLiteral("模板文件生成成功"));
}

void TProduceFrm::N4Click()
{
    const QString chosen = ChooseSaveFile(QStringLiteral("生成导入模板文件"), QStringLiteral("CSV Files(*.csv)"),
                                          ProductCsvText::TemplateFileName);
    if (chosen.isEmpty())
        return;
    // The suffix can turn the chosen name into another one, which the dialog did not ask about, so
    // MayReplace gets both before anything is written.
    const QString path = SaveFileName::WithSuffix(chosen, QStringLiteral(".csv"));
    if (!MayReplace(chosen, path))
        return;
    WriteTemplate(path);
}

void TProduceFrm::CSV1Click()
{
    const QString path = ChooseOpenFile(QString(), QStringLiteral("CSV Files(*.CSV *.csv)"));
    if (path.isEmpty())
        return;
    // The group is settled before the import starts, so a failed read of the groups stores
    // nothing.
    int groupId = 0;
    try {
        groupId = GroupOfNewProducts();
    } catch (const SqlError &error) {
        Inform(ListMessage::LoadFailed + error.Text());
        return;
    }
    ImportCsv(path, groupId);
}

QString TProduceFrm::ImportCsv(const QString &path, int groupId)
{
    // The window deletes itself when closed.
    QPointer<TProgressForm> progress = new TProgressForm(this, true, true);
    progress->setWindowTitle(QStringLiteral("导入进度"));
    progress->Label1->setText(QStringLiteral("正在进行导入准备工作"));
    progress->show();
    QCoreApplication::processEvents();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (progress)
            delete progress;
        const QString text = path + QStringLiteral("文件打开失败");
        InformFileError(text);
        return text;
    }
    const QString text = Gbk::DecodeWhole(file.readAll());
    file.close();
    if (progress)
        progress->Label1->setText(QStringLiteral("开始导入..."));
    QCoreApplication::processEvents();

    ProductCsvImport import(Fields(), groupId, common_.CurrentUserId, common_.IsAdmin);
    ProductCsvImport::Callbacks callbacks;
    callbacks.askContinue = [this] { return AskYesNo(CsvImportText::Mismatch); };
    // Returning true stops the import. processEvents lets the user close the form, which then
    // deletes itself, so the pointer is tested again after it; a closed form counts as cancelled.
    callbacks.progress = [&progress](int position, int maximum) {
        if (!progress)
            return true;
        progress->ProgressBar1->setMaximum(maximum);
        progress->ProgressBar1->setValue(position);
        progress->Label1->setText(QStringLiteral("数据导入中...%1/%2").arg(position).arg(maximum));
        QCoreApplication::processEvents();
        return !progress || progress->Cancelled;
    };
    // ID 0 adds a product, as for one added by hand in dxBarButton6Click.
    callbacks.store = [this](const QVariantMap &values) { ProductStore::Save(common_, 0, values); };
    const QString result = import.Run(text, callbacks);
    if (progress)
        delete progress;
    Inform(result);
    // Reloaded whatever the result says, so the list shows what was stored.
    LoadRecords();
    return result;
}

void TProduceFrm::InformFileError(const QString &text)
{
    ShowFileError(this, text);
}
