/*
 * Builds the work order dialog from one table of fields and moves a record between its boxes and
 * the workList table. NewWork or EditWork fills record_, ShowRecord puts it into the boxes and
 * snapshots them in shown_, and Store gathers the edits through EditedRecord and writes them with
 * the pending files in one transaction. record_ holds the working values, stored_ the values that
 * an update is compared with, and showing_ mutes the change handlers while code fills the boxes.
 * NewWork or EditWork has to run before Store has a record to write.
 */
#include "records/WorkEditFrm.h"

#include "core/AttachedFilesView.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/MessageBoxes.h"
#include "core/Utils.h"
#include "core/WindowOpeners.h"
#include "core/WindowPlacement.h"
#include "records/CustomerPick.h"
#include "records/OrderStore.h"
#include "records/ProductStore.h"
#include "records/RecordEditors.h"
#include "records/WorkListFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

enum class WorkBox { Line, Memo, Money, Date, List, Editable, Radio, ReadOnly, Customer, Product };

struct WorkEditorField
{
    const char *name; // nullptr for the customer card and the product, which have their own boxes
    const char *caption;
    WorkBox box;
    const char *choices;
    int page;
    const char *group; // the captioned group the box stands in; nullptr: none
    int width;         // the most characters the box takes (the column's width)
};

// The order of the rows is the order on screen. Neighbours with the same page and group share one
// form, so a row moved away from its group would open a second box with the same caption. A name
// that is not null is at once the column in workList, the key in record_ and the key in Editors.
const WorkEditorField WorkEditorFields[] = {
    {"WorkId", "工单编号:", WorkBox::Line, nullptr, 0, nullptr, 20},
    {"工单类型", "工单类型:", WorkBox::List, "任务工单|客户咨询|维护客户|售后服务|投诉建议", 0, nullptr, 20},
    {"CreateDate", "生成日期:", WorkBox::ReadOnly, nullptr, 0, nullptr, 0},
    {nullptr, "客户资料", WorkBox::Customer, nullptr, 0, "客户资料", 0},
    {nullptr, "商品信息", WorkBox::Product, nullptr, 0, "商品信息", 0},
    {"客户需求", "客户需求及问题描述:", WorkBox::Memo, nullptr, 0, nullptr, 500},
    {"呈报价格", "呈报价格:", WorkBox::Money, nullptr, 0, "报价管理", 10},
    {"报价时间", "报价时间:", WorkBox::Date, nullptr, 0, "报价管理", 0},
    {"商品或服务名称", "商品或服务名称:", WorkBox::Line, nullptr, 0, "报价管理", 20},
    {"客户反应", "客户反应:", WorkBox::Memo, nullptr, 0, "报价管理", 300},
    {"销售人员", "销售人员:", WorkBox::Line, nullptr, 0, "销售信息", 20},
    {"员工工号", "员工工号:", WorkBox::Line, nullptr, 0, "销售信息", 20},
    {"客户意向", "客户意向:", WorkBox::Line, nullptr, 0, "销售信息", 20},
    {"成交可能", "成交可能:", WorkBox::Line, nullptr, 0, "销售信息", 20},
    {"成交焦点", "成交焦点:", WorkBox::Line, nullptr, 0, "销售信息", 20},
    {"回访时间", "回访时间:", WorkBox::Date, nullptr, 0, "销售信息", 0},
    {"签单时间", "签单时间:", WorkBox::Date, nullptr, 0, "销售信息", 0},
    {"领导意见", "领导意见:", WorkBox::Memo, nullptr, 0, "销售信息", 200},
    {"服务方式", "服务方式:", WorkBox::Radio, "服务上门|顾客来店|远程协助", 1, nullptr, 0},
    {"服务开始日期", "服务开始日期:", WorkBox::Date, nullptr, 1, nullptr, 0},
    {"客户约定日期", "客户约定日期:", WorkBox::Date, nullptr, 1, nullptr, 0},
    {"计划完成日期", "计划完成日期:", WorkBox::Date, nullptr, 1, nullptr, 0},
    {"实际完成日期", "实际完成日期:", WorkBox::Date, nullptr, 1, nullptr, 0},
    {"客户服务分类", "客户服务分类:", WorkBox::Editable, "用户操作问题|产品质量问题|硬件故障|网络问题|人员更换|投诉建议", 1, nullptr, 20},
    {"事件判断", "事件判断:", WorkBox::List, "紧急重要|紧急不重要|不紧急重要|不紧急不重要", 1, nullptr, 20},
    {"工单状态", "工单状态:", WorkBox::List, "已处理|未处理|任务转发|处理中|其它", 1, nullptr, 20},
    {"客户来源", "客户来源:", WorkBox::Editable, "", 1, nullptr, 20},
};

