/*
 * Drives the product window through its own click handlers and editors, then checks both what it
 * shows and what the database holds. Qt Test calls init and cleanup around each test function and
 * data row, so a test starts with a new database and a new window and may change both freely.
 * ScriptedProduceFrm overrides the window's boxes: questions are answered from its fields and
 * messages are kept in lists, so no test waits for a user. Expected values rest on the rows
 * ProductTestDatabase supplies, for instance product 3 in group 12, which lies below group 11 in
 * the group tree.
 */
#include "ProductTestDatabase.h"

#include "GridExercise.h"

#include "core/AttachedFilesView.h"
#include "core/SearchCondition.h"
#include "core/WindowOpeners.h"
#include "messaging/GridColumns.h"
#include "records/ProduceFrm.h"
#include "records/ProductGroupTree.h"
#include "records/ProductGroups.h"
#include "records/ProductWindows.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QToolBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

// The product window with its boxes answered by the test.
class ScriptedProduceFrm : public TProduceFrm
{
public:
    using TProduceFrm::TProduceFrm;
    // Messages in the order they came; the tests look at the last one, since earlier steps may
    // have added others.
    QStringList informed;
    // Questions put through AskYesNo and answered by yes. Those put through Confirm go to
    // confirmed and are answered by confirmAnswer, so a test can refuse one kind and still accept
    // the other.
    QStringList asked;
    // Both answers start as true, so a command that asks goes ahead unless the test says
    // otherwise.
    bool yes = true;
    QStringList fileErrors; // shown in the "文件错误" box
    // 0 stands for leaving the group picker without a group; moveNeedsAChosenGroup relies on this
    // start value.
    int groupChoice = 0;
    // Answers both file choosers, for export and for saving. The name is handed over as it stands,
    // without an extension, which lets the tests see the window add one.
    QString saveFile;
    QStringList confirmed;
    bool confirmAnswer = true;

protected:
    void Inform(const QString &text) override { informed << text; }
    bool Confirm(const QString &question) override
    {
        confirmed << question;
        return confirmAnswer;
    }
    void InformFileError(const QString &text) override { fileErrors << text; }
    bool AskYesNo(const QString &question) override
    {
        asked << question;
        return yes;
    }
    int ChooseGroup() override { return groupChoice; }
    QString ChooseSaveFile(const QString &, const QString &, const QString &) override { return saveFile; }
    QString ChooseExportFile() override { return saveFile; }
};

namespace {

// Gives the product IDs in the order the grid shows them. The grid has no ID column, so each shown
// row is mapped by SourceRow to its row in the query model and the ID is read from that record.
QList<qint64> ListedIds(const TProduceFrm &window)
{
    QList<qint64> ids;
    for (int row = 0; row < window.Columns->rowCount(); ++row)
        ids << window.Model()->record(window.Columns->SourceRow(window.Columns->index(row, 0))).value(QStringLiteral("ID")).toLongLong();
    return ids;
}

// Makes the product's row current, as a user's click would. The id must be listed at that moment,
// because its position in ListedIds is the row number: with 1, 2, 3 listed, id 3 becomes row 2.
void SelectId(TProduceFrm &window, qint64 id)
{
    const QList<qint64> ids = ListedIds(window);
    window.Grid()->setCurrentIndex(window.Columns->index(int(ids.indexOf(id)), 0));
}

// Encodes a small picture in memory. JPEG is lossy, so the tests compare its size of 30 by 20 and
// not its pixels.
QByteArray JpegBytes()
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace

// Holds one database and one window at a time, shared by the steps of a single test only.
class TestProduceFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductTestDatabase> db;
    // Declared after db because it is built on db's connection object: members are destroyed in
    // reverse order, so the window goes first, as it does in cleanup.
    std::unique_ptr<ScriptedProduceFrm> window;

