/*
 * Builds and runs the query dialog: the user picks a field, an operator and a keyword, and the
 * form closes with an SQL condition. Commands read the editors into a SearchInput, hand it to
 * conditions_, which holds the rules and the rows, and then redraw the list from it. Saved schemes
 * pass through the same rows, so a scheme is loaded into the list before it is queried. The
 * keyword has three editors, and keywordEditor_ says which one counts. Fields and schemes are
 * matched to combo box rows by position, so their lists must change together.
 */
#include "core/SearchForm.h"

#include "core/CommonFormats.h"
#include "core/MessageBoxes.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

constexpr int FormWidth = 442;
constexpr int ClosedHeight = 243;
constexpr int OpenHeight = 514;
const QString NoScheme = QStringLiteral("(无)");
const QString ContactListName = QStringLiteral("AddrBookForm");
constexpr int PanelHeight = 89;
constexpr int TallPanelHeight = 129;
constexpr int GroupPickerWidth = 300;
constexpr int GroupPickerRows = 15;

// The picker's text is passed on as the keyword, so each format here must be one that CheckKeyword
// can read for the same tag. Tag 0 and ByDay both show the date alone.
QString PickerFormat(int tag)
{
    if (tag == SearchDateTag::DateAndTime)
        return CommonFormats::DateTimeFormat;
    if (tag == SearchDateTag::TimeOfDay)
        return CommonFormats::LongTimeFormat;
    return CommonFormats::ShortDateFormat;
}

} // namespace

// The session is kept by reference, also inside the two functions, so it must outlive the form.
// The controls are built before FormCreate because that fills and hides them. The builder starts
// without fields; they come later through AddField.
TSearchForm::TSearchForm(QWidget *owner, ListSession &session)
    : QDialog(owner)
    , session_(session)
    , formName_(owner ? owner->objectName() : QString())
    , conditions_(SearchConditionBuilder(
          {}, [&session](const QString &column) { return session.DayCut(column); },
          [&session](const QString &name) { return session.Identifier(name); }))
{
    BuildControls();
    FormCreate();
}

