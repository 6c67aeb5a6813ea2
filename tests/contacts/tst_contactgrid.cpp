// The contact grid as a user meets it after a restart: the layout saved by the previous run
// (of this program or of the earlier one, damaged, or from a grid with other columns) restored
// once and never reloading the list; every grid of the list and the picker sorted, clicked,
// ticked and reloaded; the frozen tick and name columns; titles and count at first showing.

#include "ContactListFixture.h"
#include "MessageBoxRecorder.h"
#include "../core/GridExercise.h"

#include "contacts/AddrBookForm.h"
#include "contacts/FrozenColumns.h"
#include "contacts/GroupTree.h"
#include "core/DataFolder.h"
#include "core/IniFile.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

namespace {

const QString GridSection = QStringLiteral("DbGrid");
const QString GridKey = QStringLiteral("AddrBookForm.DBGridEh1");

QString SavedLayout()
{
    return TIniFile(DataFolder::FilePath(QStringLiteral("save.dat"))).ReadString(GridSection, GridKey, QString());
}

void WriteSavedLayout(const QString &text)
{
    TIniFile(DataFolder::FilePath(QStringLiteral("save.dat"))).WriteString(GridSection, GridKey, text);
}

// What the earlier program wrote: the header's own state of its grid (with the view's sorting
// on), here of a grid of `columns` columns with 单位 moved second and widened.
QString EarlierHeaderState(int columns, int unitColumn)
{
    QStandardItemModel model(0, columns);
    QTableView grid;
    grid.setModel(&model);
    grid.setSortingEnabled(true);
    grid.horizontalHeader()->setSortIndicatorShown(false);
    grid.horizontalHeader()->setSectionsMovable(true);
    grid.horizontalHeader()->moveSection(grid.horizontalHeader()->visualIndex(unitColumn), 1);
    grid.setColumnWidth(unitColumn, 222);
    return QString::fromLatin1(grid.horizontalHeader()->saveState().toBase64());
}

void ShowForm(TAddrBookForm &form, QSize size = QSize(1000, 600))
{
    form.resize(size);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

int Column(TAddrBookForm &form, const char *name)
{
    return form.ADOQuery1->FieldIndex(QString::fromUtf8(name));
}

// A small window over more contacts than its grid shows, to scroll through.
struct ScrollingGrid
{
    ContactListFixture fixture;
    TAddrBookForm form;

    ScrollingGrid()
    {
        for (int i = 0; i < 60; ++i)
            fixture.AddContact(QStringLiteral("客户%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8().constData(), 2, "''");
        ShowForm(form, QSize(700, 500));
        form.LoadContacts();
    }
};

} // namespace

class TestContactGrid : public QObject
{
    Q_OBJECT

private slots:
    void savedLayoutSurvivesRestart_data();
    void savedLayoutSurvivesRestart();
    void pickerGridsSurviveUse();
    void frozenColumnsStayInStep();
    void gridUnderTheFrozenColumnsLooksTheSame();
    void titlesAndCountShowAtOnce();
};

void TestContactGrid::savedLayoutSurvivesRestart_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("columnsBefore"); // columns of the grid that saved it, relative to now
    QTest::addColumn<bool>("keepsMovedColumn");
    QTest::newRow("saved by this program") << QStringLiteral("this") << 0 << true;
    QTest::newRow("user-defined column added since") << QStringLiteral("this") << -1 << true;
    QTest::newRow("user-defined column dropped since") << QStringLiteral("this") << 1 << true;
    QTest::newRow("earlier program") << QStringLiteral("earlier") << 0 << true;
    // The earlier grid's columns kept their numbers; user-defined ones came and went at the end.
    QTest::newRow("earlier program, fewer columns") << QStringLiteral("earlier") << -3 << true;
    QTest::newRow("earlier program, more columns") << QStringLiteral("earlier") << 3 << true;
    QTest::newRow("damaged") << QStringLiteral("damaged") << 0 << false;
    QTest::newRow("foreign") << QStringLiteral("foreign") << 0 << false;
}

void TestContactGrid::savedLayoutSurvivesRestart()
{
    QFETCH(QString, saved);
    QFETCH(int, columnsBefore);
    QFETCH(bool, keepsMovedColumn);
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    if (columnsBefore > 0 && saved == QLatin1String("this"))
        fixture.Run("alter table addrbook add column 旧自定义 nvarchar(50)");
    const QList<ContactField> fields = ReadContactFields(fixture.Common());
    const int fieldCount = int(fields.size());
    int unitColumn = 0;
    while (fields[unitColumn].name != QStringLiteral("单位"))
        ++unitColumn;
    if (saved == QLatin1String("this")) {
        // The previous run: a column moved and widened, then the program quit.
        TAddrBookForm previous;
        ShowForm(previous);
        QHeaderView *header = previous.DBGridEh1->horizontalHeader();
        header->moveSection(header->visualIndex(unitColumn), 1);
        previous.DBGridEh1->setColumnWidth(unitColumn, 222);
    } else if (saved == QLatin1String("earlier")) {
        WriteSavedLayout(EarlierHeaderState(fieldCount + columnsBefore, unitColumn));
    } else if (saved == QLatin1String("damaged")) {
        WriteSavedLayout(EarlierHeaderState(fieldCount, unitColumn).left(40));
    } else {
        WriteSavedLayout(QStringLiteral("[Columns] Width=100,选择|abc;"));
    }
    if (saved == QLatin1String("this") && columnsBefore < 0)
        fixture.Run("alter table addrbook add column 自定义1 nvarchar(50)");
    if (saved == QLatin1String("this") && columnsBefore > 0)
        fixture.Run("alter table addrbook drop column 旧自定义");

    // The next run: log in, refresh, click groups, sort and tick everything.
    TContactGroupTree tree;
    tree.Load();
    TAddrBookForm form;
    LinkGroupTree(tree, form);
    ShowForm(form);
    form.Button6Click();
    QVERIFY(tree.SelectGroup(11));
    QVERIFY(tree.SelectGroup(1));
    QCOMPARE(form.ADOQuery1->RecordCount(), 10);
    const int columns = int(form.ADOQuery1->Fields().size());
    QCOMPARE(form.DBGridEh1->model()->columnCount(), columns);
    QCOMPARE(form.DBGridEh1->horizontalHeader()->count(), columns);
    ExerciseGrid(*form.DBGridEh1, {5, true, [&form] { form.Button6Click(); }});
    ExerciseGrid(*form.FrozenCols->View(), {3, true, [&tree] { QVERIFY(tree.SelectGroup(2)); }});
    QVERIFY(boxes.texts.isEmpty());

    QHeaderView *header = form.DBGridEh1->horizontalHeader();
    QVERIFY(!header->isSectionHidden(Column(form, "选择")));
    QVERIFY(!header->isSectionHidden(Column(form, "姓名")));
    QVERIFY(header->isSectionHidden(Column(form, "编号")));
    if (form.ADOQuery1->FieldIndex(QStringLiteral("自定义1")) >= 0)
        QVERIFY(!header->isSectionHidden(Column(form, "自定义1")));
    QCOMPARE(header->visualIndex(Column(form, "单位")) == 1, keepsMovedColumn);
    QCOMPARE(form.DBGridEh1->columnWidth(Column(form, "单位")) == 222, keepsMovedColumn);

    // Quitting writes this program's layout, which the next run reads.
    form.DBGridEh1->setColumnWidth(Column(form, "姓名"), 111);
    form.FormDestroy();
    QVERIFY(ReadGridLayout(SavedLayout()));
    TAddrBookForm next;
    QCOMPARE(next.DBGridEh1->columnWidth(Column(next, "姓名")), 111);
}

void TestContactGrid::pickerGridsSurviveUse()
{
    ContactListFixture fixture;
    MessageBoxRecorder boxes;
    WriteSavedLayout(EarlierHeaderState(int(ReadContactFields(fixture.Common()).size()), 3));
    TAddrBookForm picker(nullptr, true);
    ShowForm(picker);
    QCOMPARE(picker.ADOQuery1->RecordCount(), 10);
    ExerciseGrid(*picker.DBGridEh1, {5, true, [&picker] { picker.Button6Click(); }});
    ExerciseGrid(*picker.FrozenCols->View(), {5, true, [&picker] { picker.Button6Click(); }});
    QCOMPARE(picker.DBGridEh1->model()->columnCount(), picker.ADOQuery1->Fields().size());
    QVERIFY(boxes.texts.isEmpty());
}

void TestContactGrid::frozenColumnsStayInStep()
{
    ScrollingGrid window;
    TAddrBookForm &form = window.form;
    QTableView *grid = form.DBGridEh1;
    QTableView *frozen = form.FrozenCols->View();
    const int mark = Column(form, "选择");
    const int name = Column(form, "姓名");
    QCOMPARE(form.FrozenCols->Columns(), (QList<int>{mark, name}));
    QVERIFY(!frozen->isColumnHidden(name));
    QVERIFY(frozen->isColumnHidden(Column(form, "单位")));

    // Scrolled to the far right and down, the tick and name of the top row are still shown.
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    grid->verticalScrollBar()->setValue(20);
    QCoreApplication::processEvents();
    QVERIFY(frozen->isVisible());
    QCOMPARE(frozen->verticalScrollBar()->value(), grid->verticalScrollBar()->value());
    QCOMPARE(frozen->rowAt(0), grid->rowAt(0));
    const QRect nameCell = frozen->visualRect(form.ADOQuery1->index(grid->rowAt(0), name));
    QVERIFY(nameCell.isValid() && nameCell.right() < frozen->width());

    // Selection, row heights and widths are shared.
    grid->selectRow(25);
    QVERIFY(frozen->selectionModel()->isRowSelected(25));
    grid->verticalHeader()->resizeSection(25, 40);
    QCOMPARE(frozen->rowHeight(25), 40);
    grid->setColumnWidth(name, 150);
    QCOMPARE(frozen->columnWidth(name), 150);

    // A title click in the frozen view sorts the list.
    frozen->scrollToTop();
    const QHeaderView *titles = frozen->horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(name) + 5, titles->height() / 2));
    QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), name);
    QCOMPARE(form.ADOQuery1->Value(0, QStringLiteral("姓名")).toString(), QStringLiteral("O'Neil"));

    // A click in the frozen tick column ticks the row.
    grid->clearSelection();
    grid->scrollToTop();
    QCoreApplication::processEvents();
    const QRect tick = frozen->visualRect(form.ADOQuery1->index(0, mark));
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, tick.center());
    QCOMPARE(form.ADOQuery1->Value(0, QStringLiteral("选择")).toInt(), 1);
    QCOMPARE(form.Label5->text(), QStringLiteral("1"));
}