    // Chooses group 11 as the group tree would, passing the ids of its whole subtree ("11,12") and
    // the captions it takes from its top-level group.
    void ChooseDrinks()
    {
        ProductGroupList groups;
        groups.Read(*db->common);
        window->ApplyGroup(11, groups.SubtreeIds(11), QStringLiteral("果汁"), groups.CustomCaptions(11));
    }

private slots:
    void init()
    {
        db = std::make_unique<ProductTestDatabase>();
        // Set before the window is built, so that its constructor already finds an administrator.
        db->common->IsAdmin = true;
        window = std::make_unique<ScriptedProduceFrm>(*db->common);
        window->resize(1200, 800);
        window->show();
    }
    void cleanup()
    {
        // The window goes before the database it works on.
        window.reset();
        db.reset();
    }

    void groupFiltersAndNamesTheColumns()
    {
        QCOMPARE(ListedIds(*window), (QList<qint64>{1, 2, 3}));
        ChooseDrinks();
        // Product 3 belongs to group 12, not to 11 itself, so it appears only because the filter
        // covers the subtree.
        QCOMPARE(ListedIds(*window), QList<qint64>{3});
        QCOMPARE(window->Label3->text(), QStringLiteral("分组:果汁"));
        QCOMPARE(window->CurrentGroupId, 11);
        // The editor's label carries the full-width colon, while the grid header for the same
        // field shows the bare caption.
        QCOMPARE(window->CustomLabels.value(QStringLiteral("Cust1"))->text(), QStringLiteral("产地："));
        const int cust1 = window->Columns->ColumnOf(QStringLiteral("Cust1"));
        QCOMPARE(window->Columns->headerData(cust1, Qt::Horizontal).toString(), QStringLiteral("产地"));
        // ColumnOf answers -1 for a field the grid does not show. ID and GroupId are still in the
        // model's records, which ListedIds needs.
        QCOMPARE(window->Columns->ColumnOf(QStringLiteral("ID")), -1);
        QCOMPARE(window->Columns->ColumnOf(QStringLiteral("GroupId")), -1);
        QCOMPARE(window->CountLabel()->text(), QStringLiteral("（共1条）"));
    }

    void addSaveAndEdit()
    {
        ChooseDrinks();
        window->Button1Click();
        QVERIFY(window->IsEditing());
        QVERIFY(!window->Grid()->isEnabled());
        // Editors is keyed by field name and holds widgets of different classes, such as a
        // QPlainTextEdit for NT. The cast must name the right class, as it yields null for
        // another.
        qobject_cast<QLineEdit *>(window->Editors.value(QStringLiteral("PdName")))->setText(QStringLiteral("橙汁"));
        qobject_cast<QLineEdit *>(window->Editors.value(QStringLiteral("RetailPrice")))->setText(QStringLiteral("3.35"));
        // A text in a numeric field makes the save fail. The window must then stay in editing with
        // the other entries kept, so that correcting this one field is enough for the second save.
        qobject_cast<QLineEdit *>(window->Editors.value(QStringLiteral("Discount")))->setText(QStringLiteral("abc"));
        window->dxBarButton6Click();
        QVERIFY(window->IsEditing());
        QVERIFY(window->informed.last().contains(QStringLiteral("输入的内容无效，请输入数值")));
        qobject_cast<QLineEdit *>(window->Editors.value(QStringLiteral("Discount")))->setText(QStringLiteral("0.8"));
        window->dxBarButton6Click();
        QVERIFY(!window->IsEditing());
        // Joining the fields with '|' checks four of them in one comparison: group 11 comes from
        // the chosen group, admin is the owner, and the two numbers come from the editors.
        const QStringList row = db->Column(QStringLiteral(
            "select GroupId || '|' || UserId || '|' || RetailPrice || '|' || Discount from Produce where PdName='橙汁'"));
        QCOMPARE(row, QStringList{QStringLiteral("11|admin|3.35|0.8")});
        const qint64 id = db->Column(QStringLiteral("select ID from Produce where PdName='橙汁'")).value(0).toLongLong();
        // After the save the list stands on the new product.
        QCOMPARE(window->CurrentProductId(), id);

        // Editing keeps the product in its own group, whatever group is chosen now.
        window->ApplyGroup(0, QString(), QString(), {});
        // Product 3 is in group 12 while no group is chosen, so a save that took the window's
        // group would change GroupId and fail the check below.
        SelectId(*window, 3);
        window->dxBarButton7Click();
        qobject_cast<QLineEdit *>(window->Editors.value(QStringLiteral("PdName")))->setText(QStringLiteral("鲜橙汁"));
        window->dxBarButton6Click();
        QCOMPARE(db->Column(QStringLiteral("select PdName || '|' || GroupId from Produce where ID=3")),
                 QStringList{QStringLiteral("鲜橙汁|12")});
    }