// Creates the controls first and connects them last, so that filling a box here does not call a
// slot that touches controls not yet made.
void TSearchForm::BuildControls()
{
    setWindowTitle(QStringLiteral("查询"));
    auto *layout = new QVBoxLayout(this);

    Panel1 = new QFrame(this);
    Panel1->setAutoFillBackground(true);
    QPalette grey = Panel1->palette();
    grey.setColor(QPalette::Window, QColor(225, 225, 225));
    Panel1->setPalette(grey);
    auto *fieldGrid = new QGridLayout(Panel1);
    // Four rows fit the taller panel.
    fieldGrid->setContentsMargins(8, 4, 8, 4);
    fieldGrid->setVerticalSpacing(4);
    CBE_Field = new QComboBox(Panel1);
    CBE_Field->setMaxVisibleItems(20);
    CB_Cond = new QComboBox(Panel1);
    CB_Cond->addItems(SearchOperatorTexts());
    ME_Data = new QComboBox(Panel1);
    ME_Data->setEditable(true);
    DateTimePicker1 = new QDateTimeEdit(Panel1);
    DateTimePicker1->setDisplayFormat(PickerFormat(0));
    DateTimePicker1->hide();
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->addItems({QStringLiteral("是"), QStringLiteral("否")});
    ComboBox1->hide();
    // The three keyword editors share one place in the grid, and FieldOrOperatorChanged shows one
    // of them at a time.
    auto *keywordBox = new QHBoxLayout;
    keywordBox->addWidget(ME_Data);
    keywordBox->addWidget(DateTimePicker1);
    keywordBox->addWidget(ComboBox1);
    fieldGrid->addWidget(new QLabel(QStringLiteral("查询字段"), Panel1), 0, 0);
    fieldGrid->addWidget(CBE_Field, 0, 1);
    fieldGrid->addWidget(new QLabel(QStringLiteral("查询条件"), Panel1), 0, 2);
    fieldGrid->addWidget(CB_Cond, 0, 3);
    fieldGrid->addWidget(new QLabel(QStringLiteral("查询关键字"), Panel1), 1, 0);
    fieldGrid->addLayout(keywordBox, 1, 1, 1, 3);
    Panel2 = new QFrame(Panel1);
    auto *contactBox = new QHBoxLayout(Panel2);
    contactBox->setContentsMargins(0, 0, 0, 0);
    Edit1 = new QLineEdit(Panel2);
    Edit2 = new QLineEdit(Panel2);
    contactBox->addWidget(new QLabel(QStringLiteral("姓名："), Panel2));
    contactBox->addWidget(Edit1);
    contactBox->addWidget(new QLabel(QStringLiteral("移动电话："), Panel2));
    contactBox->addWidget(Edit2);
    Panel2->hide();
    fieldGrid->addWidget(Panel2, 2, 0, 1, 4);
    groupRow_ = BuildGroupPicker(Panel1);
    fieldGrid->addWidget(groupRow_, 3, 0, 1, 4);
    layout->addWidget(Panel1);

    auto *schemeRow = new QHBoxLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("进行多条件查询"), this);
    SpeedButton1->setCheckable(true);
    Label5 = new QLabel(QStringLiteral("查询方案"), this);
    ComboBox2 = new QComboBox(this);
    Button3 = new QPushButton(QStringLiteral("使用方案"), this);
    schemeRow->addWidget(SpeedButton1);
    schemeRow->addWidget(Label5);
    schemeRow->addWidget(ComboBox2, 1);
    schemeRow->addWidget(Button3);
    layout->addLayout(schemeRow);

    auto *commandRow = new QHBoxLayout;
    BB_Query = new QPushButton(QStringLiteral("查询(&S)"), this);
    BB_Query->setDefault(true);
    BB_Close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    commandRow->addStretch();
    commandRow->addWidget(BB_Query);
    commandRow->addWidget(BB_Close);
    layout->addLayout(commandRow);

    multiPart_ = new QWidget(this);
    auto *multi = new QVBoxLayout(multiPart_);
    auto *schemeButtons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("保存查询方案"), multiPart_);
    Button2 = new QPushButton(QStringLiteral("删除查询方案"), multiPart_);
    Button4 = new QPushButton(QStringLiteral("查看方案条件"), multiPart_);
    schemeButtons->addWidget(Button1);
    schemeButtons->addWidget(Button2);
    schemeButtons->addWidget(Button4);
    multi->addLayout(schemeButtons);
    RG_Cond = new QGroupBox(QStringLiteral("查找条件逻辑关系"), multiPart_);
    auto *relations = new QHBoxLayout(RG_Cond);
    andRelation_ = new QRadioButton(QStringLiteral("并关系"), RG_Cond);
    orRelation_ = new QRadioButton(QStringLiteral("或关系"), RG_Cond);
    andRelation_->setChecked(true);
    relations->addWidget(andRelation_);
    relations->addWidget(orRelation_);
    BB_Add = new QPushButton(QStringLiteral("增加条件(&A)"), multiPart_);
    BB_Delete = new QPushButton(QStringLiteral("删除条件(&D)"), multiPart_);
    relations->addWidget(BB_Add);
    relations->addWidget(BB_Delete);
    multi->addWidget(RG_Cond);
    multi->addWidget(new QLabel(QStringLiteral("条件列表"), multiPart_));
    LV_SQL = new QTreeWidget(multiPart_);
    LV_SQL->setRootIsDecorated(false);
    LV_SQL->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list only mirrors conditions_, so an edit made in it would be lost at the next redraw.
    LV_SQL->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV_SQL->setHeaderLabels({QStringLiteral("关系"), QStringLiteral("查找字段"), QStringLiteral("查找条件"),
                             QStringLiteral("关键字")});
    LV_SQL->header()->resizeSection(1, 110);
    LV_SQL->header()->resizeSection(2, 80);
    LV_SQL->header()->resizeSection(3, 150);
    multi->addWidget(LV_SQL);
    layout->addWidget(multiPart_);

    // The controls carry object names, so that tests and settings can find the form's parts by name.
    const QList<QPair<QObject *, const char *>> names = {
        {CBE_Field, "CBE_Field"}, {CB_Cond, "CB_Cond"},       {ME_Data, "ME_Data"},
        {Edit1, "Edit1"},         {Edit2, "Edit2"},           {SpeedButton1, "SpeedButton1"},
        {ComboBox2, "ComboBox2"}, {LV_SQL, "LV_SQL"},         {BB_Query, "BB_Query"},
    };
    for (const auto &[object, name] : names)
        object->setObjectName(QString::fromLatin1(name));

    connect(SpeedButton1, &QPushButton::toggled, this, &TSearchForm::SpeedButton1Click);
    // The activated signal comes only from the user's choice, so code that sets these boxes does
    // not set off the slots. The scheme box below uses currentIndexChanged and reacts to both.
    connect(CBE_Field, &QComboBox::activated, this, &TSearchForm::CBE_FieldChange);
    connect(CB_Cond, &QComboBox::activated, this, &TSearchForm::CB_CondChange);
    connect(DateTimePicker1, &QDateTimeEdit::dateTimeChanged, this, &TSearchForm::DateTimePicker1Change);
    connect(ME_Data, &QComboBox::editTextChanged, this, &TSearchForm::UpdateButtons);
    connect(Edit1, &QLineEdit::textChanged, this, &TSearchForm::UpdateButtons);
    connect(Edit2, &QLineEdit::textChanged, this, &TSearchForm::UpdateButtons);
    connect(LV_SQL, &QTreeWidget::itemSelectionChanged, this, &TSearchForm::UpdateButtons);
    connect(BB_Add, &QPushButton::clicked, this, &TSearchForm::BB_AddClick);
    connect(BB_Delete, &QPushButton::clicked, this, &TSearchForm::BB_DeleteClick);
    connect(BB_Query, &QPushButton::clicked, this, &TSearchForm::BB_QueryClick);
    connect(BB_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &TSearchForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSearchForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TSearchForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TSearchForm::Button4Click);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TSearchForm::ComboBox2Change);
}

