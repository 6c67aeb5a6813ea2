/*
 * Builds one SMS per data row from a template with field placeholders, then sends the resulting
 * list. On the first page SetSource or a chosen sheet fills labels_, which feeds the number column
 * box, the field menu and the colouring of the template. Button2Click turns the source's rows into
 * messages and puts them in the grid of the second page. From then on the grid is the list:
 * Button4Click sends what ListRows reads from it, edits included. Sending pumps events on the
 * calling thread, so sending_ and StopRequested turn closing the window into a stop.
 */
#include "messaging/SpSmsCreateForm.h"

#include "core/Common.h"
#include "core/MainWindowRef.h"
#include "core/MessageBoxes.h"
#include "core/NumberCheck.h"
#include "core/ProgressForm.h"
#include "core/SendNoticeWindow.h"
#include "core/SendRecovery.h"
#include "core/SqlLiteral.h"
#include "messaging/HandlerErrors.h"
#include "messaging/NetCommonSmsGateway.h"
#include "messaging/SmsSendLogStore.h"
#include "messaging/SpSmsSendLoop.h"
#include "messaging/UserMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

TSpSMSCreate::TSpSMSCreate(QWidget *parent, SmsGateway *gateway) : QDialog(parent), gateway_(gateway)
{
    // A gateway passed in stays the caller's and has to outlive the dialog; only one made here is
    // held by ownGateway_. Everything else uses gateway_ alone.
    if (!gateway_) {
        ownGateway_ = std::make_unique<NetCommonSmsGateway>();
        gateway_ = ownGateway_.get();
    }
    setWindowTitle(QStringLiteral("个性化短信发送"));
    // Set directly and not through SetSource, as the widgets do not exist yet. It has to match the
    // tab shown first, because the tab change that would set it is not connected while the pages
    // are built.
    SourceKind = QStringLiteral("Excel");
    BuildPages();
    LoadGroups();
    resize(640, 520);
    MainWindowRef::CentreOn(this);
}

TSpSMSCreate::~TSpSMSCreate() = default;