    // Without a chosen group a new product goes into the installed group, never into none, and
    // not into the user's group that happens to hold ID 1.
    void newProductWithoutAGroupGoesIntoTheInstalledOne_data()
    {
        QTest::addColumn<int>("installedId");
        // 0 leaves the installed group as the database was created; another number is the ID the
        // installed group gets instead.
        QTest::newRow("new database") << 0;
        QTest::newRow("upgraded database") << 30;
    }
    void newProductWithoutAGroupGoesIntoTheInstalledOne()
    {
        QFETCH(int, installedId);
        // The window already exists here, so the test passes only if it finds the installed group
        // after its construction and does not keep an ID from then.
        if (installedId)
            db->InstallRootAt(installedId);
        // The expected ID is read by the IsRoot mark, so one check serves both data rows. Exactly
        // one group may carry the mark.
        const QStringList installed = db->Column(QStringLiteral("select ID from ProduceGroup where IsRoot=1"));
        QCOMPARE(installed.size(), 1);
        QCOMPARE(window->CurrentGroupId, 0);
        window->Button1Click();
        qobject_cast<QLineEdit *>(window->Editors.value(QStringLiteral("PdName")))->setText(QStringLiteral("无组商品"));
        window->dxBarButton6Click();
        QCOMPARE(db->Column(QStringLiteral("select GroupId from Produce where PdName='无组商品'")), installed);
    }

    // Texts stop at their columns' widths, so SQL Server never refuses them.
    void textsStopAtTheColumnWidths()
    {
        window->Button1Click();
        auto *notes = qobject_cast<QPlainTextEdit *>(window->Editors.value(QStringLiteral("NT")));
        notes->setPlainText(QString(2100, u'注'));
        // The editor itself cuts the text: 100 of the 2100 characters are dropped as soon as they
        // are set, before any save.
        QCOMPARE(notes->toPlainText().size(), 2000);
        QCOMPARE(qobject_cast<QLineEdit *>(window->Editors.value(QStringLiteral("PdDesc")))->maxLength(), 100);
        QCOMPARE(qobject_cast<QLineEdit *>(window->Editors.value(QStringLiteral("Cust1")))->maxLength(), 50);
        // Leaves editing without storing, so the window is closed with no edit pending.
        window->dxBarButton5Click();
    }

    void cancelDropsTheChange()
    {
        SelectId(*window, 2);
        window->dxBarButton7Click();
        auto *name = qobject_cast<QLineEdit *>(window->Editors.value(QStringLiteral("PdName")));
        name->setText(QStringLiteral("改名"));
        window->dxBarButton5Click();
        // Cancelling has to restore the editor from the stored product as well as leave the row
        // untouched.
        QCOMPARE(name->text(), QStringLiteral("雪碧"));
        QCOMPARE(db->Column(QStringLiteral("select PdName from Produce where ID=2")), QStringList{QStringLiteral("雪碧")});
    }

    void deleteTakesTheFiles()
    {
        SelectId(*window, 3);
        window->DeleteClick();
        QCOMPARE(ListedIds(*window), (QList<qint64>{1, 2}));
        // This 3 is the ID of a file, not of the deleted product: two of the three files belonged
        // to product 3, and the one left belongs to another product.
        QCOMPARE(db->Column(QStringLiteral("select ID from ProduceFile")), QStringList{QStringLiteral("3")});
    }

    // After 删除 the list stands on the former row number, or on the last row when fewer remain.
    void deleteKeepsTheRowNumber()
    {
        QCOMPARE(ListedIds(*window), (QList<qint64>{1, 2, 3}));
        SelectId(*window, 2);
        // Product 2 stands in row 1. With it gone, row 1 holds product 3; once that is deleted
        // too, row 1 no longer exists and the last row, holding product 1, becomes current.
        window->DeleteClick();
        QCOMPARE(ListedIds(*window), (QList<qint64>{1, 3}));
        QCOMPARE(window->CurrentProductId(), 3);
        window->DeleteClick();
        QCOMPARE(window->CurrentProductId(), 1);
    }

