// The phrase library window on an embedded database: what a user sees, the delete rights,
// adding through a category question, and the picker.
#include "../core/GridExercise.h"
#include "GridCaptions.h"
#include "SmsTestDatabase.h"

#include "messaging/PhraseLibrary.h"
#include "messaging/SmsLibForm.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {
// Replaces the window's messages and questions with recorded texts and prepared answers, so button
// clicks run through without a modal box waiting for a user.
class ScriptedSmsLibForm : public TSMSLibForm
{
public:
    using TSMSLibForm::TSMSLibForm;
    QStringList informed;
    // While this is empty, the question for a category name is answered with an empty text, which
    // must not create a category.
    QString categoryName;
    // Being optional, it can tell "no text came back from the editor" from an empty text.
    std::optional<QString> editedText;

protected:
    void Inform(const QString &text) override { informed << text; }
    // Each confirmation is answered with yes, so when a delete does not happen it was refused by
    // the rights or by the database, not by the user.
    bool Confirm(const QString &) override { return true; }
    QString AskCategoryName() override { return categoryName; }
    std::optional<QString> EditPhrase(const QString &) override { return editedText; }
};

// Records the messages of the edit dialog, whose refusal would otherwise open a box during the
// click.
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
    void gridsShowTheirCaptions();
    void databaseFailureIsShown_data();
    void databaseFailureIsShown();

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
    // An empty owner makes the category a shared one. It is written QString("") and not QString()
    // because Qt binds a null QString as SQL NULL, which an equality test against '' does not
    // match.
    PhraseLibrary::AddCategory(common, QStringLiteral("公用"), QString(""));
    // The 1 is the number of the category just added, the first in a new database.
    PhraseLibrary::AddPhrase(common, 1, QStringLiteral("amy的短语"), QStringLiteral("amy"));
    ScriptedSmsLibForm form(nullptr, common);
    form.Button4Click();
    form.Button2Click();
    // Button4 tries to delete the phrase and Button2 the category. The messages are recorded in
    // the order of the clicks, and both are refused to a user who is no administrator.
    QCOMPARE(form.informed, (QStringList{PhraseMessage::NoPhraseRight, PhraseMessage::NoCategoryRight}));
    QCOMPARE(db_->Count(QStringLiteral("MessageLib")), 1);
    // The flag changes while the window is open, so the right has to be looked up at the click.
    // Deleting the category then takes its phrase along, which is why both tables end up empty.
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
    // The phrase is amy's but the category is bob's, and bob is the user here: owning the category
    // is enough to delete what others put into it.
    form.Button4Click();
    QVERIFY(form.informed.isEmpty());
    QCOMPARE(db_->Count(QStringLiteral("MessageLib")), 0);
}

void TestSmsLibForm::addingWithoutCategoryAsksForOne()
{
    ScriptedSmsLibForm form(nullptr, db_->Common());
    // With no category there is nothing to attach a phrase to. The user is told so, and the empty
    // answer to the category question leaves the table as it was.
    form.Button3Click();
    QCOMPARE(form.informed, QStringList{PhraseMessage::NoCategory});
    QCOMPARE(db_->Count(QStringLiteral("MessageLibType")), 0);
    form.categoryName = QStringLiteral("节日问候");
    // The category has to come first. It becomes the current one without being selected here, so
    // the phrase added next is stored under number 1.
    form.Button1Click();
    form.editedText = QStringLiteral("新年快乐");
    form.Button3Click();
    // Count() is given the table name with the condition behind it, as one piece of text.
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
    // Rows count from zero, so row 1 is the second phrase. It belongs to amy, and bob may still
    // pick it.
    form.DBGridEh1->setCurrentIndex(form.ADOQuery1.index(1, 2));
    // The signal is sent directly, with no mouse event, so the window does not need to be shown.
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
    // Two blanks count as text: the dialog refuses an empty phrase but does not trim before
    // checking.
    edit.DBMemo1->setPlainText(QStringLiteral("  "));
    edit.Button1->click();
    QCOMPARE(edit.result(), int(QDialog::Accepted));
}