void TestContactGrid::gridUnderTheFrozenColumnsLooksTheSame()
{
    ScrollingGrid window;
    TAddrBookForm &form = window.form;
    QTableView *grid = form.DBGridEh1;
    grid->setCurrentIndex(form.ADOQuery1->index(3, Column(form, "单位")));
    // The grid leaves the cells under the frozen columns to them: its picture is the one it has
    // when it paints every cell, at the start and scrolled right and down.
    for (const QPoint scrolled : {QPoint(0, 0), QPoint(grid->horizontalScrollBar()->maximum() / 2, 7)}) {
        grid->horizontalScrollBar()->setValue(scrolled.x());
        grid->verticalScrollBar()->setValue(scrolled.y());
        QCoreApplication::processEvents();
        const QImage leftUnpainted = grid->grab().toImage();
        grid->viewport()->removeEventFilter(form.FrozenCols);
        const QImage allPainted = grid->grab().toImage();
        grid->viewport()->installEventFilter(form.FrozenCols);
        QCOMPARE(leftUnpainted, allPainted);
    }
}

void TestContactGrid::titlesAndCountShowAtOnce()
{
    ContactListFixture fixture;
    TAddrBookForm form;
    // Created, not yet loaded: the titles are there.
    QVERIFY(form.DBGridEh1->model()->columnCount() > 30);
    QCOMPARE(form.DBGridEh1->model()->headerData(Column(form, "姓名"), Qt::Horizontal).toString(),
             QStringLiteral("姓名"));
    QCOMPARE(form.DBGridEh1->model()->headerData(Column(form, "Color"), Qt::Horizontal).toString(),
             QStringLiteral("显示颜色"));
    ShowForm(form);
    QTRY_VERIFY(form.ADOQuery1->IsOpen());
    QCOMPARE(form.Label2->text(), QStringLiteral("10条"));
}

QTEST_MAIN(TestContactGrid)
#include "tst_contactgrid.moc"