bool StoredByEditor(const WorkEditorField &field)
{
    return field.name && field.box != WorkBox::ReadOnly;
}

// The columns a new order inserts and an existing one is compared on: 4 fixed ones, 24 from the
// field table and 6 reminder flags, 34 in all. Store puts these names into the SQL text as they
// are, so they must stay fixed identifiers and not come from input.
QStringList WorkColumns()
{
    QStringList columns{QStringLiteral("ProduceId"), QStringLiteral("LinkManId"), QStringLiteral("CreateDate"),
                        QStringLiteral("UserId")};
    for (const WorkEditorField &field : WorkEditorFields) {
        if (StoredByEditor(field))
            columns << QString::fromUtf8(field.name);
    }
    for (const QString &date : TWorkEditFrm::ReminderDates())
        columns << date + QStringLiteral("_提醒");
    return columns;
}

} // namespace

// The constructor finds the dates that get a reminder box by comparing these texts with the names
// in WorkEditorFields, so a field renamed there must be renamed here too.
const QStringList &TWorkEditFrm::ReminderDates()
{
    static const QStringList dates{QStringLiteral("回访时间"), QStringLiteral("签单时间"), QStringLiteral("服务开始日期"),
                                   QStringLiteral("客户约定日期"), QStringLiteral("计划完成日期"), QStringLiteral("实际完成日期")};
    return dates;
}