void TSpSMSCreate::BuildPages()
{
    Notebook1 = new QStackedWidget(this);

    // Page 0: source and template.
    auto *templatePage = new QWidget(Notebook1);
    PageControl1 = new QTabWidget(templatePage);
    auto *excelTab = new QWidget(PageControl1);
    Button1 = new QPushButton(QStringLiteral("选择Excel文件"), excelTab);
    Edit1 = new QLineEdit(excelTab);
    Edit1->setReadOnly(true);
    ComboBox1 = new QComboBox(excelTab);
    auto *excelLayout = new QGridLayout(excelTab);
    excelLayout->addWidget(Button1, 0, 0);
    excelLayout->addWidget(Edit1, 0, 1);
    excelLayout->addWidget(new QLabel(QStringLiteral("选择表"), excelTab), 1, 0);
    excelLayout->addWidget(ComboBox1, 1, 1);
    auto *contactTab = new QWidget(PageControl1);
    GroupLabel = new QLabel(QStringLiteral("选择分组"), contactTab);
    dxLookupTreeView1 = new QTreeWidget(contactTab);
    dxLookupTreeView1->setHeaderHidden(true);
    auto *contactLayout = new QHBoxLayout(contactTab);
    contactLayout->addWidget(GroupLabel);
    contactLayout->addWidget(dxLookupTreeView1, 1);
    PageControl1->addTab(excelTab, QStringLiteral("从Excel文件导入"));
    PageControl1->addTab(contactTab, QStringLiteral("从客户资料导入"));

    ComboBox2 = new QComboBox(templatePage);
    ComboBox2->setMaxVisibleItems(15);
    RichEdit1 = new QTextEdit(templatePage);
    // Pasted text arrives without its formatting, so the colours in the template are those
    // RichEdit1Change gives it.
    RichEdit1->setAcceptRichText(false);
    InsertFieldButton = new QPushButton(QStringLiteral("插入字段"), templatePage);
    PopupMenu1 = new QMenu(this);
    Button6 = new QPushButton(QStringLiteral("模板库"), templatePage);
    Button2 = new QPushButton(QStringLiteral("生成短信列表"), templatePage);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(QStringLiteral("选择手机号码列"), templatePage));
    numberRow->addWidget(ComboBox2, 1);
    auto *templateButtons = new QHBoxLayout;
    templateButtons->addWidget(new QLabel(QStringLiteral("短信内容模板"), templatePage));
    templateButtons->addStretch();
    templateButtons->addWidget(InsertFieldButton);
    templateButtons->addWidget(Button6);
    auto *templateLayout = new QVBoxLayout(templatePage);
    templateLayout->addWidget(PageControl1);
    templateLayout->addLayout(numberRow);
    templateLayout->addLayout(templateButtons);
    templateLayout->addWidget(RichEdit1, 1);
    auto *hint = new QLabel(QStringLiteral("（例如：<%姓名%>您好，<%生日%>是您的生日，祝您生日快乐！）"), templatePage);
    // The example holds angle brackets; as plain text they are shown as they stand, whatever Qt's
    // guess at rich text would make of them.
    hint->setTextFormat(Qt::PlainText);
    templateLayout->addWidget(hint);
    templateLayout->addWidget(Button2, 0, Qt::AlignRight);

    // Page 1: the generated list.
    auto *listPage = new QWidget(Notebook1);
    // The grid keeps at least one row, also when there is no message: ShowListRows, N1Click and
    // Button3Click hold to this, and ShowCount leaves an empty row out of its count.
    StringGrid1 = new QTableWidget(1, 2, listPage);
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("手机号码"), QStringLiteral("短信内容")});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(50);
    StringGrid1->setColumnWidth(0, 116);
    StringGrid1->setColumnWidth(1, 480);
    StringGrid1->setWordWrap(true);
    StringGrid1->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: #87CEEB; color: black; }"));
    // With this policy Qt builds the context menu from the grid's own actions, so adding deleteRow
    // to the grid is enough.
    StringGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *deleteRow = new QAction(QStringLiteral("删除行"), StringGrid1);
    StringGrid1->addAction(deleteRow);
    Label9 = new QLabel(QStringLiteral("共有0条信息"), listPage);
    CheckBox1 = new QCheckBox(QStringLiteral("发送互动短信"), listPage);
    Button3 = new QPushButton(QStringLiteral("返回"), listPage);
    Button4 = new QPushButton(QStringLiteral("开始发送"), listPage);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(Label9);
    listButtons->addWidget(CheckBox1);
    listButtons->addStretch();
    listButtons->addWidget(Button3);
    listButtons->addWidget(Button4);
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->addWidget(StringGrid1, 1);
    listLayout->addLayout(listButtons);

    Notebook1->addWidget(templatePage);
    Notebook1->addWidget(listPage);
    Button5 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    // Push buttons in a dialog are auto-default, so Enter could otherwise end up pressing the
    // close button.
    Button5->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Notebook1, 1);
    layout->addWidget(Button5, 0, Qt::AlignRight);

    // The signals are connected after the pages are filled: adding the first tab already emits
    // currentChanged, which would run SetSource in the middle of the construction.
    connect(Button1, &QPushButton::clicked, this, &TSpSMSCreate::Button1Click);
    // activated comes only from a choice by the user, not from filling the box or setting its
    // index in code; OpenWorkbook therefore calls ComboBox1Change itself.
    connect(ComboBox1, &QComboBox::activated, this, &TSpSMSCreate::ComboBox1Change);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TSpSMSCreate::PageControl1Change);
    connect(InsertFieldButton, &QPushButton::clicked, this, [this] { PopupMenu1->popup(QCursor::pos()); });
    connect(RichEdit1, &QTextEdit::textChanged, this, &TSpSMSCreate::RichEdit1Change);
    connect(Button6, &QPushButton::clicked, this, &TSpSMSCreate::Button6Click);
    connect(Button2, &QPushButton::clicked, this, &TSpSMSCreate::Button2Click);
    connect(deleteRow, &QAction::triggered, this, &TSpSMSCreate::N1Click);
    connect(Button3, &QPushButton::clicked, this, &TSpSMSCreate::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TSpSMSCreate::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TSpSMSCreate::Button5Click);
}