// The drop-down is a menu with a single entry, a widget action that holds the tree. Choosing a
// node therefore closes the menu by hand, as a click in the tree is not a click on a menu entry.
QWidget *TSearchForm::BuildGroupPicker(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    Label33 = new QLabel(QStringLiteral("查询分组"), row);
    dxLookupTreeView1 = new QToolButton(row);
    dxLookupTreeView1->setObjectName(QStringLiteral("dxLookupTreeView1"));
    dxLookupTreeView1->setPopupMode(QToolButton::InstantPopup);
    dxLookupTreeView1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *dropDown = new QMenu(dxLookupTreeView1);
    groupTree_ = new QTreeWidget(dropDown);
    groupTree_->setHeaderHidden(true);
    // Fifteen rows of the text height plus 4 pixels: a font 16 pixels high gives 15 * 20 = 300.
    groupTree_->setFixedSize(GroupPickerWidth, GroupPickerRows * (groupTree_->fontMetrics().height() + 4));
    auto *tree = new QWidgetAction(dropDown);
    tree->setDefaultWidget(groupTree_);
    dropDown->addAction(tree);
    dxLookupTreeView1->setMenu(dropDown);
    // Parents are groups too: any node may be chosen.
    const auto choose = [this, dropDown](QTreeWidgetItem *item) {
        dxLookupTreeView1Change(item->data(0, Qt::UserRole).toInt());
        dropDown->close();
    };
    connect(groupTree_, &QTreeWidget::itemClicked, this, choose);
    connect(groupTree_, &QTreeWidget::itemActivated, this, choose);
    box->addWidget(Label33);
    box->addWidget(dxLookupTreeView1, 1);
    return row;
}

// Two passes: the first makes an item for each accepted node, the second hangs them into the tree,
// so a child may come before its parent in the source's order. Nodes (7, parent 5), (5, parent 0)
// and (9, parent 3) give 5 with 7 beneath it, and 9 at the top because 3 is missing.
void TSearchForm::LoadGroups()
{
    const SearchGroupSource *source = SearchGroups::For(formName_);
    groupRow_->setVisible(source != nullptr);
    if (!source)
        return;
    // A copy, because the pointer from For may not outlast a change to the registered sources.
    groups_ = *source;
    groupTree_->clear();
    auto *none = new QTreeWidgetItem(groupTree_, {NoScheme});
    none->setData(0, Qt::UserRole, 0);
    QList<SearchGroupNode> nodes;
    QHash<int, QTreeWidgetItem *> items;
    for (const SearchGroupNode &node : groups_->nodes()) {
        // Id 0 is taken by the "(无)" node, and of two nodes with one id the first stays.
        if (node.id == 0 || items.contains(node.id))
            continue;
        auto *item = new QTreeWidgetItem({node.caption});
        item->setData(0, Qt::UserRole, node.id);
        items.insert(node.id, item);
        nodes << node;
    }
    for (const SearchGroupNode &node : std::as_const(nodes)) {
        // A node naming itself as parent would otherwise be added to itself. A parent id not in
        // items gives null and so the top level.
        QTreeWidgetItem *parent = node.parentId != node.id ? items.value(node.parentId) : nullptr;
        if (parent)
            parent->addChild(items.value(node.id));
        else
            groupTree_->addTopLevelItem(items.value(node.id));
    }
    groupTree_->expandAll();
    dxLookupTreeView1Change(0);
}

