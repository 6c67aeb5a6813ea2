// A received mail is shown with only the pictures it carries: whatever address its HTML or its
// subject names, nothing is read from the disk or the network, and the mail shows at once.

#include "email/EmailRecForm.h"
#include "tests/core/EmbeddedCommon.h"
#include "tests/core/HostilePictures.h"

#include <QLabel>
#include <QTableView>
#include <QTextBrowser>
#include <QtTest>

class TestInboxPictures : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EmbeddedCommon> db;
    std::unique_ptr<HostilePictures> files;

    void AddMail(const QString &subject, const QString &body)
    {
        db->Run(QStringLiteral("insert into EmailReceive (标题, 邮件内容, 状态, UserId) values (?, ?, 1, 'bob')"),
                {subject, body});
    }

    // The inbox opened on its only mail, which is then selected as a user would click it.
    MeasuredStep ShowOnlyMail(TEmailRecForm &inbox, QWidget &shown)
    {
        inbox.LoadRecords();
        inbox.resize(800, 600);
        inbox.show();
        inbox.Grid->clearSelection();
        inbox.Grid->setCurrentIndex(QModelIndex());
        return MeasureStep([&inbox, &shown] {
            inbox.Grid->setCurrentIndex(inbox.Grid->model()->index(0, 2));
            return shown.grab().toImage();
        });
    }

private slots:
    void init()
    {
        db = std::make_unique<EmbeddedCommon>();
        files = std::make_unique<HostilePictures>();
        QVERIFY(files->Ready());
    }
    void cleanup()
    {
        db.reset();
        files.reset();
    }

    void mailShowsOnlyItsOwnPictures_data() { AddPictureAddressRows(false); }
    void mailShowsOnlyItsOwnPictures()
    {
        QFETCH(QString, kind);
        QFETCH(bool, shows);
        AddMail(QStringLiteral("图片"), QStringLiteral("<HTML><body><p>看图</p>") + files->ImageTag(kind)
                                            + QStringLiteral("<table background=\"") + files->Address(kind)
                                            + QStringLiteral("\"><tr><td>表格</td></tr></table></body></HTML>"));
        TEmailRecForm inbox(nullptr, *db->common);
        const MeasuredStep shown = ShowOnlyMail(inbox, *inbox.Browser);
        QVERIFY(inbox.Browser->toPlainText().contains(QStringLiteral("看图")));
        QCOMPARE(ShowsColour(shown.image, HostilePictures::Red), shows);
        const QString harm = files->HarmOf(shown);
        QVERIFY2(harm.isEmpty(), qPrintable(harm));
    }

    // A subject is text, whatever it looks like.
    void subjectShowsAsWritten()
    {
        const QString subject = files->ImageTag(QStringLiteral("picture"));
        AddMail(subject, QStringLiteral("正文"));
        TEmailRecForm inbox(nullptr, *db->common);
        const MeasuredStep shown = ShowOnlyMail(inbox, *inbox.SubjectLabel);
        QCOMPARE(inbox.SubjectLabel->text(), subject);
        QVERIFY(!ShowsColour(shown.image, HostilePictures::Red));
    }
};

QTEST_MAIN(TestInboxPictures)
#include "tst_inboxpictures.moc"
