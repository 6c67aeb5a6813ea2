// The call notices and failure notices of the CTI link shown with the slide-in notice, and the
// click on a call notice's text opening the call.

#include "core/CommonCtiReplies.h"
#include "core/NoticeForm.h"
#include "telephony/CtiClient.h"
#include "telephony/CtiNotices.h"
#include "telephony/CtiNotificationHandler.h"
#include "tests/core/NoticeTestHelper.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

// Follows the signals of the CTI client and handler to the slide-in notice on screen, without a
// server or any datagram. ConnectCtiNotices joins the two ends; the tests then trigger the signals
// and read the labels of the open notices.
class TestCtiNotices : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test function. The counts of open notices start from none only
    // if the previous test's windows are gone.
    void cleanup()
    {
        for (TMessageForm *notice : OpenNotices())
            delete notice;
    }

    void callNoticesShareOneWindow()
    {
        CtiReplyList replies;
        CtiClient client(replies, [] { return QStringLiteral("bob"); });
        CtiNotificationHandler handler(client);
        // Has to come before the signals are emitted, since a signal without a connection is lost.
        ConnectCtiNotices(client, handler);
        QList<QStringList> opened;
        handler.IncomingCallWindow = [&opened](const QString &number, const QString &id) { opened.append({number, id}); };

        emit handler.IncomingCallNotice(QStringLiteral("13800138000"), QStringLiteral("4711"));
        emit handler.IncomingCallNotice(QStringLiteral("057188886666"), QStringLiteral("4712"));
        // The second call reuses the first one's window and replaces its text, so only the newest
        // call can be seen and clicked.
        const QList<TMessageForm *> notices = OpenNotices();
        QCOMPARE(notices.size(), 1);
        TMessageForm *notice = notices.first();
        QCOMPARE(notice->KindId, CtiCallNoticeKind);
        QCOMPARE(notice->Label1->text(), QStringLiteral("来电提示"));
        QCOMPARE(notice->Label2->text(), QStringLiteral("057188886666"));

        // The click handler is called directly. It must open the second call, with id 4712,
        // because that is the one shown.
        notice->OnTextClick(notice->Texts);
        QCOMPARE(opened, QList<QStringList>({{"057188886666", "4712"}}));

        // An outgoing call takes over the same window too, so the pointer kept above shows the new
        // title.
        emit handler.OutgoingCallNotice(QStringLiteral("139"), QStringLiteral("9"));
        QCOMPARE(OpenNotices().size(), 1);
        QCOMPARE(notice->Label1->text(), QStringLiteral("去电提示"));
    }

    void failureNotice()
    {
        CtiReplyList replies;
        CtiClient client(replies, [] { return QStringLiteral("bob"); });
        CtiNotificationHandler handler(client);
        ConnectCtiNotices(client, handler);
        // Feeding in the result code directly skips the request and its wait; 1002 is the code for
        // a phone in use.
        client.OnCtiDialReply(1002);
        const QList<TMessageForm *> notices = OpenNotices();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first()->Label1->text(), QStringLiteral("呼叫失败"));
        QCOMPARE(notices.first()->Label2->text(), QStringLiteral("电话正在使用无法拨号"));
    }
};

// The notices are widgets, so a full QApplication is needed.
QTEST_MAIN(TestCtiNotices)
#include "tst_ctinotices.moc"