// Falls back to no group first, so an id that is not in the tree leaves groupId_ at 0 instead of
// keeping the former choice. Id 0 finds the "(无)" node itself.
void TSearchForm::dxLookupTreeView1Change(int groupId)
{
    groupId_ = 0;
    dxLookupTreeView1->setText(NoScheme);
    for (QTreeWidgetItemIterator it(groupTree_); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == groupId) {
            groupId_ = groupId;
            dxLookupTreeView1->setText((*it)->text(0));
            groupTree_->setCurrentItem(*it);
            break;
        }
    }
    UpdateButtons();
}

void TSearchForm::FormCreate()
{
    LoadSchemes();
    LoadGroups();
    const bool contactList = formName_ == ContactListName;
    Panel2->setVisible(contactList);
    // The panel grows from 89 to 129 pixels when the contact edits or the group picker need room.
    Panel1->setFixedHeight(contactList || HasGroupPicker() ? TallPanelHeight : PanelHeight);
    multiPart_->hide();
    setFixedWidth(FormWidth);
    resize(FormWidth, ClosedHeight);
    UpdateButtons();
}

// Scheme i of schemes_ stands at row i + 1 of the box, after "(无)"; the other scheme methods count
// on this. A default scheme is only preselected here, and its conditions reach the list through
// ViewScheme. With several defaults the last one wins.
void TSearchForm::LoadSchemes()
{
    schemes_.clear();
    ComboBox2->clear();
    ComboBox2->addItem(NoScheme);
    const QString error = session_.QueryScm().LoadSchemes(formName_, session_.CurrentUserId(), schemes_);
    if (!error.isEmpty())
        ShowMessage(error);
    int preselected = 0;
    for (int i = 0; i < schemes_.size(); ++i) {
        ComboBox2->addItem(schemes_.at(i).name);
        if (schemes_.at(i).isDefault)
            preselected = i + 1;
    }
    ComboBox2->setCurrentIndex(preselected);
    // Called directly because setCurrentIndex sends no signal when the row is already current.
    ComboBox2Change();
}

void TSearchForm::showEvent(QShowEvent *event)
{
    // SelectField with an unknown caption leaves the box without a choice; the first field is then
    // taken before the form appears.
    if (CBE_Field->currentIndex() < 0 && CBE_Field->count() > 0)
        CBE_Field->setCurrentIndex(0);
    QDialog::showEvent(event);
}

// The field and its caption are added together, since SelectedField takes the box's row as the
// index into the fields.
void TSearchForm::AddField(const SearchField &field)
{
    conditions_.Builder().AddField(field);
    CBE_Field->addItem(field.caption);
}

// Reaches only fields already added, so it has to follow AddField.
void TSearchForm::SetDateTag(const QString &fieldName, int tag)
{
    conditions_.Builder().SetDateTag(fieldName, tag);
}

void TSearchForm::SelectField(const QString &caption)
{
    CBE_Field->setCurrentIndex(CBE_Field->findText(caption));
}

QStringList TSearchForm::FieldNames() const
{
    QStringList names;
    for (const SearchField &field : conditions_.Builder().Fields())
        names << field.name;
    return names;
}

void TSearchForm::SpeedButton1Click()
{
    multiPart_->setVisible(SpeedButton1->isChecked());
    resize(FormWidth, SpeedButton1->isChecked() ? OpenHeight : ClosedHeight);
}

void TSearchForm::CBE_FieldChange()
{
    FieldOrOperatorChanged(true);
}

void TSearchForm::CB_CondChange()
{
    FieldOrOperatorChanged(false);
}

