// The channel browser on pages served on loopback: home, back and forward, new windows in the
// same view, and addresses that are no web addresses refused.

#include "../../core/ModalTestHelper.h"

#include "core/DataFolder.h"
#include "core/InputBoxForm.h"
#include "core/IniFileRM.h"
#include "records/CorpSiteRules.h"
#include "records/browser/CorpSiteForm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtTest>

namespace {

// Answers GET /<name>.html with a page titled <name>; every page links to the others.
class PageServer : public QTcpServer
{
public:
    PageServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { Answer(*socket); });
                // The server owns its sockets until it is destroyed; this frees each one as soon
                // as its connection ends.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // No port is given, so the system picks a free one, which Address reads from serverPort.
        QVERIFY(listen(QHostAddress::LocalHost));
    }
    QString Address(const QString &page) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2.html").arg(serverPort()).arg(page);
    }

private:
    static void Answer(QTcpSocket &socket)
    {
        const QByteArray request = socket.readAll();
        // For "GET /a.html HTTP/1.1" the second word is "/a.html"; without the slash and the five
        // characters of ".html" it leaves "a". Other paths are answered too: "/favicon.ico" gives
        // the title "favico".
        const QList<QByteArray> words = request.left(request.indexOf('\n')).split(' ');
        QByteArray name = words.value(1).mid(1);
        name.chop(5);
        const QByteArray body = "<html><head><title>" + name + "</title></head><body>"
                                "<a id='b' href='/b.html'>b</a> <a id='blank' href='/c.html' target='_blank'>c</a>"
                                "</body></html>";
        socket.write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // The socket closes only after the waiting bytes are written, so the page arrives whole.
        socket.disconnectFromHost();
    }
};

// Collects messages in told, where a test can compare them or check that there were none.
class QuietCorpSiteForm : public TCorpSiteForm
{
public:
    QStringList told;

protected:
    void Inform(const QString &text) override { told << text; }
};

// In milliseconds. The waits end as soon as their condition holds, so the full time is spent only
// on a failure.
constexpr int PageTimeout = 20000;

void RunScript(TCorpSiteForm &form, const QString &script)
{
    // Returns before the script has run, so the caller has to wait for its effect.
    form.Web1->page()->runJavaScript(script);
}

// Shows the window on the page "a" as its home; false when the page did not come.
bool ShowPageA(TCorpSiteForm &form, const PageServer &server)
{
    form.show();
    form.HomeAddress = server.Address(QStringLiteral("a"));
    form.IeBtnHomeClick();
    // The title tells which page has arrived. The waiting also runs the event loop, without which
    // PageServer, living in the same thread, could not answer.
    return QTest::qWaitFor([&form] { return form.Web1->title() == QLatin1String("a"); }, PageTimeout);
}

} // namespace

class TestCorpSiteForm : public QObject
{
    Q_OBJECT

private slots:
    void startsBlankWithHistoryButtonsOff()
    {
        QuietCorpSiteForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("企业频道"));
        QCOMPARE(form.HomeAddress, QStringLiteral("about:blank"));
        QCOMPARE(form.DefaultHomeAddress, form.HomeAddress);
        QVERIFY(!form.IeBtnBack->isEnabled());
        QVERIFY(!form.IeBtnForward->isEnabled());
        // A right click on the page opens no browser menu; the tool bar keeps its own behaviour.
        QCOMPARE(form.Web1->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(form.CoolBar1->contextMenuPolicy(), Qt::DefaultContextMenu);
        form.show();
        QTRY_COMPARE_WITH_TIMEOUT(form.Web1->url().toString(), QStringLiteral("about:blank"), PageTimeout);
        // about:blank is no web address, yet as the start page it has to load without a message.
        QVERIFY(form.told.isEmpty());
    }

    void homeBackAndForward()
    {
        PageServer server;
        QuietCorpSiteForm form;
        QVERIFY(ShowPageA(form, server));
        // Another channel opened in the same window.
        form.HomeAddress = server.Address(QStringLiteral("b"));
        // Setting HomeAddress loads nothing by itself; the button goes to whatever address it
        // holds at that moment.
        form.IeBtnHome->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(form.Web1->title(), QStringLiteral("b"), PageTimeout);
        // The buttons may follow the history a little later than the title, hence the retry. At
        // the newest page there is nothing to go forward to.
        QTRY_VERIFY(form.IeBtnBack->isEnabled());
        QVERIFY(!form.IeBtnForward->isEnabled());
        form.IeBtnBack->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(form.Web1->title(), QStringLiteral("a"), PageTimeout);
        QTRY_VERIFY(form.IeBtnForward->isEnabled());
        form.IeBtnForward->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(form.Web1->title(), QStringLiteral("b"), PageTimeout);
        QTRY_VERIFY(!form.IeBtnForward->isEnabled());
        form.IeBtnRefresh->trigger();
        // The title is "b" before and after the reload, so the bar falling back to 0 serves as the
        // sign that loading is over.
        QTRY_COMPARE(form.ProgressBar1->value(), 0);
        QCOMPARE(form.Web1->title(), QStringLiteral("b"));
        QVERIFY(form.told.isEmpty());
    }

