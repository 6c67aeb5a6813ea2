// The notice of a send cut short: a scrolling, copyable list that fits a 1366x768 screen, closed
// with Ctrl+W, and seen only once its window was closed; and the registry's recovery of a run
// whose own kind completes it.
#include "EmbeddedCommon.h"
#include "ModalTestHelper.h"

#include "core/SendNoticeWindow.h"
#include "core/SendRecovery.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

QStringList ManyNumbers(int count)
{
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers << QString::number(13900000000LL + i);
    return numbers;
}

// Closes the next modal notice with the keys once it shows, noting what it showed.
[[nodiscard]] std::unique_ptr<QTimer> CloseNextWithCtrlW(QString &shown, QSize &size)
{
    return WhenModalShows([&shown, &size](QWidget *modal) {
        auto *window = qobject_cast<SendNumbersDialog *>(modal);
        QVERIFY2(window, qPrintable(modal->metaObject()->className()));
        shown = window->NumbersText();
        size = window->frameGeometry().size();
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    });
}

} // namespace

class TestSendNoticeWindow : public QObject
{
    Q_OBJECT
private slots:
    void noticeFitsTheScreenAndIsSeenOnceClosed_data();
    void noticeFitsTheScreenAndIsSeenOnceClosed();
    void noticeNamesBothLists();
    void mailNamesAddresses_data();
    void mailNamesAddresses();
};

void TestSendNoticeWindow::noticeFitsTheScreenAndIsSeenOnceClosed_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one") << 1;
    QTest::newRow("a batch") << 200;
    QTest::newRow("many batches") << 2000;
}

void TestSendNoticeWindow::noticeFitsTheScreenAndIsSeenOnceClosed()
{
    QFETCH(int, count);
    EmbeddedCommon db;
    const QStringList numbers = ManyNumbers(count);
    SendNotice notice;
    notice.caption = QStringLiteral("短信");
    notice.logTable = QStringLiteral("smssendlog");
    notice.logId = 5;
    notice.mayHaveGone = numbers;
    notice.created = QDateTime::currentDateTime();
    SendRecovery::RecordNotice(*db.common, QStringLiteral("bob"), notice);
    // Recorded twice for the same run: one notice.
    SendRecovery::RecordNotice(*db.common, QStringLiteral("bob"), notice);
    QCOMPARE(SendRecovery::UnseenNotices(*db.common, QStringLiteral("bob")).size(), 1);
    QCOMPARE(SendRecovery::UnseenNotices(*db.common, QStringLiteral("bob")).first().mayHaveGone, numbers);

    QString shown;
    QSize size;
    const auto closer = CloseNextWithCtrlW(shown, size);
    SendNotices::ShowUnseen(*db.common, QStringLiteral("bob"), nullptr);
    QVERIFY(size.isValid());
    QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    QCOMPARE(shown.count(QLatin1Char('\n')) >= count, true);
    QVERIFY(shown.contains(numbers.last()));
    QCOMPARE(SendRecovery::UnseenNotices(*db.common, QStringLiteral("bob")).size(), 0);
}

void TestSendNoticeWindow::noticeNamesBothLists()
{
    SendNumbersDialog window(nullptr, QString(), SendNotices::NoticeText(QStringLiteral("传真"), 2, 1),
                             QStringLiteral("a\nb"), false);
    const QLabel *label = window.findChild<QLabel *>();
    QVERIFY(label->text().contains(QStringLiteral("传真")));
    QVERIFY(label->text().contains(QStringLiteral("2个号码可能已经发出")));
    QVERIFY(label->text().contains(QStringLiteral("1个号码没有发出")));
    const QPlainTextEdit *list = window.findChild<QPlainTextEdit *>();
    QVERIFY(list->isReadOnly());
    QVERIFY(list->textInteractionFlags() & Qt::TextSelectableByKeyboard);
}

// Mail goes to addresses; every other kind to numbers.
void TestSendNoticeWindow::mailNamesAddresses_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("other");
    QTest::newRow("邮件") << QStringLiteral("邮件") << QStringLiteral("地址") << QStringLiteral("号码");
    QTest::newRow("短信") << QStringLiteral("短信") << QStringLiteral("号码") << QStringLiteral("地址");
    QTest::newRow("传真") << QStringLiteral("传真") << QStringLiteral("号码") << QStringLiteral("地址");
}

void TestSendNoticeWindow::mailNamesAddresses()
{
    QFETCH(QString, caption);
    QFETCH(QString, word);
    QFETCH(QString, other);
    for (const QString &text : {SendNotices::NoticeText(caption, 2, 1), SendNotices::AskHeldText(caption, 2),
                                SendNotices::HeldLeftOutText(2, caption)}) {
        QVERIFY2(text.contains(word), qPrintable(text));
        QVERIFY2(!text.contains(other), qPrintable(text));
    }
}

QTEST_MAIN(TestSendNoticeWindow)
#include "tst_sendnoticewindow.moc"
