// The mail template upload against a loopback FTP server.

#include "core/IniFileRM.h"
#include "email/TemplateUpload.h"
#include "LoopbackServer.h"

#include <QtTest>

class TestTemplateUpload : public QObject
{
    Q_OBJECT

private slots:
    void uploadsAndReplaces()
    {
        LoopbackServer server(PELMARK_TEST_FTP_SERVER);
        QVERIFY(server.IsRunning());
        // The test server offers no encryption; the user allowed the password in clear.
        const FtpEndpoint endpoint{QStringLiteral("127.0.0.1"), server.port, QStringLiteral("u"), QStringLiteral("p"),
                                   ServerTrust{true, QString()}};
        QCOMPARE(TemplateUpload::Upload(endpoint, QStringLiteral("新品 报价.html"), QByteArrayLiteral("first version")),
                 QString());
        QCOMPARE(TemplateUpload::Upload(endpoint, QStringLiteral("新品 报价.html"), QByteArrayLiteral("second")), QString());
        QCOMPARE(server.Read(QStringLiteral("新品 报价.html")), QByteArrayLiteral("second"));
    }

    void wrongPasswordGivesTheServersReason()
    {
        LoopbackServer server(PELMARK_TEST_FTP_SERVER);
        QVERIFY(server.IsRunning());
        const QString error = TemplateUpload::Upload({QStringLiteral("127.0.0.1"), server.port, QStringLiteral("u"),
                                                      QStringLiteral("wrong"), ServerTrust{true, QString()}},
                                                     QStringLiteral("a.html"), QByteArrayLiteral("x"));
        QVERIFY2(error.startsWith(QStringLiteral("530")), qPrintable(error));
    }

    void emptyHostIsToldClearly()
    {
        QCOMPARE(TemplateUpload::Upload(FtpEndpoint{}, QStringLiteral("a.html"), QByteArrayLiteral("x")),
                 TemplateUpload::NoServerText);
    }

    void namesStayInTheUploadFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("subject.html") << QStringLiteral("报价.html") << true;
        QTest::newRow("empty subject") << QStringLiteral(".html") << true;
        QTest::newRow("slash") << QStringLiteral("a/b.html") << false;
        QTest::newRow("backslash") << QStringLiteral("..\\b.html") << false;
        QTest::newRow("parent") << QStringLiteral("..") << false;
        QTest::newRow("colon") << QStringLiteral("c:x.html") << false;
    }
    void namesStayInTheUploadFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(TemplateUpload::IsUploadName(name), accepted);
    }

    void endpointFromTheSettingsFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("save.dat"));
        {
            TIniFileRM ini(file);
            ini.WriteString(QStringLiteral("Server"), QStringLiteral("TemplateFtpHost"), QStringLiteral(" ftp.example.cn "));
            ini.WriteString(QStringLiteral("Server"), QStringLiteral("TemplateFtpPassWord"), QStringLiteral("口令"));
        }
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(!raw.readAll().contains("ftp.example.cn"));
        const FtpEndpoint endpoint = TemplateUpload::ReadEndpoint(file);
        QCOMPARE(endpoint.host, QStringLiteral("ftp.example.cn"));
        QCOMPARE(endpoint.password, QStringLiteral("口令"));
        QCOMPARE(endpoint.port, 21);
    }
};

QTEST_MAIN(TestTemplateUpload)
#include "tst_templateupload.moc"