    void newWindowsOpenInTheSameView_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("title");
        // A new window can be asked for by a link's target or by a script; both have to end in the
        // existing view.
        QTest::newRow("target _blank") << "document.getElementById('blank').click()" << "c";
        QTest::newRow("window.open") << "window.open('/d.html')" << "d";
    }
    void newWindowsOpenInTheSameView()
    {
        QFETCH(QString, script);
        QFETCH(QString, title);
        PageServer server;
        QuietCorpSiteForm form;
        form.show();
        // Counted after show, so that the form is already included and a further window would
        // raise the number. The second show in ShowPageA changes nothing.
        const qsizetype windows = QApplication::topLevelWidgets().size();
        QVERIFY(ShowPageA(form, server));
        RunScript(form, script);
        QTRY_COMPARE_WITH_TIMEOUT(form.Web1->title(), title, PageTimeout);
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    }

    void addressesThatAreNoWebAddressesAreRefused_data()
    {
        QTest::addColumn<QString>("home");
        QTest::newRow("local file") << "file:///etc/passwd";
        // A plain path without a scheme, which must not be taken for a file to open or run.
        QTest::newRow("program") << "/usr/bin/xterm";
    }
    void addressesThatAreNoWebAddressesAreRefused()
    {
        QFETCH(QString, home);
        PageServer server;
        QuietCorpSiteForm form;
        QVERIFY(ShowPageA(form, server));
        form.HomeAddress = home;
        form.IeBtnHomeClick();
        // Exactly one message: the fixed text followed by the address as it was given.
        QCOMPARE(form.told, QStringList{CorpSiteRules::RefusedText + home});
        // There is no event to wait for when nothing should happen; the pause gives a load begun
        // in error time to replace the title.
        QTest::qWait(300);
        QCOMPARE(form.Web1->title(), QStringLiteral("a"));
    }

    void aPageCannotLeaveForALocalFile()
    {
        PageServer server;
        QuietCorpSiteForm form;
        QVERIFY(ShowPageA(form, server));
        // Loads through the view itself and so goes round the home button; the refusal has to come
        // from the page's own navigation. It arrives later, hence the wait for the message.
        form.Web1->load(QUrl(QStringLiteral("file:///etc/hostname")));
        QTRY_COMPARE_WITH_TIMEOUT(form.told.size(), 1, PageTimeout);
        QCOMPARE(form.Web1->title(), QStringLiteral("a"));
    }

    void typedHomeAddressIsKeptInSaveDat()
    {
        QTemporaryDir home;
        // Set before the path of save.dat is asked for, so that the file lies in the temporary
        // folder.
        qputenv("PELMARK_HOME", home.path().toUtf8());
        PageServer server;
        QuietCorpSiteForm form;
        form.show();
        const QString saveDat = DataFolder::FilePath(QStringLiteral("save.dat"));
        form.TakeTypedHomeAddress(QStringLiteral("file:///etc/passwd"));
        form.TakeTypedHomeAddress(QString());
        // The local file gives one message and the empty text none; the next check shows that
        // neither was stored.
        QCOMPARE(form.told.size(), 1);
        QCOMPARE(TIniFileRM(saveDat).ReadString(QStringLiteral("Main"), QStringLiteral("CorpSite"), QString()), QString());
        // An accepted address does three things: it is loaded at once, becomes HomeAddress and is
        // written to save.dat, which is read back here through a new TIniFileRM.
        form.TakeTypedHomeAddress(server.Address(QStringLiteral("e")));
        QTRY_COMPARE_WITH_TIMEOUT(form.Web1->title(), QStringLiteral("e"), PageTimeout);
        QCOMPARE(form.HomeAddress, server.Address(QStringLiteral("e")));
        QCOMPARE(TIniFileRM(saveDat).ReadString(QStringLiteral("Main"), QStringLiteral("CorpSite"), QString()),
                 server.Address(QStringLiteral("e")));
        qunsetenv("PELMARK_HOME");
    }

    // Ctrl+Shift+Alt with the right button on 首 页 asks for the address.
    void homeButtonWithEveryModifierAsksForAnAddress()
    {
        QTemporaryDir home;
        qputenv("PELMARK_HOME", home.path().toUtf8());
        PageServer server;
        QuietCorpSiteForm form;
        QVERIFY(ShowPageA(form, server));
        QString prompt;
        // Prepared before the mouse press, since the press opens a modal box and does not return
        // until that box is closed.
        OnModal([&prompt, &server](QWidget *modal) {
            auto *box = qobject_cast<TInputBoxForm *>(modal);
            // A failure here leaves only this function, not the test around it.
            QVERIFY(box);
            prompt = box->windowTitle() + u'|' + box->Label1->text();
            box->Edit1->setText(server.Address(QStringLiteral("f")));
            box->accept();
        });
        // An action has no area of its own to click, so the press goes to the tool button that
        // shows it. No release is sent: the press alone has to open the box.
        QTest::mousePress(form.CoolBar1->widgetForAction(form.IeBtnHome), Qt::RightButton,
                          Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        // Already filled in at this point, because the box was accepted while the press was being
        // handled.
        QCOMPARE(prompt, QStringLiteral("输入框|请输入新企业频道网址"));
        QTRY_COMPARE_WITH_TIMEOUT(form.Web1->title(), QStringLiteral("f"), PageTimeout);
        qunsetenv("PELMARK_HOME");
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestCorpSiteForm)
#include "tst_corpsiteform.moc"