    // The query form offers the custom fields by the captions the grid shows.
    void searchOffersTheGroupsCaptions()
    {
        ChooseDrinks();
        QStringList captions;
        // Collects the captions in the order of SearchFields, so the comparison also fixes that
        // Cust1 comes before DateCust1.
        for (const SearchField &field : window->SearchFields()) {
            if (field.name == QLatin1String("Cust1") || field.name == QLatin1String("DateCust1"))
                captions << field.caption;
        }
        QCOMPARE(captions, (QStringList{QStringLiteral("产地"), QStringLiteral("保质期")}));
    }

    // While a product is edited the group tree's commands wait, and choosing another group asks
    // before the edit is dropped.
    void groupChangesWaitWhileAProductIsEdited()
    {
        // Created before the link is made, because LinkToProductGroupTree is given only the
        // window.
        std::unique_ptr<TProductGroupTree> tree(CreateProductGroupTree(*db->common, [] {}));
        LinkToProductGroupTree(*window);
        SelectId(*window, 2);
        window->dxBarButton7Click();
        QVERIFY(!tree->ToolBar3->isEnabled());
        auto *name = qobject_cast<QLineEdit *>(window->Editors.value(QStringLiteral("PdName")));
        name->setText(QStringLiteral("改名"));
        // Answers no to dropping the edit. ApplyGroup must then change nothing, and the pending
        // name can still be saved below.
        window->yes = false;
        ProductGroupList groups;
        groups.Read(*db->common);
        window->ApplyGroup(20, groups.SubtreeIds(20), QStringLiteral("文具"), groups.CustomCaptions(20));
        QCOMPARE(window->asked.size(), 1);
        QVERIFY(window->IsEditing());
        QCOMPARE(name->text(), QStringLiteral("改名"));
        window->dxBarButton6Click();
        QVERIFY(tree->ToolBar3->isEnabled());
        QCOMPARE(db->Column(QStringLiteral("select PdName from Produce where ID=2")), QStringList{QStringLiteral("改名")});
    }

    void moveNeedsAChosenGroup()
    {
        SelectId(*window, 1);
        // groupChoice is still 0, so the move must leave product 1 in group 10.
        window->N5Click();
        QCOMPARE(db->Column(QStringLiteral("select GroupId from Produce where ID=1")), QStringList{QStringLiteral("10")});
        window->groupChoice = 20;
        // Selected again so that the second move does not depend on where the first one left the
        // list.
        SelectId(*window, 1);
        window->N5Click();
        QCOMPARE(db->Column(QStringLiteral("select GroupId from Produce where ID=1")), QStringList{QStringLiteral("20")});
    }

    void pictureAndFilesFollowTheProduct()
    {
        SelectId(*window, 1);
        // Pages are reached by index: 3 shows the picture, 4 the sales and 5 the attached files.
        window->PageControl1->setCurrentIndex(3);
        QVERIFY(window->PictureLabel->pixmap().isNull());
        window->StorePicture(JpegBytes());
        QCOMPARE(window->PictureLabel->pixmap().size(), QSize(30, 20));
        SelectId(*window, 2);
        QVERIFY(window->PictureLabel->pixmap().isNull());
        // Coming back to product 1 shows the picture again, which proves it was stored with the
        // product and not merely left in the label.
        SelectId(*window, 1);
        QCOMPARE(window->PictureLabel->pixmap().size(), QSize(30, 20));
        window->ClearPictureClick();
        QVERIFY(window->PictureLabel->pixmap().isNull());

        window->PageControl1->setCurrentIndex(5);
        SelectId(*window, 3);
        // The files view knows its owner as text, so the product's ID is compared as a string.
        QCOMPARE(window->FilesView->Owner(), QStringLiteral("3"));
        QCOMPARE(window->FilesView->ListView1->count(), 2);
    }

