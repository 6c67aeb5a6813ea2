// The notice of a send cut short: a scrolling, copyable list that fits a 1366x768 screen, closed
// with Ctrl+W, and seen only once its window was closed; and the registry's recovery of a run
// whose own kind completes it.
#include "EmbeddedCommon.h"
#include "ModalTestHelper.h"

#include "core/SendNoticeWindow.h"
#include "core/SendRecovery.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

namespace {

// Consecutive numbers from a fixed start, so a shorter list is always the beginning of a longer
// one. Callers rely on this to cut lists that don't overlap with mid().
QStringList ManyNumbers(int count)
{
    QStringList numbers;
    // The LL suffix keeps the sum in 64 bits, as the start value does not fit in 32.
    for (int i = 0; i < count; ++i)
        numbers << QString::number(13900000000LL + i);
    return numbers;
}

// Closes the next modal notice with the keys once it shows, noting what it showed.
[[nodiscard]] std::unique_ptr<QTimer> CloseNextWithCtrlW(QString &shown, QSize &size)
{
    // The caller must hold the returned timer until the modal has closed, and shown and size must
    // live as long, since the lambda writes to them by reference.
    return WhenModalShows([&shown, &size](QWidget *modal) {
        auto *window = qobject_cast<SendNumbersDialog *>(modal);
        // A failed check here returns from the lambda only, not from the test, and leaves shown
        // and size untouched.
        QVERIFY2(window, qPrintable(modal->metaObject()->className()));
        shown = window->NumbersText();
        size = window->frameGeometry().size();
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    });
}

// Cuts one run of numbers into three lists with nothing in common. For 3, 2 and 1, sent takes
// offsets 0 to 2, mayHaveGone is the first five less three, offsets 3 and 4, and neverWent is
// offset 5. Log table, log id and creation time are left for the caller to fill in before
// recording.
SendNotice NoticeOf(const QString &caption, int sent, int mayHaveGone, int neverWent)
{
    SendNotice notice;
    notice.caption = caption;
    notice.sent = ManyNumbers(sent);
    notice.mayHaveGone = ManyNumbers(mayHaveGone + sent).mid(sent);
    notice.neverWent = ManyNumbers(neverWent + mayHaveGone + sent).mid(mayHaveGone + sent);
    return notice;
}

} // namespace

// The wording is checked directly on the text functions of SendNotices. The window is checked by
// recording a notice, arming a timer that will act on the modal, and then calling ShowUnseen,
// which reads the notice back from the database.
class TestSendNoticeWindow : public QObject
{
    Q_OBJECT
private slots:
    void noticeFitsTheScreenAndIsSeenOnceClosed_data();
    void noticeFitsTheScreenAndIsSeenOnceClosed();
    void noticeTellsTheThreeApart();
    void mailNamesAddresses_data();
    void mailNamesAddresses();
    void questionTellsWentApartFromUnknown_data();
    void questionTellsWentApartFromUnknown();
};

// The largest row is the one that would push a window growing with its list past the screen's
// height.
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
    // The whole list must come back from the database in its order, even with 2000 numbers.
    QCOMPARE(SendRecovery::UnseenNotices(*db.common, QStringLiteral("bob")).first().mayHaveGone, numbers);

    QString shown;
    QSize size;
    // Must be armed before ShowUnseen, which doesn't return until the modal is closed.
    const auto closer = CloseNextWithCtrlW(shown, size);
    SendNotices::ShowUnseen(*db.common, QStringLiteral("bob"), nullptr);
    // A default QSize is invalid, so this fails if no notice appeared or the modal was of another
    // class.
    QVERIFY(size.isValid());
    QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    // A heading line above the numbers makes at least one line break for each number, even when
    // there is just one.
    QCOMPARE(shown.count(QLatin1Char('\n')) >= count, true);
    QVERIFY(shown.contains(numbers.last()));
    // Closing the window is what marks the notice as seen; it was still unseen before ShowUnseen.
    QCOMPARE(SendRecovery::UnseenNotices(*db.common, QStringLiteral("bob")).size(), 0);
}

