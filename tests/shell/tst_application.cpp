// The program's application object: Chinese dates and calendars on an English machine, an
// error that no handler caught shown at its window while the event loop goes on, and a run
// that ends only through the main window's close.

#include "MainWindowFixture.h"

#include "core/CommonSqlError.h"
#include "shell/PelmarkApplication.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <stdexcept>

namespace {

// Ends the event loop with a code of the test's own, so that an early end shows.
constexpr int LoopStillRan = 3;

int RunLoop(int milliseconds)
{
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, [] { QCoreApplication::exit(LoopStillRan); });
    end.start(milliseconds);
    return QCoreApplication::exec();
}

// Closes the box the next modal loop shows; keeps its text and the window it stands over.
struct ShownBox
{
    QString text;
    QWidget *parent = nullptr;

    void CatchNext()
    {
        QTimer::singleShot(0, qApp, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                text = box->text();
                parent = box->parentWidget();
                box->close();
            }
        });
    }
};

} // namespace

class TestApplication : public QObject, MainWindowFixture
{
    Q_OBJECT

private slots:
    void cleanup() { Reset(); }

    void calendarsAndDatesAreChinese()
    {
        QCalendarWidget calendar;
        calendar.setCurrentPage(2024, 5);
        QCOMPARE(calendar.findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"))->text(),
                 QStringLiteral("五月"));
        const QAbstractItemModel *days = calendar.findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"))->model();
        QCOMPARE(days->data(days->index(0, 1)).toString(), QStringLiteral("周日"));

        QDateEdit edit(QDate(2024, 5, 3));
        edit.setDisplayFormat(QStringLiteral("MMMM d日 dddd"));
        QCOMPARE(edit.text(), QStringLiteral("五月 3日 星期五"));
        // Keys and counts in grids read as stored.
        QCOMPARE(QLocale().toString(123456), QStringLiteral("123456"));
    }

    void unexpectedErrorIsShownAndTheLoopGoesOn_data()
    {
        QTest::addColumn<bool>("databaseError");
        QTest::addColumn<QString>("text");
        QTest::newRow("database error") << true << QStringLiteral("数据库操作失败\r\n原因：no such table: addrbook");
        QTest::newRow("other error") << false << QStringLiteral("操作失败\r\n原因：磁盘已满");
    }
    void unexpectedErrorIsShownAndTheLoopGoesOn()
    {
        QFETCH(bool, databaseError);
        QFETCH(QString, text);
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("保存"), &window);
        connect(button, &QPushButton::clicked, button, [databaseError] {
            if (databaseError)
                throw SqlError(QStringLiteral("no such table: addrbook"));
            throw std::runtime_error("磁盘已满");
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        ShownBox box;
        box.CatchNext();
        QCOMPARE(RunLoop(300), LoopStillRan);
        QCOMPARE(box.text, text);
        QCOMPARE(box.parent, &window);

        // The next error is shown too.
        box = ShownBox();
        QTimer::singleShot(0, button, [button] { button->click(); });
        box.CatchNext();
        QCOMPARE(RunLoop(300), LoopStillRan);
        QCOMPARE(box.text, text);
    }

    void onlyTheMainWindowsCloseEndsTheRun()
    {
        CreateData({"insert into userInfo (UserId, Password, smsP, phoneP) values ('amy', '', 1, 0)",
                    "insert into addrbook (姓名, userid, 选择) values ('甲', 'amy', 1)"});
        LogIn(QStringLiteral("amy"), false);
        // In the tray, with an incoming-call window open.
        form->hide();
        QWidget callWindow;
        callWindow.show();
        QTimer::singleShot(0, &callWindow, &QWidget::close);
        QCOMPARE(RunLoop(300), LoopStillRan);
        QVERIFY(!form->IsClosed());
        QCOMPARE(data->Value("select 选择 from addrbook").toInt(), 1);

        QTimer::singleShot(0, form.get(), &QWidget::close);
        QCOMPARE(RunLoop(5000), 0);
        QVERIFY(form->IsClosed());
        QCOMPARE(data->Value("select 选择 from addrbook").toInt(), 0);
    }
};

// The test needs the program's own application class, so it registers its own runner in place
// of QTEST_MAIN.
static int RunApplicationTest(int argc, char *argv[])
{
    // An English machine: the program's texts must not follow it.
    qputenv("LC_ALL", "en_US.UTF-8");
    PelmarkApplication application(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
[[maybe_unused]] static const bool RegisteredTestApplication = TestRegistry::Add(__FILE__, RunApplicationTest);

#include "tst_application.moc"
