// The phrase library window on an embedded database: what a user sees, the delete rights,
// adding through a category question, and the picker.
#include "SmsTestDatabase.h"

#include "messaging/PhraseLibrary.h"
#include "messaging/SmsLibForm.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {
class ScriptedSmsLibForm : public TSMSLibForm
{
public:
    using TSMSLibForm::TSMSLibForm;
    QStringList informed;
    QString categoryName;
    std::optional<QString> editedText;

protected:
    void Inform(const QString &text) override { informed << text; }
    bool Confirm(const QString &) override { return true; }
    QString AskCategoryName() override { return categoryName; }
    std::optional<QString> EditPhrase(const QString &) override { return editedText; }
};

class QuietEditForm : public TSMSLibEditForm
{
public:
    using TSMSLibEditForm::TSMSLibEditForm;
    QStringList informed;

protected:
    void Inform(const QString &text) override { informed << text; }
};
} // namespace

class TestSmsLibForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sharedCategoryNeedsAdministrator();
    void ownCategoryOwnerDeletesOthersPhrases();
    void addingWithoutCategoryAsksForOne();
    void pickerTakesDoubleClickedPhrase();
    void emptyPhraseRefused();

private:
    std::unique_ptr<SmsTestDatabase> db_;
};

void TestSmsLibForm::init()
{
    db_ = std::make_unique<SmsTestDatabase>();
}

void TestSmsLibForm::cleanup()
{
    db_.reset();
}

void TestSmsLibForm::sharedCategoryNeedsAdministrator()
{
    TCommon &common = db_->Common();
    PhraseLibrary::AddCategory(common, QStringLiteral("公用"), QString(""));
    PhraseLibrary::AddPhrase(common, 1, QStringLiteral("amy的短语"), QStringLiteral("amy"));
    ScriptedSmsLibForm form(nullptr, common);
    form.Button4Click();
    form.Button2Click();
    QCOMPARE(form.informed, (QStringList{PhraseMessage::NoPhraseRight, PhraseMessage::NoCategoryRight}));
    QCOMPARE(db_->Count(QStringLiteral("MessageLib")), 1);
    common.IsAdmin = true;
    form.Button2Click();
    QCOMPARE(db_->Count(QStringLiteral("MessageLib")), 0);
    QCOMPARE(db_->Count(QStringLiteral("MessageLibType")), 0);
}

void TestSmsLibForm::ownCategoryOwnerDeletesOthersPhrases()
{
    TCommon &common = db_->Common();
    PhraseLibrary::AddCategory(common, QStringLiteral("我的"), QStringLiteral("bob"));
    PhraseLibrary::AddPhrase(common, 1, QStringLiteral("amy的短语"), QStringLiteral("amy"));
    ScriptedSmsLibForm form(nullptr, common);
    form.Button4Click();
    QVERIFY(form.informed.isEmpty());
    QCOMPARE(db_->Count(QStringLiteral("MessageLib")), 0);
}

void TestSmsLibForm::addingWithoutCategoryAsksForOne()
{
    ScriptedSmsLibForm form(nullptr, db_->Common());
    form.Button3Click();
    QCOMPARE(form.informed, QStringList{PhraseMessage::NoCategory});
    QCOMPARE(db_->Count(QStringLiteral("MessageLibType")), 0);
    form.categoryName = QStringLiteral("节日问候");
    form.Button1Click();
    form.editedText = QStringLiteral("新年快乐");
    form.Button3Click();
    QCOMPARE(db_->Count(QStringLiteral("MessageLib where 短语内容='新年快乐' and userId='bob' and 短语类别编号=1")), 1);
    QCOMPARE(form.ADOQuery1.RecordCount(), 1);
}

void TestSmsLibForm::pickerTakesDoubleClickedPhrase()
{
    TCommon &common = db_->Common();
    PhraseLibrary::AddCategory(common, QStringLiteral("我的"), QStringLiteral("bob"));
    PhraseLibrary::AddPhrase(common, 1, QStringLiteral("第一句"), QStringLiteral("bob"));
    PhraseLibrary::AddPhrase(common, 1, QStringLiteral("第二句"), QStringLiteral("amy"));
    ScriptedSmsLibForm form(nullptr, common);
    form.PickerMode = true;
    form.DBGridEh1->setCurrentIndex(form.ADOQuery1.index(1, 2));
    emit form.DBGridEh1->doubleClicked(form.DBGridEh1->currentIndex());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.PickedPhrase, QStringLiteral("第二句"));
}

void TestSmsLibForm::emptyPhraseRefused()
{
    QuietEditForm edit(nullptr, QString());
    edit.Button1->click();
    QCOMPARE(edit.informed, QStringList{PhraseMessage::EmptyPhrase});
    QCOMPARE(edit.result(), 0);
    edit.DBMemo1->setPlainText(QStringLiteral("  "));
    edit.Button1->click();
    QCOMPARE(edit.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestSmsLibForm)
#include "tst_smslibform.moc"
