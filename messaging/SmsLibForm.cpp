/*
 * Keeps a library of phrases sorted into categories: ADOQuery2 feeds the category list on the
 * left, ADOQuery1 the phrases of the selected category on the right. A handler asks the user,
 * makes the change through PhraseLibrary inside DatabaseStep and then reloads the list concerned;
 * if the step fails it returns without reloading. Reloading the categories ends with reloading the
 * phrases. PickPhrase runs the same dialog either for upkeep or, with PickerMode set, to hand back
 * one phrase, and closing it removes empty phrases.
 */
#include "messaging/SmsLibForm.h"

#include "core/Common.h"
#include "core/InputBoxForm.h"
#include "core/MessageBoxes.h"
#include "core/DialogButtonRow.h"
#include "messaging/PhraseLibrary.h"
#include "messaging/SmsDatabaseStep.h"
#include "messaging/SmsMessages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

// Edits a copy of the text and saves nothing itself; the caller reads DBMemo1 after the dialog was
// accepted.
TSMSLibEditForm::TSMSLibEditForm(QWidget *owner, const QString &text) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("短语编辑"));
    auto *layout = new QVBoxLayout(this);
    DBMemo1 = new QPlainTextEdit(text, this);
    layout->addWidget(DBMemo1);
    layout->addLayout(DialogButtonRow(this, Button1, QStringLiteral("保存(&S)"), Button2, QStringLiteral("取消(&C)")));
    connect(Button1, &QPushButton::clicked, this, &TSMSLibEditForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 200);
}

void TSMSLibEditForm::Inform(const QString &text)
{
    ShowMessage(this, text);
}

void TSMSLibEditForm::Button1Click()
{
    // Only a text of no characters is refused, and spaces alone pass. The dialog stays open, so
    // the user can go on typing.
    if (DBMemo1->toPlainText().isEmpty()) {
        Inform(PhraseMessage::EmptyPhrase);
        DBMemo1->setFocus();
        return;
    }
    accept();
}