// Sent (answered and logged), result unknown and never sent, each counted and listed on its own;
// those never sent go to the clipboard on their own.
void TestSendNoticeWindow::noticeTellsTheThreeApart()
{
    const SendNotice notice = NoticeOf(QStringLiteral("传真"), 3, 2, 1);
    const QString text = SendNotices::NoticeText(notice);
    QVERIFY2(text.contains(QStringLiteral("传真")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("3个号码已经发出")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("2个号码发送结果未知")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("1个号码没有发出")), qPrintable(text));
    // A blank line parts the sections. The first line of each is its heading, which mid(1) drops
    // to leave the bare numbers.
    const QStringList sections = SendNotices::NoticeNumberText(notice).split(QStringLiteral("\n\n"));
    QCOMPARE(sections.size(), 3);
    QCOMPARE(sections.at(0).split(QLatin1Char('\n')).mid(1), notice.sent);
    QCOMPARE(sections.at(1).split(QLatin1Char('\n')).mid(1), notice.mayHaveGone);
    QCOMPARE(sections.at(2).split(QLatin1Char('\n')).mid(1), notice.neverWent);

    EmbeddedCommon db;
    // A copy gets the log fields that recording needs, and notice stays as the expected value.
    SendNotice recorded = notice;
    recorded.logTable = QStringLiteral("faxsendlog");
    recorded.logId = 9;
    recorded.created = QDateTime::currentDateTime();
    SendRecovery::RecordNotice(*db.common, QStringLiteral("bob"), recorded);
    const auto copier = WhenModalShows([](QWidget *modal) {
        auto *window = qobject_cast<SendNumbersDialog *>(modal);
        QVERIFY2(window, qPrintable(modal->metaObject()->className()));
        // The button is found by its caption and clicked while the window is still open.
        for (QPushButton *button : window->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("复制没有发出的号码"))
                button->click();
        // Ends the modal loop so that ShowUnseen can return to the test.
        window->reject();
    });
    // Emptied first, so that text left from earlier can't satisfy the comparison.
    QGuiApplication::clipboard()->clear();
    SendNotices::ShowUnseen(*db.common, QStringLiteral("bob"), nullptr);
    // Only the sixth number, 13900000005, may be there; the five sent or unknown ones must not be
    // copied with it.
    QCOMPARE(QGuiApplication::clipboard()->text(), notice.neverWent.join(QLatin1Char('\n')));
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
    // One answered number, offset 0, and one of unknown result, offset 1, so both parts of the
    // texts are filled.
    const HeldNumbers held{ManyNumbers(1), ManyNumbers(2).mid(1)};
    for (const QString &text : {SendNotices::NoticeText(NoticeOf(caption, 1, 1, 1)), SendNotices::AskHeldText(caption, held),
                                SendNotices::HeldLeftOutText(held, caption)}) {
        QVERIFY2(text.contains(word), qPrintable(text));
        QVERIFY2(!text.contains(other), qPrintable(text));
    }
    // Mail is not charged: its receivers would get it twice.
    const QString ask = SendNotices::AskHeldText(caption, held);
    // Comparing two booleans checks both directions: the charge warning must be there for 短信 and
    // 传真 and missing for 邮件, and the next line the reverse.
    QCOMPARE(ask.contains(QStringLiteral("收费")), caption != QStringLiteral("邮件"));
    QCOMPARE(ask.contains(QStringLiteral("收件人重复收到")), caption == QStringLiteral("邮件"));
}

// The question before held numbers go again names those the service answered (they went) apart
// from those whose result is unknown, each counted and listed on its own.
void TestSendNoticeWindow::questionTellsWentApartFromUnknown_data()
{
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("unknown");
    QTest::newRow("both") << 3 << 2;
    QTest::newRow("went only") << 4 << 0;
    QTest::newRow("unknown only") << 0 << 5;
}

void TestSendNoticeWindow::questionTellsWentApartFromUnknown()
{
    QFETCH(int, answered);
    QFETCH(int, unknown);
    // For 3 and 2, answered takes offsets 0 to 2 and unknown offsets 3 and 4; for 4 and 0, mid(4)
    // of four numbers leaves unknown empty.
    const HeldNumbers held{ManyNumbers(answered), ManyNumbers(answered + unknown).mid(answered)};
    const QString text = SendNotices::AskHeldText(QStringLiteral("短信"), held);
    // An empty group must not be mentioned, so "0个已经发出" would fail here just as a missing count
    // would.
    QCOMPARE(text.contains(QStringLiteral("%1个已经发出").arg(answered)), answered > 0);
    QCOMPARE(text.contains(QStringLiteral("%1个发送结果未知").arg(unknown)), unknown > 0);
    QVERIFY2(text.contains(QStringLiteral("是否仍然发送到这些号码")), qPrintable(text));
    // Sections are taken off the front as they are checked, so the answered ones must come before
    // the unknown.
    QStringList sections = SendNotices::HeldNumberText(QStringLiteral("短信"), held).split(QStringLiteral("\n\n"));
    if (answered > 0) {
        QVERIFY2(sections.first().startsWith(QStringLiteral("已经发出的号码")), qPrintable(sections.first()));
        QCOMPARE(sections.takeFirst().split(QLatin1Char('\n')).mid(1), held.answered);
    }
    if (unknown > 0) {
        QVERIFY2(sections.first().startsWith(QStringLiteral("发送结果未知")), qPrintable(sections.first()));
        QCOMPARE(sections.takeFirst().split(QLatin1Char('\n')).mid(1), held.unknown);
    }
    // Nothing may be left over: a group without numbers gets no section, not even a bare heading.
    QVERIFY(sections.isEmpty());
}

QTEST_MAIN(TestSendNoticeWindow)
#include "tst_sendnoticewindow.moc"