TWorkEditFrm::TWorkEditFrm(TCommon &common, QWidget *parent) : TRecordEditorDialog(common, parent)
{
    setWindowTitle(QStringLiteral("工单信息"));
    auto *layout = new QVBoxLayout(this);
    QWidget *pages[2];
    QVBoxLayout *pageLayouts[2];
    for (int page = 0; page < 2; ++page) {
        pages[page] = new QWidget;
        pageLayouts[page] = new QVBoxLayout(pages[page]);
    }
    // The sales page scrolls, so the dialog fits a small screen.
    SalesScroll = new QScrollArea(this);
    SalesScroll->setWidgetResizable(true);
    SalesScroll->setFrameShape(QFrame::NoFrame);
    SalesScroll->setWidget(pages[0]);
    PageControl1->addTab(SalesScroll, QStringLiteral("销售工单"));
    PageControl1->addTab(pages[1], QStringLiteral("服务工单"));

    try {
        Products.Load(common_);
    } catch (const SqlError &error) {
        Inform(QStringLiteral("查询失败\r\n原因：") + error.Text());
    }

    QFormLayout *form = nullptr;
    const char *formGroup = "";
    // No field has page -1, so the first one opens a form and form is not null when rows are
    // added.
    int formPage = -1;
    for (const WorkEditorField &field : WorkEditorFields) {
        // A new form wherever the page or the group changes.
        if (formPage != field.page || (field.group ? QByteArray(field.group) : QByteArray()) != QByteArray(formGroup ? formGroup : "")) {
            QWidget *holder = field.group ? static_cast<QWidget *>(new QGroupBox(QString::fromUtf8(field.group), this))
                                          : new QWidget(this);
            form = new QFormLayout(holder);
            if (!field.group)
                form->setContentsMargins(0, 0, 0, 0);
            pageLayouts[field.page]->addWidget(holder);
            formGroup = field.group ? field.group : "";
            formPage = field.page;
        }
        // These two kinds get no entry in Editors, since their name is null; LinkManId and
        // ProduceId are written from the record instead.
        if (field.box == WorkBox::Customer) {
            const QStringList customer{QStringLiteral("姓名"), QStringLiteral("移动电话1"), QStringLiteral("单位"),
                                       QStringLiteral("固定电话1"), QStringLiteral("地址")};
            const QStringList captions{QStringLiteral("客户姓名:"), QStringLiteral("移动电话:"), QStringLiteral("单  位:"),
                                       QStringLiteral("固定电话:"), QStringLiteral("地  址:")};
            AddCustomerCard(*form, customer, captions);
            continue;
        }
        if (field.box == WorkBox::Product) {
            form->addRow(QStringLiteral("商品名称:"), ProductBox);
            form->addRow(QStringLiteral("商品编号:"), ProductCode);
            form->addRow(QStringLiteral("商品条码:"), ProductBarcode);
            continue;
        }
        const QString name = QString::fromUtf8(field.name);
        const QString caption = QString::fromUtf8(field.caption);
        QWidget *editor = nullptr;
        QWidget *shown = nullptr; // what stands in the form: the box, or the box with what follows it
        switch (field.box) {
        case WorkBox::Memo: {
            auto *memo = new QPlainTextEdit(this);
            memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 12);
            LimitPlainText(memo, field.width);
            editor = memo;
            break;
        }
        case WorkBox::Date: {
            QDateEdit *date = NewNullableDateEdit(this);
            connect(date, &QDateEdit::dateChanged, this, [this, name] { DateChanged(name); });
            editor = date;
            break;
        }
        case WorkBox::Radio:
            editor = NewChoiceGroup(caption, QString::fromUtf8(field.choices).split(u'|'), 3, this);
            break;
        case WorkBox::List:
        case WorkBox::Editable:
            editor = NewChoiceBox(QString::fromUtf8(field.choices), field.box == WorkBox::Editable, field.width, this);
            break;
        case WorkBox::Money:
            editor = NewMoneyEdit(this, &shown);
            break;
        default: {
            auto *edit = new QLineEdit(this);
            if (field.box == WorkBox::ReadOnly)
                edit->setReadOnly(true);
            else
                edit->setMaxLength(field.width);
            editor = edit;
        }
        }
        // Keeps the box itself, not the widget that may wrap it, because ShowRecord, EditedRecord
        // and shown_ work with values through it.
        Editors.insert(name, editor);
        if (!shown)
            shown = editor;
        if (ReminderDates().contains(name)) {
            auto *remind = new QCheckBox(QStringLiteral("到期提醒"), this);
            remind->setToolTip(QStringLiteral("到期提醒"));
            ReminderBoxes.insert(name, remind);
            // A tick goes straight into record_, and EditedRecord takes it from there with its
            // copy; no box in Editors stands for the flag.
            connect(remind, &QCheckBox::toggled, this, [this, name](bool on) {
                if (!showing_)
                    record_.insert(name + QStringLiteral("_提醒"), on);
            });
            auto *row = new QWidget(this);
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->addWidget(editor, 1);
            rowLayout->addWidget(remind);
            shown = row;
        }
        if (field.box == WorkBox::Radio)
            form->addRow(shown);
        else
            form->addRow(caption, shown);
    }
    for (QVBoxLayout *pageLayout : pageLayouts)
        pageLayout->addStretch();
    AddFilesPage({QStringLiteral("WorkFile"), QStringLiteral("WorkId")});
    layout->addWidget(PageControl1);
    AddButtonRow(*layout);
    // Measures the sales page itself, because a scroll area asks for a limited size however tall
    // its content is.
    FitToScreen(*this, pages[0]->sizeHint() + QSize(60, 110));
}

