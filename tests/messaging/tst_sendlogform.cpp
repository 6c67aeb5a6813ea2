// The sent-SMS log window on an embedded database: totals, the recipients of the current
// message, own rows for a non-administrator, the recipient search, delete and the picker. With
// PELMARK_SCREENSHOT set to a file name the filled window is also saved as a picture.
#include "../core/FakeListSession.h"
#include "SmsTestDatabase.h"

#include "core/XlsxExport.h"
#include "messaging/SendLogForm.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSqlQueryModel>
#include <QTableView>

namespace {
// The list session over the test's TCommon connection.
class CommonSession : public FakeListSession
{
public:
    explicit CommonSession(TCommon &common) : common_(common) {}
    QSqlDatabase Connection() const override { return common_.Database(); }
    QString ExecSql(const QString &sql) override
    {
        statements << sql;
        try {
            common_.ExecSql(sql);
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    }

private:
    TCommon &common_;
};

class QuietSendLogForm : public TSendLogForm
{
public:
    using TSendLogForm::TSendLogForm;
    QStringList informed;
    bool confirm = true;

protected:
    void Inform(const QString &text) override { informed << text; }
    bool Confirm(const QString &) override { return confirm; }
};
} // namespace

class TestSendLogForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void totalsAndRecipients();
    void ownRowsOnly();
    void deleteRemovesRecipients();
    void pickerTakesText();
    void exportWritesWorkbook();

private:
    std::unique_ptr<SmsTestDatabase> db_;
    std::unique_ptr<CommonSession> session_;
};

void TestSendLogForm::init()
{
    db_ = std::make_unique<SmsTestDatabase>(QStringLiteral("admin"));
    TCommon &common = db_->Common();
    common.ExecSql(QStringLiteral("insert into smssendlog (短信内容,发送时间,说明,内容条数,接收号码个数,UserId) values "
                                  "('三条的通知','2026-03-01 10:00:00','普通短信',3,100,'admin'),"
                                  "('一条的通知','2026-03-02 10:00:00','普通短信',1,5,'admin'),"
                                  "('别人的','2026-03-03 10:00:00','普通短信',1,7,'amy')"));
    common.ExecSql(QStringLiteral("insert into SendLogNumbers (短信编号,姓名,手机号码,单位,UserId) values "
                                  "(2,'王小明','13911112222','华信','admin'),(2,'','13600001111','新号码','admin'),"
                                  "(1,'王小明','13911112222','华信','admin')"));
    session_ = std::make_unique<CommonSession>(common);
    session_->userId = QStringLiteral("admin");
    session_->users = {UserEntry{QStringLiteral("admin"), QStringLiteral("管理员")},
                       UserEntry{QStringLiteral("amy"), QStringLiteral("艾米")}};
}

void TestSendLogForm::cleanup()
{
    session_.reset();
    db_.reset();
}

void TestSendLogForm::totalsAndRecipients()
{
    QuietSendLogForm form(*session_, db_->Common(), 0, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    QCOMPARE(form.Label2->text(), QStringLiteral("共发送305条短信"));
    QCOMPARE(form.CountLabel()->text(), QStringLiteral("（共2条）"));
    // Newest first: the 1-segment message, with its two recipients.
    QCOMPARE(form.Label7->text(), QStringLiteral("（共2条）"));
    form.Grid()->setCurrentIndex(form.Model()->index(1, 1));
    QCOMPARE(form.Label7->text(), QStringLiteral("（共1条）"));
    form.UserChoice()->setCurrentIndex(0);
    QCOMPARE(form.Label2->text(), QStringLiteral("共发送312条短信"));
    if (const QByteArray file = qgetenv("PELMARK_SCREENSHOT"); !file.isEmpty()) {
        form.resize(900, 420);
        form.show();
        QTest::qWait(200);
        QVERIFY(form.grab().save(QString::fromLocal8Bit(file)));
    }
}

void TestSendLogForm::ownRowsOnly()
{
    db_->Common().CurrentUserId = QStringLiteral("amy");
    session_->userId = QStringLiteral("amy");
    QuietSendLogForm form(*session_, db_->Common(), 0, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    QCOMPARE(form.Model()->rowCount(), 1);
    QCOMPARE(form.Label2->text(), QStringLiteral("共发送7条短信"));
    QVERIFY(!form.ExportAction()->isVisible());
    QVERIFY(!form.ExportNumbersAction->isVisible());
    QVERIFY(!form.DeleteAction()->isVisible());
}

void TestSendLogForm::deleteRemovesRecipients()
{
    QuietSendLogForm form(*session_, db_->Common(), 0, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    form.DeleteClick();
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers where 短信编号=2")), 0);
    QCOMPARE(db_->Count(QStringLiteral("SendLogNumbers")), 1);
    QCOMPARE(form.Label2->text(), QStringLiteral("共发送300条短信"));
}

void TestSendLogForm::pickerTakesText()
{
    QuietSendLogForm form(*session_, db_->Common(), 1, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    QSignalSpy finished(&form, &TSendLogForm::PickFinished);
    emit form.Grid()->doubleClicked(form.Model()->index(0, 1));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(form.PickedKind, 1);
    QCOMPARE(form.PickedText(), QStringLiteral("一条的通知"));
    form.DBGridEh2->setCurrentIndex(form.DBGridEh2->model()->index(1, 3));
    emit form.DBGridEh2->doubleClicked(form.DBGridEh2->currentIndex());
    QCOMPARE(form.PickedKind, 2);
    QCOMPARE(form.PickedText(), QStringLiteral("13600001111"));
}

void TestSendLogForm::exportWritesWorkbook()
{
    QuietSendLogForm form(*session_, db_->Common(), 0, nullptr, db_->DataFolder() + QStringLiteral("/save.dat"));
    const QString path = db_->DataFolder() + QStringLiteral("/log.xlsx");
    QCOMPARE(XlsxExport::Write(*form.Model(), path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(2), QByteArray("PK"));
    QVERIFY(!XlsxExport::Write(*form.Model(), db_->DataFolder() + QStringLiteral("/no/such/log.xlsx")).isEmpty());
}

QTEST_MAIN(TestSendLogForm)
#include "tst_sendlogform.moc"