void TSpSMSCreate::LoadGroups()
{
    dxLookupTreeView1->clear();
    groups_.clear();
    if (!Common || !Common->IsConnected())
        return;
    // These entries go into the statement text. The current user's id is turned into a literal
    // here, while the entries of AddrBookUsers are handed on as they are.
    const QStringList visibleUsers =
        Common->AddrBookUsers.isEmpty() ? QStringList{SqlLiteral::Text(Common->CurrentUserId)} : Common->AddrBookUsers;
    const QString sql = SpSms::GroupPickerSql(Common->Dialect(), Common->IsAdmin, visibleUsers);
    QList<std::pair<SpSms::GroupNode, QString>> rows;
    if (!HandlerError::Run([this](const QString &text) { Tell(text); }, HandlerError::QueryFailed, [&sql, &rows] {
            QSqlQuery query = Common->ExecSql(sql);
            while (query.next())
                rows.append({{query.value(QStringLiteral("编号")).toInt(), query.value(QStringLiteral("父级分组编号")).toInt()},
                             query.value(QStringLiteral("分组名称")).toString()});
        }))
        return;
    // The tree takes two passes, because a group's row may come before that of its parent: first
    // every item is made and indexed by id, then each is hung in its place. Rows 5 (parent 2) and
    // 2 (parent 0) thus give 2 with 5 below it, provided no group has the id 0.
    QHash<int, QTreeWidgetItem *> items;
    for (const auto &[node, caption] : rows) {
        groups_ << node;
        auto *item = new QTreeWidgetItem(QStringList{caption});
        item->setData(0, Qt::UserRole, node.id);
        items.insert(node.id, item);
    }
    for (const SpSms::GroupNode &node : std::as_const(groups_)) {
        QTreeWidgetItem *item = items.value(node.id);
        QTreeWidgetItem *parentItem = items.value(node.parentId);
        // A group whose parent is not among the rows read, for instance one the user may not see,
        // becomes a top-level item instead of getting lost. One that names itself as its parent
        // does too.
        if (parentItem && parentItem != item)
            parentItem->addChild(item);
        else
            dxLookupTreeView1->addTopLevelItem(item);
    }
    dxLookupTreeView1->expandAll();
    // Until the user picks one, the first group of the list is the current one.
    if (!groups_.isEmpty())
        dxLookupTreeView1->setCurrentItem(items.value(groups_.first().id));
}

// Fixes the source to the address book: the hidden tabs leave the user no way to switch.
// ContactWhere decides in Button2Click which rows are read; when it is empty, the current group of
// the tree still does, although the tree is hidden.
void TSpSMSCreate::PrepareForContacts(const QString &contactWhere)
{
    GroupLabel->hide();
    dxLookupTreeView1->hide();
    PageControl1->hide();
    OwnerUserId = Common ? Common->CurrentUserId : QString();
    ContactWhere = contactWhere;
    SetSource(QStringLiteral("地址簿"));
}

// Fixes the source to records chosen by the caller. The kind has to be one that both SetSource and
// Button2Click compare with, "Order" or "Work", as the first takes the labels from it and the
// second the statement.
void TSpSMSCreate::PrepareForRecords(const QString &kind, const QStringList &recordIds, const QString &owner)
{
    PageControl1->hide();
    OwnerUserId = owner;
    // Turned into a list of SQL literals once, here; the order and work statements of Button2Click
    // take it in this form.
    RecordIdList = SqlLiteral::TextList(recordIds);
    SetSource(kind);
}

void TSpSMSCreate::Tell(const QString &text)
{
    TellUser(this, ShowMessage, text);
}

QStringList TSpSMSCreate::Labels() const
{
    return SpSms::LabelsOf(labels_);
}

void TSpSMSCreate::Button1Click()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("Excel文件 (*.xls *.xlsx)"));
    if (!path.isEmpty())
        OpenWorkbook(path);
}

void TSpSMSCreate::OpenWorkbook(const QString &path)
{
    Edit1->setText(path);
    ComboBox1->clear();
    QString error;
    workbook_ = Excel::ReadWorkbook(path, &error);
    if (!workbook_) {
        Tell(error);
        return;
    }
    for (const Excel::Sheet &sheet : workbook_->sheets)
        ComboBox1->addItem(sheet.name);
    if (ComboBox1->count() == 0) {
        // A workbook without sheets is dropped, so that ComboBox1Change and Button2Click meet the
        // same state as before a file was opened.
        workbook_.reset();
        Tell(QStringLiteral("该Excel文件找不到有效的表"));
        return;
    }
    // Setting the index does not emit activated, so the labels of the first sheet have to be
    // loaded by the call that follows.
    ComboBox1->setCurrentIndex(0);
    ComboBox1Change();
}