// Starts an order that exists only in memory until Store inserts it. WorkId is the local time to
// the second, so 14:07:09 on 5 March 2024 gives 240305140709; it stands in an editable box and the
// user may replace it.
void TWorkEditFrm::NewWork(qint64 linkManId)
{
    const QDateTime now = QDateTime::currentDateTime();
    record_ = {{QStringLiteral("UserId"), common_.CurrentUserId},
               {QStringLiteral("CreateDate"), CommonFormats::DateTimeText(now)},
               {QStringLiteral("WorkId"), now.toString(QStringLiteral("yyMMddHHmmss"))}};
    // Zero means no customer yet: the key stays out of record_, and a missing key is bound as
    // null.
    if (linkManId)
        record_.insert(QStringLiteral("LinkManId"), linkManId);
    stored_.clear();
    isNew_ = true;
    ShowRecord();
    // Files of an order not stored yet are held under a key of their own until it is.
    FilesView->SetOwner(NewGuidText());
}

// Returns false when LoadRecord fails or record_ ends up empty; an ID without a row gives an empty
// map. The registered opener then returns no dialog.
bool TWorkEditFrm::EditWork(qint64 id)
{
    const bool read = LoadRecord([&] {
        QSqlQuery query = common_.ExecSql(QStringLiteral("select * from workList where [ID]=?"), {id});
        return query.next() ? RecordValues(query.record()) : QVariantMap();
    });
    if (!read)
        return false;
    ShowRecord();
    FilesView->SetOwner(QString::number(id));
    return !record_.isEmpty();
}

// The order matters: showing_ is raised before the first box is set, or filling a date would
// switch on its unset reminder, and shown_ is taken after the last one, because EditedRecord
// judges by that snapshot which boxes the user changed.
void TWorkEditFrm::ShowRecord()
{
    showing_ = true;
    for (const WorkEditorField &field : WorkEditorFields) {
        if (!field.name)
            continue;
        const QString name = QString::fromUtf8(field.name);
        SetEditorValueText(Editors.value(name), RecordTextValue(record_.value(name)).toString());
    }
    // A null flag and a false one both show as unticked; only record_ keeps the difference, which
    // DateChanged depends on.
    for (auto it = ReminderBoxes.cbegin(); it != ReminderBoxes.cend(); ++it)
        it.value()->setChecked(record_.value(it.key() + QStringLiteral("_提醒")).toBool());
    Products.Show(record_.value(QStringLiteral("ProduceId")).toLongLong());
    ShowCustomer();
    shown_.Take(Editors);
    showing_ = false;
}


void TWorkEditFrm::DateChanged(const QString &date)
{
    if (showing_)
        return;
    const QString flag = date + QStringLiteral("_提醒");
    // Null becomes true, while a false the user chose stays false, so moving a date again does not
    // bring back a reminder that was switched off.
    record_.insert(flag, ReminderFlagAfterDateChange(record_.value(flag)));
    showing_ = true;
    ReminderBoxes.value(date)->setChecked(record_.value(flag).toBool());
    showing_ = false;
}

// Lays the edits in the boxes over a copy of record_ and leaves record_ itself untouched, so a
// refused save loses nothing. When a value is refused it returns an empty map and puts the reason
// into refusal; callers must test refusal.
QVariantMap TWorkEditFrm::EditedRecord(QString &refusal) const
{
    QVariantMap record = record_;
    for (auto it = record.begin(); it != record.end(); ++it)
        it.value() = RecordTextValue(it.value());
    for (const WorkEditorField &field : WorkEditorFields) {
        if (!StoredByEditor(field))
            continue;
        const QString name = QString::fromUtf8(field.name);
        const ProductFieldKind kind = field.box == WorkBox::Money  ? ProductFieldKind::Money
                                      : field.box == WorkBox::Date ? ProductFieldKind::Date
                                                                   : ProductFieldKind::Text;
        if (!TakeEditedValue(record, shown_, {name, QString::fromUtf8(field.caption), kind}, Editors.value(name), refusal))
            return {};
    }
    if (!Products.Unchanged())
        record.insert(QStringLiteral("ProduceId"), Products.Chosen());
    return record;
}