// Chooses the keyword editor: a picker for dates, the yes/no box for Boolean fields, free text for
// the rest. A date searched with "含有" gets free text as well, because part of a date may be
// sought.
void TSearchForm::FieldOrOperatorChanged(bool fieldChanged)
{
    const SearchField *field = SelectedField();
    if (!field)
        return;
    keywordEditor_ = KeywordEditor::Text;
    const bool contains = CB_Cond->currentText() == SearchOperatorText(SearchOperator::Contains);
    if (field->kind == SearchFieldKind::DateTime && !contains) {
        keywordEditor_ = KeywordEditor::Picker;
        DateTimePicker1->setDisplayFormat(PickerFormat(field->tag));
        DateTimePicker1->setDateTime(field->tag == SearchDateTag::DateAndTime || field->tag == SearchDateTag::TimeOfDay
                                         ? QDateTime::currentDateTime()
                                         : QDate::currentDate().startOfDay());
    }
    // Setting the box from code does not send activated, so this does not call the slot again.
    if (field->kind == SearchFieldKind::Memo)
        CB_Cond->setCurrentText(SearchOperatorText(SearchOperator::Contains));
    if (field->kind == SearchFieldKind::Boolean)
        keywordEditor_ = KeywordEditor::YesNo;
    DateTimePicker1->setVisible(keywordEditor_ == KeywordEditor::Picker);
    ComboBox1->setVisible(keywordEditor_ == KeywordEditor::YesNo);
    ME_Data->setVisible(keywordEditor_ == KeywordEditor::Text);
    if (!fieldChanged)
        return;
    // Kept aside because clearing and refilling the box would replace the typed text, for instance
    // "12", with the first offered one.
    const QString typed = ME_Data->currentText();
    ME_Data->clear();
    if (field->lookup)
        ME_Data->addItems(field->lookup->values);
    else if (!field->pickList.isEmpty())
        ME_Data->addItems(field->pickList);
    ME_Data->setCurrentText(typed);
}

void TSearchForm::DateTimePicker1Change()
{
    UpdateButtons();
}

// Null when the box has no choice. The pointer leads into the builder's fields and is good only
// until AddField runs.
const SearchField *TSearchForm::SelectedField() const
{
    const QList<SearchField> &fields = conditions_.Builder().Fields();
    const int index = CBE_Field->currentIndex();
    return index >= 0 && index < fields.size() ? &fields.at(index) : nullptr;
}

// Goes by keywordEditor_ and not by what is visible. The yes/no box has its first row chosen from
// the start, so it gives a keyword without any action by the user.
QString TSearchForm::Keyword() const
{
    switch (keywordEditor_) {
    case KeywordEditor::Picker: {
        const SearchField *field = SelectedField();
        return DateTimePicker1->dateTime().toString(PickerFormat(field ? field->tag : 0));
    }
    case KeywordEditor::YesNo:
        return ComboBox1->currentText();
    case KeywordEditor::Text:
        break;
    }
    return ME_Data->currentText();
}

SearchInput TSearchForm::Input() const
{
    // isVisibleTo asks whether Panel2 would show once the form does. isVisible is false until
    // then, so calls made before the form appears would miss the edits' text.
    return {CBE_Field->currentText(),
            CB_Cond->currentText(),
            Keyword(),
            orRelation_->isChecked(),
            Panel2->isVisibleTo(this) ? Edit1->text() : QString(),
            Panel2->isVisibleTo(this) ? Edit2->text() : QString(),
            groups_ && groupId_ != 0};
}

void TSearchForm::ShowMessage(const QString &text)
{
    ::ShowMessage(this, text);
}

// Only the text editor gets the focus back; its content is selected so that typing replaces the
// refused keyword.
void TSearchForm::RefuseKeyword(const QString &message)
{
    ShowMessage(message);
    if (keywordEditor_ == KeywordEditor::Text) {
        ME_Data->setFocus();
        if (ME_Data->lineEdit())
            ME_Data->lineEdit()->selectAll();
    }
}

void TSearchForm::BB_AddClick()
{
    const QString refused = conditions_.AddCommand(Input());
    // Redrawn before the refusal is looked at, as AddCommand may have added contact rows although
    // the condition itself was refused.
    RefreshRows();
    if (!refused.isEmpty()) {
        RefuseKeyword(refused);
        return;
    }
    if (keywordEditor_ == KeywordEditor::Text) {
        ME_Data->setCurrentText(QString());
        ME_Data->setFocus();
    }
}

void TSearchForm::BB_DeleteClick()
{
    const QModelIndex current = LV_SQL->currentIndex();
    if (!current.isValid())
        return;
    // The list shows one item per condition in the same order, so the item's row is the index in
    // conditions_.
    conditions_.DeleteRow(current.row());
    RefreshRows();
}

void TSearchForm::BB_QueryClick()
{
    if (FinishQuery(true))
        Accept();
}

// The query button and the scheme button both close the form through here; calling QDialog's
// accept directly would leave the chosen group unset.
void TSearchForm::Accept()
{
    // The query runs in the chosen group: it becomes the window's group first.
    if (groups_ && groupId_ != 0)
        groups_->choose(groupId_);
    accept();
}