namespace {
QTableView *ReadOnlyGrid(QWidget *parent, QAbstractItemModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// The other columns are hidden, not left out of the query, because the handlers still read 编号 and
// UserId from the records.
void ShowOnly(QTableView *grid, const QSqlRecord &record, const QString &column)
{
    for (int i = 0; i < record.count(); ++i)
        grid->setColumnHidden(i, record.fieldName(i) != column);
}
} // namespace

TSMSLibForm::TSMSLibForm(QWidget *owner, TCommon &common)
    : QDialog(owner), ADOQuery1(common.ConnectionName()), ADOQuery2(common.ConnectionName()), common_(common)
{
    setWindowTitle(QStringLiteral("短语库"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(600, 420);
    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    DBGridEh2 = ReadOnlyGrid(this, &ADOQuery2);
    DBGridEh2->setFixedWidth(130);
    left->addWidget(DBGridEh2, 1);
    Button1 = new QPushButton(QStringLiteral("新增分类"), this);
    Button2 = new QPushButton(QStringLiteral("删除分类"), this);
    left->addWidget(Button1);
    left->addWidget(Button2);
    lists->addLayout(left);
    auto *right = new QVBoxLayout;
    DBGridEh1 = ReadOnlyGrid(this, &ADOQuery1);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(36);
    DBGridEh1->setWordWrap(true);
    right->addWidget(DBGridEh1, 1);
    auto *phraseButtons = new QHBoxLayout;
    Button3 = new QPushButton(QStringLiteral("新增短语(&A)"), this);
    Button7 = new QPushButton(QStringLiteral("修改短语(&M)"), this);
    Button4 = new QPushButton(QStringLiteral("删除短语(&D)"), this);
    for (QPushButton *button : {Button3, Button7, Button4})
        phraseButtons->addWidget(button);
    phraseButtons->addStretch();
    right->addLayout(phraseButtons);
    lists->addLayout(right, 1);
    layout->addLayout(lists, 1);
    layout->addLayout(
        DialogButtonRow(this, OkButton, QStringLiteral("确定(&O)"), CancelButton, QStringLiteral("取消(&C)")));
    // Push buttons in a dialog react to Enter by default. With that switched off for the others,
    // Enter is left to the OK button.
    for (QPushButton *button : {Button1, Button2, Button3, Button7, Button4, CancelButton})
        button->setAutoDefault(false);

    connect(Button1, &QPushButton::clicked, this, &TSMSLibForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSMSLibForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TSMSLibForm::Button3Click);
    connect(Button7, &QPushButton::clicked, this, &TSMSLibForm::Button7Click);
    connect(Button4, &QPushButton::clicked, this, &TSMSLibForm::Button4Click);
    connect(OkButton, &QPushButton::clicked, this, [this] {
        // Read at the click, since PickPhrase sets PickerMode only after the constructor has
        // finished. With no current phrase the picked text is empty.
        if (PickerMode)
            PickedPhrase = CurrentPhrase().value(QStringLiteral("短语内容")).toString();
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QTableView::doubleClicked, this, [this] {
        if (!PickerMode)
            return;
        PickedPhrase = CurrentPhrase().value(QStringLiteral("短语内容")).toString();
        accept();
    });
    // The selection model was created when ReadOnlyGrid set the model. Setting another model later
    // would replace it and lose this connection.
    connect(DBGridEh2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TSMSLibForm::ADOQuery2AfterScroll);
    FormCreate();
}

TSMSLibForm::~TSMSLibForm() = default;

void TSMSLibForm::FormCreate()
{
    ReloadCategories(0);
}

// Runs the work and reports an error through Inform with the given prefix. Callers take false as
// not done and skip the steps that follow.
bool TSMSLibForm::DatabaseStep(const QString &prefix, const std::function<void()> &work)
{
    return RunDatabaseStep([this](const QString &text) { Inform(text); }, prefix, work);
}

// Opens the category list and selects the wanted row, limited to the rows there are: after the
// last of 4 is deleted, row 3 becomes row 2.
void TSMSLibForm::ReloadCategories(int row)
{
    ADOQuery2.SetSql(PhraseLibrary::CategoriesSql(common_.CurrentUserId));
    if (!DatabaseStep(SmsMessage::QueryFailed, [this] { ADOQuery2.Open(); }))
        return;
    ShowOnly(DBGridEh2, ADOQuery2.record(), QStringLiteral("短语类别"));
    if (ADOQuery2.RecordCount() > 0)
        DBGridEh2->setCurrentIndex(ADOQuery2.index(qBound(0, row, ADOQuery2.RecordCount() - 1), 0));
    // Called directly as well, because no row change is signalled when the list is empty, and the
    // phrases of a vanished category would stay on show.
    ADOQuery2AfterScroll();
}

// Without a current row the record is empty; its values then read as 0 or empty text, and callers
// that need a row test isEmpty first.
QSqlRecord TSMSLibForm::CurrentCategory() const
{
    const QModelIndex current = DBGridEh2->currentIndex();
    return current.isValid() ? ADOQuery2.record(current.row()) : QSqlRecord();
}

QSqlRecord TSMSLibForm::CurrentPhrase() const
{
    const QModelIndex current = DBGridEh1->currentIndex();
    return current.isValid() ? ADOQuery1.record(current.row()) : QSqlRecord();
}

void TSMSLibForm::ADOQuery2AfterScroll()
{
    // Taken before the query is reopened, which resets the grid's current row. Without a row it is
    // -1, which qBound raises to 0; row 5 in a list shortened to 5 phrases becomes row 4.
    const int row = DBGridEh1->currentIndex().row();
    ADOQuery1.SetSql(PhraseLibrary::PhrasesSql(CurrentCategory().value(QStringLiteral("编号")).toLongLong()));
    if (!DatabaseStep(SmsMessage::QueryFailed, [this] { ADOQuery1.Open(); }))
        return;
    ShowOnly(DBGridEh1, ADOQuery1.record(), QStringLiteral("短语内容"));
    if (ADOQuery1.RecordCount() > 0)
        DBGridEh1->setCurrentIndex(ADOQuery1.index(qBound(0, row, ADOQuery1.RecordCount() - 1), 0));
}

void TSMSLibForm::Inform(const QString &text)
{
    ShowMessage(this, text);
}

bool TSMSLibForm::Confirm(const QString &question)
{
    return AskToConfirm(this, question);
}

QString TSMSLibForm::AskCategoryName()
{
    return InputText(QStringLiteral("输入框"), QStringLiteral("请输入新短语分类的名称"), QString());
}

// No value means cancelled, which lets the callers tell it from an edited text.
std::optional<QString> TSMSLibForm::EditPhrase(const QString &text)
{
    TSMSLibEditForm edit(this, text);
    if (edit.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit.DBMemo1->toPlainText();
}

void TSMSLibForm::Button1Click()
{
    const QString name = AskCategoryName();
    // Cancelling the input and leaving it blank are treated alike: no category is added.
    if (name.isEmpty())
        return;
    if (!DatabaseStep(SmsMessage::SaveFailed,
                      [&] { PhraseLibrary::AddCategory(common_, name, common_.CurrentUserId); }))
        return;
    // The count is still that of the old list, which is the index just past its end: with 4
    // categories before, row 4 is the last of the 5 now there.
    ReloadCategories(ADOQuery2.RecordCount());
}

void TSMSLibForm::Button2Click()
{
    const QSqlRecord category = CurrentCategory();
    if (category.isEmpty())
        return;
    const PhraseUser user{common_.CurrentUserId, common_.IsAdmin};
    // The right is checked against the owner stored in the category before the question is asked,
    // so nobody confirms a deletion that is then refused.
    if (!PhraseLibrary::CanDeleteCategory(category.value(QStringLiteral("UserId")).toString(), user)) {
        Inform(PhraseMessage::NoCategoryRight);
        return;
    }
    if (!Confirm(PhraseMessage::DeleteCategoryQuestion))
        return;
    if (!DatabaseStep(SmsMessage::DeleteFailed, [&] {
            PhraseLibrary::DeleteCategory(common_, category.value(QStringLiteral("编号")).toLongLong());
        }))
        return;
    // The grid has not been reloaded yet, so this is still the row of the deleted category, and
    // its successor moves into the selection.
    ReloadCategories(DBGridEh2->currentIndex().row());
}

void TSMSLibForm::Button3Click()
{
    // A phrase needs a category to belong to. Without one the user is led to create it, and the
    // phrase has to be started again afterwards.
    if (ADOQuery2.RecordCount() == 0) {
        Inform(PhraseMessage::NoCategory);
        Button1Click();
        return;
    }
    const std::optional<QString> text = EditPhrase(QString());
    if (!text)
        return;
    if (!DatabaseStep(SmsMessage::SaveFailed, [&] {
            PhraseLibrary::AddPhrase(common_, CurrentCategory().value(QStringLiteral("编号")).toLongLong(), *text,
                                     common_.CurrentUserId);
        }))
        return;
    ADOQuery2AfterScroll();
    // The reload has put the selection back to its former position; this moves it on to the last
    // row.
    DBGridEh1->setCurrentIndex(ADOQuery1.index(ADOQuery1.RecordCount() - 1, 0));
}

void TSMSLibForm::Button7Click()
{
    // The record is a copy taken before the editor opens, so the text is saved to the phrase that
    // was current at that time.
    const QSqlRecord phrase = CurrentPhrase();
    if (phrase.isEmpty())
        return;
    const std::optional<QString> text = EditPhrase(phrase.value(QStringLiteral("短语内容")).toString());
    if (!text)
        return;
    if (!DatabaseStep(SmsMessage::SaveFailed, [&] {
            PhraseLibrary::UpdatePhrase(common_, phrase.value(QStringLiteral("编号")).toLongLong(), *text);
        }))
        return;
    ADOQuery2AfterScroll();
}

void TSMSLibForm::Button4Click()
{
    const QSqlRecord phrase = CurrentPhrase();
    if (phrase.isEmpty())
        return;
    const PhraseUser user{common_.CurrentUserId, common_.IsAdmin};
    // The decision takes the owner of the category as well as the owner of the phrase.
    if (!PhraseLibrary::CanDeletePhrase(CurrentCategory().value(QStringLiteral("UserId")).toString(),
                                        phrase.value(QStringLiteral("UserId")).toString(), user)) {
        Inform(PhraseMessage::NoPhraseRight);
        return;
    }
    if (!Confirm(PhraseMessage::DeletePhraseQuestion))
        return;
    if (!DatabaseStep(SmsMessage::DeleteFailed, [&] {
            PhraseLibrary::DeletePhrase(common_, phrase.value(QStringLiteral("编号")).toLongLong());
        }))
        return;
    ADOQuery2AfterScroll();
}

void TSMSLibForm::FormClose()
{
    ADOQuery1.Close();
    DatabaseStep(SmsMessage::DeleteFailed,
                 [this] { PhraseLibrary::DeleteEmptyPhrases(common_, common_.CurrentUserId); });
}

// Accepting and rejecting both end here, and Esc and the window's close button go through reject,
// so the cleanup runs for each of them. An error in it is only reported and the dialog still
// closes. PickedPhrase was filled before accept, so closing the phrase query does not affect it.
void TSMSLibForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// An empty result can mean cancelled, opened for upkeep only, or accepted with no phrase selected.
QString PickPhrase(TCommon &common, QWidget *owner, bool picker)
{
    TSMSLibForm form(owner, common);
    form.PickerMode = picker;
    if (form.exec() != QDialog::Accepted || !picker)
        return QString();
    return form.PickedPhrase;
}