// Returns true when everything is stored or there was nothing to store, false after telling the
// user why not. A new order is inserted even when no box was touched, since its column list is
// never empty.
bool TWorkEditFrm::Store()
{
    QString refusal;
    const QVariantMap edited = EditedRecord(refusal);
    if (!refusal.isEmpty()) {
        Inform(refusal);
        return false;
    }
    // Only what this editor changed is written: a hand-over made meanwhile stays.
    const QStringList columns = isNew_ ? WorkColumns() : ChangedColumns(WorkColumns(), stored_, edited);
    const bool changed = !columns.isEmpty();
    if (!changed && !FilesView->HasPending())
        return true;
    try {
        SqlTransaction transaction(common_);
        QString key = edited.value(QStringLiteral("ID")).toString();
        QVariantList values;
        // The placeholders are positional, so the values must follow the order of columns exactly.
        for (const QString &column : columns)
            values << edited.value(column);
        // With only file changes neither branch runs, and key is the order's existing ID.
        if (isNew_) {
            const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(u',');
            QSqlQuery insert = common_.ExecSql(
                QStringLiteral("insert into workList (%1) values (%2)").arg(columns.join(u','), marks), values);
            // The new ID is known only now, and ApplyPending below needs it as the key of the
            // files.
            key = insert.lastInsertId().toString();
        } else if (changed) {
            QStringList assignments;
            for (const QString &column : columns)
                assignments << column + QStringLiteral("=?");
            values << edited.value(QStringLiteral("ID"));
            common_.ExecSql(QStringLiteral("update workList set %1 where [ID]=?").arg(assignments.join(u',')), values);
        }
        // The files go under the order's ID, in the same transaction as the order.
        FilesView->ApplyPending(key);
        transaction.Commit();
        // Only after the commit: if a statement throws, record_, stored_ and isNew_ are as they
        // were, and the save can be tried again as the same insert or update.
        record_ = edited;
        record_.insert(QStringLiteral("ID"), key);
    } catch (const SqlError &error) {
        Inform(QStringLiteral("保存失败，原因：") + error.Text());
        return false;
    }
    // From here the dialog stands for a stored order: a second save compares with these values and
    // updates the row instead of inserting another.
    stored_ = record_;
    isNew_ = false;
    shown_.Take(Editors);
    Products.TakeShown();
    // Today's list may now hold one of this order's dates.
    if (changed)
        common_.LoadTodayReminders();
    return true;
}






void RegisterWorkEditors()
{
    RegisterRecordEditor(WindowOpeners::Names::NewWorkOrder, [](TCommon &common, QWidget *parent, const QVariantMap &arguments) {
        auto editor = std::make_unique<TWorkEditFrm>(common, parent);
        editor->NewWork(arguments.value(QStringLiteral("LinkManId")).toLongLong());
        return editor;
    });
    // The return type is spelled out because the lambda returns both a unique_ptr to TWorkEditFrm
    // and nullptr, from which no single type can be deduced.
    RegisterRecordEditor(WindowOpeners::Names::EditWorkOrder,
                         [](TCommon &common, QWidget *parent, const QVariantMap &arguments) -> std::unique_ptr<QDialog> {
                             auto editor = std::make_unique<TWorkEditFrm>(common, parent);
                             if (!editor->EditWork(arguments.value(QStringLiteral("ID")).toLongLong()))
                                 return nullptr;
                             return editor;
                         });
}