void TSpSMSCreate::ComboBox1Change()
{
    const int index = ComboBox1->currentIndex();
    // The box was filled in the order of the sheets, so its index is also the sheet's index.
    // Without a workbook the method leaves early, which is how SetSource can call it before a file
    // is chosen.
    if (index < 0 || !workbook_ || index >= workbook_->sheets.size())
        return;
    const Excel::Sheet &sheet = workbook_->sheets.at(index);
    labels_.clear();
    ComboBox2->clear();
    for (const QString &column : sheet.columns)
        labels_.append({column, column});
    ComboBox2->addItems(Labels());
    if (labels_.isEmpty()) {
        Tell(QStringLiteral("找不到有效的列"));
        return;
    }
    ComboBox2->setCurrentText(SpSms::SheetNumberLabel(Labels()));
    RichEdit1Change();
    RebuildFieldMenu();
}

void TSpSMSCreate::PageControl1Change(int index)
{
    SetSource(index == 0 ? QStringLiteral("Excel") : QStringLiteral("地址簿"));
}

// Switches the data source. The old labels go first, since a source that yields none (no workbook
// yet, no connection, a failed query) must not keep the fields of the one before. The menu, the
// number column and the colouring all derive from labels_ and are refreshed after it is filled.
void TSpSMSCreate::SetSource(const QString &kind)
{
    PopupMenu1->clear();
    ComboBox2->clear();
    labels_.clear();
    SourceKind = kind;
    if (kind == QLatin1String("Excel")) {
        ComboBox1Change();
    } else if (kind == QStringLiteral("地址簿")) {
        if (Common && Common->IsConnected())
            HandlerError::Run([this](const QString &text) { Tell(text); }, HandlerError::QueryFailed, [this] {
                // The condition is never true, so no contact is read, but the result still
                // describes the columns of the table, and that is what the labels are made from.
                labels_ = SpSms::ContactLabels(Common->ExecSql(QStringLiteral("select * from addrbook where 1=2")).record());
            });
        ComboBox2->addItems(Labels());
    } else if (kind == QLatin1String("Order") || kind == QLatin1String("Work")) {
        labels_ = kind == QLatin1String("Order") ? SpSms::OrderLabels() : SpSms::WorkLabels();
        ComboBox2->addItems(Labels());
    }
    RebuildFieldMenu();
    // For an Excel source the current text is the column ComboBox1Change has just picked; for the
    // others it is the first label, as the box was refilled. The box is not editable, so a text
    // that is not among its entries changes nothing.
    ComboBox2->setCurrentText(SpSms::PreferredNumberLabel(Labels(), ComboBox2->currentText()));
    RichEdit1Change();
}

void TSpSMSCreate::RebuildFieldMenu()
{
    PopupMenu1->clear();
    QStringList listed;
    for (const QString &label : Labels()) {
        // Two columns may carry the same label; their placeholders would be identical, so the menu
        // offers the label once.
        if (listed.contains(label))
            continue;
        listed << label;
        PopupMenu1->addAction(label, this, [this, label] { InsertFieldClick(label); });
    }
}

void TSpSMSCreate::InsertFieldClick(const QString &label)
{
    RichEdit1->insertPlainText(SpSms::Placeholder(label));
}

// Recolours the whole template after a change of its text or of the labels: everything is set
// plain, then the first occurrence of each label's placeholder becomes bold blue. Starting from
// plain takes the colour off a placeholder that was edited or whose label went with the old
// source.
void TSpSMSCreate::RichEdit1Change()
{
    // Changing formats makes the editor emit textChanged, which is connected to this very method;
    // without the blocker it would call itself again and again.
    const QSignalBlocker blocker(RichEdit1);
    const int position = RichEdit1->textCursor().position();
    QTextCursor cursor(RichEdit1->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::Text));
    plain.setFontWeight(QFont::Normal);
    cursor.setCharFormat(plain);
    const QString text = RichEdit1->toPlainText();
    QTextCharFormat field;
    field.setForeground(Qt::blue);
    field.setFontWeight(QFont::Bold);
    for (const QString &label : Labels()) {
        const QString placeholder = SpSms::Placeholder(label);
        const qsizetype at = text.indexOf(placeholder);
        if (at < 0)
            continue;
        // An offset in the plain text serves as a cursor position, since a line break counts as
        // one character in both. A placeholder of 6 characters found at 2 is selected from 2 to 8.
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + placeholder.size()), QTextCursor::KeepAnchor);
        cursor.setCharFormat(field);
    }
    QTextCursor caret = RichEdit1->textCursor();
    caret.setPosition(qMin(position, int(text.size())));
    // The caret may stand right behind a coloured placeholder, and new text takes over the format
    // there; resetting it keeps what is typed next from coming out bold and blue.
    caret.setCharFormat(plain);
    RichEdit1->setTextCursor(caret);
    RichEdit1->setCurrentCharFormat(plain);
}