    void salesOfTheProduct()
    {
        db->Run(QStringLiteral("insert into orders (ID, OrderId, ProduceId, rDate, Amount, UserId) values "
                               "('A', 'D001', 1, '2026-12-01 10:00:00', 5, 'admin')"));
        SelectId(*window, 1);
        window->PageControl1->setCurrentIndex(4);
        QCOMPARE(window->SalesCountLabel->text(), QStringLiteral("（共1条）"));
        auto *model = window->SalesGrid->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("订单编号"));
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("D001"));
        // An order edited from the sales list shows its stored values at once.
        WindowOpeners::Register(WindowOpeners::Names::EditOrder, [this](QWidget *, const QVariantMap &arguments) {
            db->Run(QStringLiteral("update orders set OrderId='D009' where ID='%1'").arg(arguments.value(QStringLiteral("ID")).toString()));
            return true;
        });
        emit window->SalesGrid->doubleClicked(model->index(0, 0));
        // The handler captures this test object, so it is removed before other tests can reach it.
        WindowOpeners::Unregister(WindowOpeners::Names::EditOrder);
        // The model is fetched from the grid again, as the refresh may have given the grid another
        // one than model points to.
        QCOMPARE(window->SalesGrid->model()->index(0, 0).data().toString(), QStringLiteral("D009"));
        SelectId(*window, 2);
        QCOMPARE(window->SalesCountLabel->text(), QStringLiteral("（共0条）"));
    }

    void exportImportTemplate()
    {
        QTemporaryDir dir;
        ChooseDrinks();
        window->saveFile = dir.filePath(QStringLiteral("out"));
        window->ExportClick();
        QCOMPARE(window->informed.last(), QStringLiteral("导出完成"));
        // The export adds ".CSV" to a bare name, while the template further down adds ".csv"; the
        // case matters on file systems that distinguish it.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out.CSV"))));
        // The exported list holds product 3 alone. Importing it into group 11 adds a copy there
        // beside the original in group 12, hence one match for group 11 and two listed products.
        QCOMPARE(window->ImportCsv(dir.filePath(QStringLiteral("out.CSV")), 11), QStringLiteral("导入完成"));
        QCOMPARE(db->Column(QStringLiteral("select count(*) from Produce where PdName='鲜橙' and GroupId=11")),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(ListedIds(*window).size(), 2);

        window->saveFile = dir.filePath(QStringLiteral("模板"));
        window->N4Click();
        QCOMPARE(window->informed.last(), QStringLiteral("模板文件生成成功"));
        QFile file(dir.filePath(QStringLiteral("模板.csv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(QByteArray("\xb2\xfa\xb5\xd8"))); // "产地" in GBK
        file.close();
        // "模板" is written as "模板.csv", which the dialog did not ask about: replaced only on the
        // user's word.
        const QStringList confirmedBefore = window->confirmed;
        window->confirmAnswer = false;
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("mine");
        file.close();
        window->N4Click();
        QCOMPARE(window->confirmed.size(), confirmedBefore.size() + 1);
        QVERIFY(window->confirmed.last().contains(QStringLiteral("模板.csv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The refusal must come before the file is opened for writing, or its content would
        // already be gone.
        QCOMPARE(file.readAll(), QByteArray("mine"));
        file.close();
        window->confirmAnswer = true;

        // A missing file is reported twice: in the returned text and, with the full path, in the
        // file error box.
        QVERIFY(window->ImportCsv(dir.filePath(QStringLiteral("none.csv")), 11).endsWith(QStringLiteral("文件打开失败")));
        QCOMPARE(window->fileErrors, QStringList{dir.filePath(QStringLiteral("none.csv")) + QStringLiteral("文件打开失败")});
    }

    void gridSurvivesAUser()
    {
        ChooseDrinks();
        // Group 0 with no ids lifts the filter again, so the grid is exercised with all three
        // products and after its captions have changed twice.
        window->ApplyGroup(0, QString(), QString(), {});
        ExerciseGrid(*window->Grid(), {5, false, [this] { window->RefreshClick(); }});
        QCOMPARE(ListedIds(*window).size(), 3);
    }
};

QTEST_MAIN(TestProduceFrm)
#include "tst_producefrm.moc"
