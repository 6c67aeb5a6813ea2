// TCommon's number classes, inbox counters, status text, contact log, temporary names and
// shell opening, on the embedded database.

#include "EmbeddedCommon.h"

#include "core/ShellOpen.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

// Takes the URLs handed to the desktop, so nothing is really opened.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Has to be a slot, because QDesktopServices finds the handler method by its name at run time.
    void Open(const QUrl &url) { opened << url; }
};

// Returns the path, or an empty string when the file cannot be opened, which callers can test. The
// permissions are set explicitly after writing, so the result does not depend on the process's
// umask and the executable bit is present only when passed in extra.
QString WriteFile(const QString &path, const QByteArray &content, QFile::Permissions extra = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | extra);
    return path;
}

} // namespace

// Each test function, and each row of a data-driven one, runs on its own EmbeddedCommon, so rows,
// hooks and messages start afresh every time.
class TestCommonServices : public QObject
{
    Q_OBJECT

    std::unique_ptr<EmbeddedCommon> db;

private slots:
    void init()
    {
        db = std::make_unique<EmbeddedCommon>();
        QVERIFY2(db->common->IsConnected(), qPrintable(db->common->ConnectionError()));
    }
    void cleanup() { db.reset(); }

    void numberTypeOf_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << "" << 5;
        QTest::newRow("five digits") << "95588" << 4;
        // No prefix in the table matches this number, yet the result is 3 and not the 5 of a
        // missing prefix: the leading zero decides before the table counts.
        QTest::newRow("leading zero, no look-up") << "01088886666" << 3;
        QTest::newRow("prefix found") << "13800000001" << 1;
        QTest::newRow("prefix missing") << "19900000001" << 5;
        // The first three characters are 1'3, so the quote lands in the looked-up prefix. It must
        // neither break the query nor match, which gives 5 as for any unknown prefix.
        QTest::newRow("quote in prefix") << "1'300000001" << 5;
    }
    void numberTypeOf()
    {
        QFETCH(QString, number);
        QFETCH(int, expected);
        // The table is emptied first so that 138 is the only known prefix and 199 is certain to be
        // missing.
        db->Run(QStringLiteral("delete from NumTypeDef"));
        db->Run(QStringLiteral("insert into NumTypeDef (号码前缀, 分类编号) values ('138', 1)"));
        QCOMPARE(db->common->NumberTypeOf(number), expected);
    }

    void reclassifyLeavesOtherUsersAlone()
    {
        db->Run(QStringLiteral("delete from NumTypeDef"));
        db->Run(QStringLiteral("insert into NumTypeDef (号码前缀, 分类编号) values ('138', 1)"));
        // The numbers cover a known prefix, an unknown one, an empty number, a short one and a
        // leading zero. All rows start with type 9, a value no rule yields, so any row left
        // untouched would show up.
        const QStringList numbers{"13800000001", "19900000001", "", "95588", "01088886666"};
        for (const QString &number : numbers)
            db->Run(QStringLiteral("insert into addrbook (UserId, 移动电话1, 号码类型编号) values ('bob', ?, 9)"), {number});
        db->Run(QStringLiteral("insert into addrbook (UserId, 移动电话1, 号码类型编号) values ('amy', '13800000001', 9)"));
        db->common->ReclassifyNumbers();
        // Unknown and empty numbers are stored as 0 here, whereas NumberTypeOf returns 5 for them.
        // The comparison relies on 编号 rising in the order of insertion.
        QCOMPARE(db->Column(QStringLiteral("select 号码类型编号 from addrbook where UserId='bob' order by 编号")),
                 (QStringList{"1", "0", "0", "4", "3"}));
        // Amy's number has the known prefix and would become 1 if the update were not limited to
        // the current user, bob.
        QCOMPARE(db->Column(QStringLiteral("select 号码类型编号 from addrbook where UserId='amy'")), QStringList{"9"});
    }

    void inboxCaptions_data()
    {
        QTest::addColumn<bool>("mail");
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("item");
        // With nothing unread the captions carry no number at all. Otherwise the group shows it in
        // round brackets and the item in square ones.
        QTest::newRow("sms none") << false << 0 << "短信" << "收信箱";
        QTest::newRow("sms three") << false << 3 << "短信(3)" << "收信箱[3]";
        QTest::newRow("mail none") << true << 0 << "邮件" << "收件箱";
        QTest::newRow("mail three") << true << 3 << "邮件(3)" << "收件箱[3]";
    }
    void inboxCaptions()
    {
        QFETCH(bool, mail);
        QFETCH(int, unread);
        QFETCH(QString, group);
        QFETCH(QString, item);
        const QString table = mail ? QStringLiteral("EmailReceive") : QStringLiteral("smsreceive");
        // State 1 marks an unread row. The table name is put in with arg because SQL placeholders
        // can stand for values only, not for names.
        for (int i = 0; i < unread; ++i)
            db->Run(QStringLiteral("insert into %1 (状态, UserId) values (1, 'bob')").arg(table));
        // Read rows and other users' rows are not counted.
        db->Run(QStringLiteral("insert into %1 (状态, UserId) values (0, 'bob')").arg(table));
        db->Run(QStringLiteral("insert into %1 (状态, UserId) values (1, 'amy')").arg(table));
        QStringList shown;
        TCommon::MainWindowHooks hooks;
        // Both captions are appended on each call, so the final comparison also fails if the hook
        // is called twice or not at all.
        hooks.SetInboxCaptions = [&shown](InboxKind, const InboxCaptions &captions) {
            shown << captions.group << captions.item;
        };
        db->common->SetMainWindowHooks(hooks);
        mail ? db->common->UpdateMailInboxCaption() : db->common->UpdateSmsInboxCaption();
        QCOMPARE(shown, (QStringList{group, item}));
    }

    void statusTextWaitsForTheMainWindow()
    {
        // No hook is set yet, so this text has nowhere to go. It must neither crash nor be
        // delivered later: the expected list starts with the text set after the hooks.
        db->common->SetStatusText(QStringLiteral("before"));
        QStringList shown;
        TCommon::MainWindowHooks hooks;
        hooks.SetStatusText = [&shown](const QString &text, int panel) { shown << QString::number(panel) + text; };
        db->common->SetMainWindowHooks(hooks);
        db->common->SetStatusText(QStringLiteral("载入"));
        db->common->SetStatusText(QStringLiteral("已连接"), 3);
        QCOMPARE(shown, (QStringList{"0载入", "3已连接"}));
    }

    void contactOperationLogged()
    {
        // The quote in the user name checks that the values are passed to the log's insert without
        // breaking the SQL.
        db->common->CurrentUserId = QStringLiteral("o'neil");
        db->common->LogContactOperation(QStringLiteral("张三"), 17, 1);
        // Joining the four columns with slashes lets one string check them all, and the
        // one-element list also proves that a single row was written.
        QCOMPARE(db->Column(QStringLiteral("select UserId || '/' || LinkMan || '/' || LinkManId || '/' || OpType "
                                           "from UserAddrBookOpLog")),
                 QStringList{"o'neil/张三/17/1"});
        const QStringList stamp = db->Column(QStringLiteral("select [DateTime] from UserAddrBookOpLog"));
        // value(0) gives an empty string when there is no row, so a missing entry fails the date
        // check instead of reading past the list.
        QVERIFY(QDateTime::fromString(stamp.value(0), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    }

    void tempFileNamesInTheOwnerOnlyFolder()
    {
        const QString folder = db->common->TempFolder;
        QCOMPARE(folder, db->home.filePath(QStringLiteral("temp")));
        // Masking with the two read bits and comparing with no permissions proves that neither the
        // group nor others can read the folder.
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        QCOMPARE(db->common->MakeTempFileName(QStringLiteral("a.wav")), folder + QStringLiteral("/a.wav"));
        WriteFile(folder + QStringLiteral("/a.wav"), "x");
        WriteFile(folder + QStringLiteral("/(1)a.wav"), "x");
        // Both a.wav and (1)a.wav exist by now, so the counter in front of the name moves on to 2.
        QCOMPARE(db->common->MakeTempFileName(QStringLiteral("a.wav")), folder + QStringLiteral("/(2)a.wav"));
        // A name from outside stays inside the folder.
        QCOMPARE(db->common->MakeTempFileName(QStringLiteral("../../x.txt")), folder + QStringLiteral("/x.txt"));
        // Two dots leave no usable file name once the folder part is gone, so the fixed name file
        // takes their place.
        QCOMPARE(db->common->MakeTempFileName(QStringLiteral("..")), folder + QStringLiteral("/file"));
        // A folder removed while running comes back.
        QVERIFY(QDir(folder).removeRecursively());
        // The returned name is ignored; the call matters for recreating the folder.
        db->common->MakeTempFileName(QStringLiteral("b"));
        QVERIFY(QFileInfo(folder).isDir());
    }

    void shellOpenChecks_data()
    {
        QTest::addColumn<QString>("name"); // a file made in the test's folder, or a link
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("text") << "note.txt" << QByteArray("hello") << false << true;
        QTest::newRow("pdf") << "fax.pdf" << QByteArray("%PDF-1.4\n") << false << true;
        QTest::newRow("http") << "http://example.com/a" << QByteArray() << false << true;
        QTest::newRow("https") << "https://example.com/" << QByteArray() << false << true;
        // The name and the content are harmless here, so the refusal can come only from the
        // executable bit.
        QTest::newRow("executable bit") << "tool" << QByteArray("data") << true << false;
        // The content has to outweigh the harmless extension. The literal is split because E is a
        // hex digit and would otherwise be read as part of the \x7f escape.
        QTest::newRow("elf, no bit") << "report.doc" << QByteArray("\x7f" "ELF\x02\x01\x01") << false << false;
        QTest::newRow("launcher") << "a.desktop" << QByteArray("[Desktop Entry]\nExec=x\n") << false << false;
        QTest::newRow("script") << "run.sh" << QByteArray("#!/bin/sh\necho\n") << false << false;
        QTest::newRow("windows program") << "setup.exe" << QByteArray("MZ") << false << false;
        QTest::newRow("spreadsheet") << "名单.xlsx" << QByteArray("PK\x03\x04") << false << true;
        QTest::newRow("web page") << "help.html" << QByteArray("<html></html>") << false << true;
        QTest::newRow("csv") << "list.csv" << QByteArray("a,b\r\n") << false << true;
        QTest::newRow("java web start") << "app.jnlp" << QByteArray("<?xml version=\"1.0\"?><jnlp/>") << false << false;
        // The bytes are the same as in the spreadsheet row, which is allowed, so here the
        // extension makes the difference.
        QTest::newRow("java archive") << "tool.jar" << QByteArray("PK\x03\x04") << false << false;
        QTest::newRow("debian package") << "fix.deb" << QByteArray("!<arch>\ndebian-binary") << false << false;
        QTest::newRow("flatpak reference") << "app.flatpakref" << QByteArray("[Flatpak Ref]\n") << false << false;
        QTest::newRow("registry file") << "fix.reg" << QByteArray("REGEDIT4\n") << false << false;
        QTest::newRow("windows batch") << "run.bat" << QByteArray("@echo off\r\n") << false << false;
        QTest::newRow("windows shortcut") << "report.lnk" << QByteArray("L\0\0\0") << false << false;
        QTest::newRow("python, no bit") << "fix.py" << QByteArray("print(1)\n") << false << false;
        QTest::newRow("launcher theme") << "x.theme" << QByteArray("[Desktop Entry]\n") << false << false;
        QTest::newRow("folder") << "folder" << QByteArray() << false << false;
        // The empty name is turned into gone, a file that is never created.
        QTest::newRow("missing") << "" << QByteArray() << false << false;
        QTest::newRow("other scheme") << "ftp://example.com/a" << QByteArray() << false << false;
        QTest::newRow("link without host") << "http:///etc/passwd" << QByteArray() << false << false;
    }
    void shellOpenChecks()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(bool, allowed);
        // A colon marks a link, which is passed on unchanged. Other names are placed in the test's
        // own folder.
        QString path = name.contains(u':') ? name : db->home.filePath(name.isEmpty() ? QStringLiteral("gone") : name);
        if (name == QLatin1String("folder"))
            QVERIFY(QDir(path).mkpath(QStringLiteral(".")));
        // Rows without content create no file, which suits the links, the folder and the missing
        // file. An empty path from WriteFile means the setup itself failed.
        if (!content.isEmpty())
            QVERIFY(!WriteFile(path, content, executable ? QFile::ExeOwner : QFile::Permissions()).isEmpty());
        const ShellOpenCheck check = CheckShellOpen(path);
        // The two results must agree: an allowed target has no refusal text and a valid URL, a
        // refused one has a text and no valid URL.
        QCOMPARE(check.refusal.isEmpty(), allowed);
        QCOMPARE(check.url.isValid(), allowed);
    }

    void shellOpenFileRefusesAndSays()
    {
        UrlCatcher catcher;
        // The handler is registered for the whole process and points to a local object. It is
        // therefore removed before the first comparison, since a failing QCOMPARE returns at once
        // and would leave it registered.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
        const QString document = WriteFile(db->home.filePath(QStringLiteral("a.txt")), "x");
        const QString program = WriteFile(db->home.filePath(QStringLiteral("b")), "x", QFile::ExeOwner);
        db->common->ShellOpenFile(QString());
        db->common->ShellOpenFile(program);
        db->common->ShellOpenFile(document);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(document)});
        // Three calls give one message: the empty path is ignored silently, the program is refused
        // with a message and the document is opened.
        QCOMPARE(db->messages.size(), 1);
        QVERIFY(db->messages.first().startsWith(QStringLiteral("打开错误|")));
        // The message has to end with the refused path, so the user can tell which file was meant.
        QVERIFY(db->messages.first().endsWith(program));
    }
};

// Supplies main and the application object. The moc file is included below because classes with
// Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestCommonServices)
#include "tst_commonservices.moc"