void TSpSMSCreate::Button6Click()
{
    if (!Common)
        return;
    const QString phrase = Common->PickPhrase(true);
    // The phrase replaces the whole template, and the textChanged this emits colours its
    // placeholders. An empty phrase leaves the template as it was.
    if (!phrase.isEmpty())
        RichEdit1->setPlainText(phrase);
}

QString TSpSMSCreate::GroupIdList() const
{
    const QTreeWidgetItem *item = dxLookupTreeView1->currentItem();
    // Without a current item the group id passed is 0.
    return SpSms::GroupIdList(groups_, item ? item->data(0, Qt::UserRole).toInt() : 0);
}

// Runs the statement, generates one list of messages from its rows and shows it. Errors of the
// query are not handled here: they reach Button2Click as SqlError, before the old list is touched.
int TSpSMSCreate::GenerateFromQuery(const QString &sql, const SpSms::LabelTable &labels)
{
    QSqlQuery query = Common->ExecSql(sql);
    // All rows are read before generating, because the generator wants their count up front and
    // fetches values by row number, while the query is only walked forward.
    QList<QSqlRecord> records;
    while (query.next())
        records << query.record();
    const QList<SpSms::Message> messages = SpSms::GenerateMessages(
        RichEdit1->toPlainText(), SpSms::LabelsOf(labels), ComboBox2->currentText(), int(records.size()),
        [&](int row, const QString &label) {
            // The template knows labels only; the label table leads from each to the database
            // column whose value is put in.
            return SpSms::ValueText(records.at(row).value(SpSms::ColumnOfLabel(labels, label)));
        });
    FillList(messages);
    return int(messages.size());
}

void TSpSMSCreate::Button2Click()
{
    if (ComboBox2->currentText().isEmpty()) {
        Tell(QStringLiteral("手机号码列为空，无法生成"));
        return;
    }
    if (RichEdit1->toPlainText().trimmed().isEmpty()) {
        Tell(QStringLiteral("短信内容为空，无法生成"));
        return;
    }
    try {
        if (SourceKind == QLatin1String("Excel")) {
            const int index = ComboBox1->currentIndex();
            // Without a sheet to read, the page stays as it is and no list is made.
            if (!workbook_ || index < 0 || index >= workbook_->sheets.size())
                return;
            const Excel::Sheet &sheet = workbook_->sheets.at(index);
            FillList(SpSms::GenerateMessages(RichEdit1->toPlainText(), Labels(), ComboBox2->currentText(),
                                             int(sheet.rows.size()), [&](int row, const QString &label) {
                                                 // With two columns of the same heading the first one
                                                 // supplies the value. value() returns an empty text
                                                 // where a row has fewer cells than the sheet has
                                                 // columns.
                                                 return sheet.rows.at(row).value(sheet.columns.indexOf(label));
                                             }));
        } else if (SourceKind == QStringLiteral("地址簿")) {
            const QString sql = ContactWhere.isEmpty()
                                    ? SpSms::ContactGroupRowsSql(GroupIdList(), Common->IsAdmin, Common->AddrBookUsers)
                                    : SpSms::ContactRowsSql(ContactWhere);
            GenerateFromQuery(sql, labels_);
        } else if (SourceKind == QLatin1String("Order")) {
            GenerateFromQuery(SpSms::OrderRowsSql(RecordIdList, OwnerUserId, Common->IsAdmin, Common->OrdersUsers),
                              labels_);
        } else if (SourceKind == QLatin1String("Work")) {
            GenerateFromQuery(SpSms::WorkRowsSql(RecordIdList, OwnerUserId), labels_);
        }
    } catch (const SqlError &error) {
        // The message is shown with the template page still in front, so the user can change the
        // source and generate again.
        Tell(HandlerError::QueryFailed + error.Text());
        return;
    }
    Notebook1->setCurrentIndex(1);
}