// True when the form may close. The list is redrawn even after a refusal, because Query may have
// added rows before it refused. condition_ is written only on success.
bool TSearchForm::FinishQuery(bool fromQueryButton)
{
    const SearchQueryOutcome outcome = conditions_.Query(Input(), SpeedButton1->isChecked(), fromQueryButton);
    RefreshRows();
    if (!outcome.message.isEmpty())
        RefuseKeyword(outcome.message);
    if (!outcome.close)
        return false;
    condition_ = outcome.condition;
    return true;
}

// Builds the list anew from conditions_, which drops the selection; UpdateButtons then disables
// the delete button until a row is selected again.
void TSearchForm::RefreshRows()
{
    LV_SQL->clear();
    for (const SearchRow &row : conditions_.Rows())
        LV_SQL->addTopLevelItem(new QTreeWidgetItem({row.relation, row.fieldCaption, row.operatorText, row.keyword}));
    UpdateButtons();
}

void TSearchForm::UpdateButtons()
{
    BB_Delete->setEnabled(!LV_SQL->selectedItems().isEmpty());
    BB_Query->setEnabled(SearchConditionList::QueryEnabled(Input(), !conditions_.Rows().isEmpty()));
}

void TSearchForm::Button1Click()
{
    // A scheme is made of the listed rows alone, so a condition still in the editors must be added
    // first.
    if (conditions_.Rows().isEmpty()) {
        ShowMessage(SearchMessage::EmptyListSave);
        return;
    }
    // Cancelling the dialog gives an empty name too, and nothing is saved.
    const QString name = QInputDialog::getText(this, QStringLiteral("查询方案"), QStringLiteral("请输入查询方案名称"));
    if (name.isEmpty())
        return;
    QueryScheme scheme{QVariant(), name, EncodeSchemeText(conditions_.Rows()), false};
    const QString error = session_.QueryScm().SaveScheme(formName_, session_.CurrentUserId(), scheme);
    if (!error.isEmpty()) {
        ShowError(this, error);
        return;
    }
    // Added only after the save succeeded, at the end of both lists, so that schemes_ and the box
    // stay one row apart.
    schemes_ << scheme;
    ComboBox2->addItem(name);
    ComboBox2->setCurrentIndex(ComboBox2->count() - 1);
}

void TSearchForm::Button2Click()
{
    const int index = ComboBox2->currentIndex();
    // Row 0 is "(无)", so row 1 is entry 0 of schemes_ and the last valid row equals
    // schemes_.size(). With three schemes, rows 1 to 3 pass.
    if (index < 1 || index > schemes_.size())
        return;
    const QString error = session_.QueryScm().DeleteScheme(schemes_.at(index - 1));
    if (!error.isEmpty()) {
        ShowError(this, error);
        return;
    }
    schemes_.removeAt(index - 1);
    ComboBox2->removeItem(index);
    ComboBox2->setCurrentIndex(0);
}

// Replaces the whole condition list with the chosen scheme's rows. They are decoded into a local
// list first, so a text that cannot be read leaves the present conditions alone.
bool TSearchForm::ViewScheme()
{
    const int index = ComboBox2->currentIndex();
    if (index < 1 || index > schemes_.size())
        return false;
    QList<SearchRow> rows;
    if (!DecodeSchemeText(schemes_.at(index - 1).queryText, rows)) {
        ShowMessage(BadSchemeMessage);
        return false;
    }
    conditions_.ReplaceRows(rows);
    RefreshRows();
    return true;
}

void TSearchForm::Button4Click()
{
    ViewScheme();
}

// Loads the scheme, queries with it, passes its name to MarkDefault and then closes. FinishQuery
// gets false because the keyword editor may be empty here. An error from MarkDefault keeps the
// form open, with condition_ already set.
void TSearchForm::Button3Click()
{
    if (!ViewScheme() || !FinishQuery(false))
        return;
    const QString error = session_.QueryScm().MarkDefault(session_.CurrentUserId(), ComboBox2->currentText());
    if (!error.isEmpty()) {
        ShowError(this, error);
        return;
    }
    Accept();
}

void TSearchForm::ComboBox2Change()
{
    // Both "(无)" at row 0 and the emptied box at -1 switch the scheme buttons off.
    const bool scheme = ComboBox2->currentIndex() > 0;
    Button2->setEnabled(scheme);
    Button3->setEnabled(scheme);
    Button4->setEnabled(scheme);
}
