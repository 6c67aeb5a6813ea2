// The line chooser of 电话线路分配 drops down a list wide enough to read every column, within a
// screen of 1366x768.

#include "AdminTestSupport.h"
#include "shell/UserEditFrm.h"
#include "shell/UserStore.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

// Opens the user editor for a new user on an embedded database with one row in Lines and measures
// the popup of its line chooser. The test runs once with short and once with long cell texts, so
// fixed column widths that happen to suit one of them do not pass. The popup's own geometry is
// read, so it must be visible before any width is compared.
class TestLineChooser : public QObject
{
    Q_OBJECT

private slots:
    void listShowsEveryColumnWhole_data()
    {
        QTest::addColumn<QString>("cardId");
        QTest::addColumn<QString>("numbers");
        QTest::newRow("short") << "c1" << "8001";
        QTest::newRow("long") << "DEV-0001-GATEWAY-A" << "021-68881234,021-68881235,021-68881236";
    }
    void listShowsEveryColumnWhole()
    {
        QFETCH(QString, cardId);
        QFETCH(QString, numbers);
        AdminDatabase db;
        db.Run(QStringLiteral("insert into Lines (ID, cardId, iLineNo, PhoneNums) values (7, ?, 12, ?)"), {cardId, numbers});
        UserStore store(*db.common);
        TUserEditFrm editor(store, UserRecord{}, true, {});
        editor.resize(editor.sizeHint());
        editor.show();
        // The page is chosen by position: the chooser is expected on the last tab.
        editor.PageControl1->setCurrentIndex(editor.PageControl1->count() - 1);
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QComboBox &chooser = *editor.DBLookupComboBox1;
        chooser.showPopup();
        auto *view = qobject_cast<QTableView *>(chooser.view());
        QVERIFY(view);
        // The popup may appear with a delay; its layout is final only once it is shown.
        QTRY_VERIFY(view->isVisible());
        const QHeaderView &header = *view->horizontalHeader();
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
            const QString value = view->model()->index(0, column).data().toString();
            // The bare text width, without cell margins, is the lower bound. The header's size
            // hint counts too, for columns whose title is longer than the value.
            QVERIFY2(view->columnWidth(column) >= qMax(header.sectionSizeHint(column), view->fontMetrics().horizontalAdvance(value)),
                     qPrintable(title));
            // The right edge must lie inside the viewport: columns of 100 and 150 pixels end at
            // 250, so a viewport of 240 would cut the second one.
            QVERIFY2(view->columnViewportPosition(column) + view->columnWidth(column) <= view->viewport()->width(),
                     qPrintable(title));
        }
        QVERIFY(view->window()->width() <= 1366);
        chooser.hidePopup();
    }
};

QTEST_MAIN(TestLineChooser)
#include "tst_linechooser.moc"