void TSpSMSCreate::FillList(const QList<SpSms::Message> &messages)
{
    ShowListRows(messages);
    ShowCount();
}

void TSpSMSCreate::ShowListRows(const QList<SpSms::Message> &rows)
{
    StringGrid1->setRowCount(qMax<int>(1, int(rows.size())));
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        // value() returns an empty message past the end, so an empty list still fills the one row
        // that is kept with blank cells.
        const SpSms::Message message = rows.value(row);
        StringGrid1->setItem(row, 0, new QTableWidgetItem(message.number));
        StringGrid1->setItem(row, 1, new QTableWidgetItem(message.text));
    }
}

QList<SpSms::Message> TSpSMSCreate::ListRows() const
{
    QList<SpSms::Message> rows;
    // Returns one entry per grid row, blank rows included, so that an index into the result is
    // also the grid row. A cell without an item, as clearContents leaves it, reads as empty.
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        const QTableWidgetItem *number = StringGrid1->item(row, 0);
        const QTableWidgetItem *text = StringGrid1->item(row, 1);
        // A number typed into the list goes in the form the check takes.
        rows.append({number ? TypedNumberForm(number->text(), IsPhoneNumber) : QString(), text ? text->text() : QString()});
    }
    return rows;
}

void TSpSMSCreate::ShowCount()
{
    int count = 0;
    for (const SpSms::Message &row : ListRows())
        if (!row.number.isEmpty() || !row.text.isEmpty())
            ++count;
    Label9->setText(QStringLiteral("共有") + QString::number(count) + QStringLiteral("条信息"));
}

void TSpSMSCreate::N1Click()
{
    const int current = StringGrid1->currentRow();
    if (current < 0)
        return;
    const int last = StringGrid1->rowCount() - 1;
    if (last > 0) {
        // The last row's cells move into the deleted row and the grid is cut by one, so the order
        // changes: deleting index 1 of 5 rows puts the row of index 4 there and leaves 4. takeItem
        // hands the item over first; setItem would not accept one the table still holds.
        for (int column = 0; column < 2; ++column)
            StringGrid1->setItem(current, column, StringGrid1->takeItem(last, column));
        StringGrid1->setRowCount(last);
    }
    Label9->setText(QStringLiteral("共有") + QString::number(StringGrid1->rowCount()) + QStringLiteral("条信息"));
}

void TSpSMSCreate::Button3Click()
{
    Notebook1->setCurrentIndex(0);
    StringGrid1->clearContents();
    StringGrid1->setRowCount(1);
}

void TSpSMSCreate::Button4Click()
{
    // The send pumps events, so clicks arrive while it runs; the disabled buttons prevent a second
    // send and a return to the template, which would clear the list. Button5Click and reject test
    // sending_ for the same reason.
    Button3->setEnabled(false);
    Button4->setEnabled(false);
    sending_ = true;
    try {
        SendMessages();
    } catch (const SqlError &error) {
        Tell(HandlerError::SaveFailed + error.Text());
    }
    sending_ = false;
    Button3->setEnabled(true);
    Button4->setEnabled(true);
}

// Asks about the numbers still held from earlier sends and blanks the text of those the user
// leaves out. texts then has the old text of every row, so one index fits both lists; it is not
// touched when nothing is left out. The answer goes on to the send loop and the end message.
SendHolds::Answer TSpSMSCreate::LeaveOutHeld(QList<SpSms::Message> &rows, QStringList &texts)
{
    QStringList numbers;
    for (const SpSms::Message &row : rows)
        numbers << row.number.trimmed();
    const SendHolds::Answer answer = SendHolds::Ask(
        *Common, Common->CurrentUserId, SmsSendLogStore::TableName, numbers, [this](const HeldNumbers &asked) {
            // A callback set in AskSendHeld answers in place of the notice window.
            return AskSendHeld ? AskSendHeld(asked) : SendNotices::AskSendHeld(this, QStringLiteral("短信"), asked);
        });
    if (answer.LeftOut().isEmpty())
        return answer;
    // Left out of this run by an empty text, given back afterwards.
    texts.clear();
    for (SpSms::Message &row : rows) {
        texts << row.text;
        if (answer.IsLeftOut(row.number))
            row.text.clear();
    }
    return answer;
}