void TestSmsLibForm::gridsShowTheirCaptions()
{
    TCommon &common = db_->Common();
    // The categories get the numbers 1 and 2 in this order, and the loop below relies on that when
    // it files the phrases.
    for (const QString &category : {QStringLiteral("节日问候"), QStringLiteral("会议通知")})
        PhraseLibrary::AddCategory(common, category, QStringLiteral("bob"));
    for (int i = 1; i <= 3; ++i) {
        PhraseLibrary::AddPhrase(common, 1, QStringLiteral("问候%1").arg(i), QStringLiteral("bob"));
        PhraseLibrary::AddPhrase(common, 2, QStringLiteral("通知%1").arg(i), QStringLiteral("amy"));
    }
    ScriptedSmsLibForm form(nullptr, common);
    form.show();
    QCOMPARE(VisibleCaptions(*form.DBGridEh2), QStringList{QStringLiteral("短语类别")});
    QCOMPARE(VisibleCaptions(*form.DBGridEh1), QStringList{QStringLiteral("短语内容")});
    // The callbacks hand over the window's own handlers for the two grids. The captions are
    // compared again afterwards, because whatever those handlers redo must not bring back hidden
    // columns or raw field names.
    ExerciseGrid(*form.DBGridEh2, {5, true, [&] { form.FormCreate(); }});
    ExerciseGrid(*form.DBGridEh1, {5, true, [&] { form.ADOQuery2AfterScroll(); }});
    QCOMPARE(VisibleCaptions(*form.DBGridEh2), QStringList{QStringLiteral("短语类别")});
    QCOMPARE(VisibleCaptions(*form.DBGridEh1), QStringList{QStringLiteral("短语内容")});
    QVERIFY(form.informed.isEmpty());
}

// One row for each writing button: the statement that is to fail, the table it works on and the
// start of the message expected. Adding and changing share the save message, deleting has its own.
void TestSmsLibForm::databaseFailureIsShown_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("新增分类") << "Button1" << "MessageLibType" << "INSERT" << "保存失败，原因：";
    QTest::newRow("删除分类") << "Button2" << "MessageLibType" << "DELETE" << "删除失败，原因：";
    QTest::newRow("新增短语") << "Button3" << "MessageLib" << "INSERT" << "保存失败，原因：";
    QTest::newRow("修改短语") << "Button7" << "MessageLib" << "UPDATE" << "保存失败，原因：";
    QTest::newRow("删除短语") << "Button4" << "MessageLib" << "DELETE" << "删除失败，原因：";
}

// The library tells the failure in its window and keeps what was there.
void TestSmsLibForm::databaseFailureIsShown()
{
    QFETCH(QString, command);
    QFETCH(QString, table);
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    TCommon &common = db_->Common();
    PhraseLibrary::AddCategory(common, QStringLiteral("我的"), QStringLiteral("bob"));
    PhraseLibrary::AddPhrase(common, 1, QStringLiteral("第一句"), QStringLiteral("bob"));
    ScriptedSmsLibForm form(nullptr, common);
    form.show();
    form.categoryName = QStringLiteral("节日问候");
    form.editedText = QStringLiteral("新年快乐");
    // Comes after the category, the phrase and the window are in place, since the setup's own
    // inserts would fail too if this were done earlier.
    MakeWritesFail(common, table, kind);
    // Turns the button name of a data row into the button. A new data row needs an entry here,
    // because value() gives a null pointer for an unknown name and the click would go through it.
    const QMap<QString, QPushButton *> buttons{{QStringLiteral("Button1"), form.Button1},
                                               {QStringLiteral("Button2"), form.Button2},
                                               {QStringLiteral("Button3"), form.Button3},
                                               {QStringLiteral("Button7"), form.Button7},
                                               {QStringLiteral("Button4"), form.Button4}};
    buttons.value(command)->click();
    QCOMPARE(form.informed.size(), 1);
    QVERIFY2(form.informed.first().startsWith(prefix), qPrintable(form.informed.first()));
    // This is SQLite's own wording, so finding it shows that the real reason reaches the user
    // behind the fixed prefix.
    QVERIFY(form.informed.first().contains(QStringLiteral("disk I/O error")));
    QVERIFY(form.isVisible());
    // These checks fit all five failures: no second category, none deleted, and the one phrase
    // still there with its old text.
    QCOMPARE(db_->Count(QStringLiteral("MessageLibType")), 1);
    QCOMPARE(db_->Count(QStringLiteral("MessageLib where 短语内容='第一句'")), 1);
    QCOMPARE(form.ADOQuery1.RecordCount(), 1);
}

QTEST_MAIN(TestSmsLibForm)
#include "tst_smslibform.moc"