void TSpSMSCreate::SendMessages()
{
    QList<SpSms::Message> rows = ListRows();
    // Has to come before the question about held numbers: recovery completes runs that were cut
    // short and holds the numbers they may have reached, so that these are asked about too.
    SendRecovery::TryRecoverEndedRuns(*Common, Common->CurrentUserId);
    QStringList texts;
    const SendHolds::Answer held = LeaveOutHeld(rows, texts);
    // Puts back the texts LeaveOutHeld blanked. With rows A "hi" (left out) and B "yo", texts is
    // "hi", "yo": A has its number and no text after the run and gets "hi" again. A row with an
    // empty number or with its text still there stays as the run left it, and an empty texts
    // restores nothing.
    const auto giveBack = [&rows, &texts] {
        for (int i = 0; i < texts.size() && i < rows.size(); ++i)
            if (!rows.at(i).number.isEmpty() && rows.at(i).text.isEmpty())
                rows[i].text = texts.at(i);
    };
    auto progress = std::make_unique<TProgressForm>(this, true, true);
    progress->setWindowTitle(QStringLiteral("发送进度"));
    progress->ProgressBar1->setMaximum(int(rows.size()));
    progress->ProgressBar1->setValue(0);
    progress->OnCancel = [this] { StopRequested = true; };
    progress->show();
    // Lets the progress window appear before the loop occupies the thread.
    QApplication::processEvents();
    StopRequested = false;

    SpSms::SendLoop loop(*Common, *gateway_);
    loop.Interactive = CheckBox1->isChecked();
    loop.Held = held;
    // The loop polls this member, which the progress window's cancel button, the close button and
    // reject all set; a stop thus takes effect where the loop tests it, not in the middle of a
    // call.
    loop.StopRequested = [this] { return StopRequested; };
    loop.Progress = [&](int rowNumber, int rowCount) {
        // The grid is redrawn from the rows handed to the loop, so that it follows what the run
        // does to them. The events processed at the end of this step are what let a click on
        // cancel through.
        ShowListRows(rows);
        progress->ProgressBar1->setValue(progress->ProgressBar1->value() + 1);
        progress->Label1->setText(QStringLiteral("短信正在发送....(") + QString::number(rowNumber) + QLatin1Char('/')
                                  + QString::number(rowCount) + QLatin1Char(')'));
        QApplication::processEvents();
    };
    loop.AskRetry = [&](const QString &question) {
        bool yes = false;
        if (AskRetry) {
            yes = AskRetry(question);
        } else {
            // Over the progress window, not wherever the window manager puts a box of no window.
            yes = AskRetrySend(progress.get(), question);
        }
        progress->raise();
        QApplication::processEvents();
        return yes;
    };
    SpSms::SendResult result;
    try {
        // Whatever is thrown, the left-out texts go back, the grid shows the rows as the run left
        // them and the progress window closes before the exception travels on; Button4Click
        // reports an SqlError.
        result = loop.Run(rows);
    } catch (...) {
        giveBack();
        ShowListRows(rows);
        progress.reset();
        throw;
    }
    giveBack();
    ShowListRows(rows);
    // Closed before the end message, so that the box does not compete with a progress window of a
    // finished run.
    progress.reset();
    const QString end = SpSms::EndMessage(result, int(held.LeftOut().size()));
    const QString numbers = SpSms::EndNumbers(result, held.LeftOutHeld());
    // Without numbers to name, a plain message is enough. Otherwise they go to the ShowMessage
    // callback in one text with the message when it is set, or to a notice window that lists them.
    if (numbers.isEmpty())
        Tell(end);
    else if (ShowMessage)
        ShowMessage(end + QStringLiteral("\r\n") + numbers);
    else
        SendNotices::ShowNumbers(this, ApplicationTitle(), end, {numbers});
}

void TSpSMSCreate::Button5Click()
{
    // During a send the button only asks for a stop; the window stays open, since SendMessages is
    // still running below this call and uses its widgets. A further click after the run closes it.
    if (sending_)
        StopRequested = true;
    else
        QDialog::reject();
}

void TSpSMSCreate::reject()
{
    // Escape and the close box stop a running send instead of closing the window.
    if (sending_)
        StopRequested = true;
    else
        QDialog::reject();
}
