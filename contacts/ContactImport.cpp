#include "contacts/ContactImport.h"

#include "contacts/ContactCsvExport.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/Gbk.h"
#include "core/NumberCheck.h"
#include "core/Utils.h"
#include "db/PinyinInitials.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <map>
#include <memory>

namespace {

using NumberTest = bool (*)(const QString &);
using NumberForm = QString (*)(const QString &);

// The import's rules in their order: the header names, the column they fill, the number check
// that lets the value in (a value that fails goes on to the later rules) and the form the check
// takes the number in.
struct HeaderRule
{
    QStringList names;
    QString column;
    NumberTest check = nullptr;
    NumberForm form = nullptr;
};

const QList<HeaderRule> &HeaderRules()
{
    static const QList<HeaderRule> rules{
        {{QStringLiteral("姓名"), QStringLiteral("Name")}, QStringLiteral("姓名")},
        {{QStringLiteral("性别")}, QStringLiteral("性别")},
        {{QStringLiteral("单位")}, QStringLiteral("单位")},
        {{QStringLiteral("移动电话2")}, QStringLiteral("移动电话2"), IsMobileNumber, MobileNumberForm},
        {{QStringLiteral("商务电话"), QStringLiteral("固定电话"), QStringLiteral("固定电话1")}, QStringLiteral("固定电话1"),
         IsPhoneNumber},
        {{QStringLiteral("商务电话2"), QStringLiteral("固定电话2")}, QStringLiteral("固定电话2"), IsPhoneNumber},
        {{QStringLiteral("传真"), QStringLiteral("商务传真")}, QStringLiteral("传真"), IsFaxNumber},
        {{QStringLiteral("部门")}, QStringLiteral("部门")},
        {{QStringLiteral("职务")}, QStringLiteral("职务")},
        {{QStringLiteral("电子邮件地址"), QStringLiteral("E-mail Address"), QStringLiteral("办公电子邮件地址")},
         QStringLiteral("电子邮件地址")},
        {{QStringLiteral("办公地址"), QStringLiteral("办公_地址"), QStringLiteral("地址")}, QStringLiteral("地址")},
        {{QStringLiteral("办公地址邮编"), QStringLiteral("办公_邮编"), QStringLiteral("邮编")}, QStringLiteral("邮编")},
        {{QStringLiteral("办公网址"), QStringLiteral("办公_网址"), QStringLiteral("网址")}, QStringLiteral("网址")},
        {{QStringLiteral("备注")}, QStringLiteral("备注")},
    };
    return rules;
}

const QStringList MobileHeaders{QStringLiteral("手机"), QStringLiteral("Mobile Phone"), QStringLiteral("手机号码"),
                                QStringLiteral("移动电话"), QStringLiteral("移动电话1")};
const QStringList BirthdayHeaders{QStringLiteral("生日")};
const QStringList ReminderHeaders{QStringLiteral("发送生日祝福"), QStringLiteral("生日提醒")};
// The columns of numbers: never cut to their width.
const QStringList NumberColumns{QStringLiteral("移动电话1"), QStringLiteral("移动电话2"), QStringLiteral("固定电话1"),
                                QStringLiteral("固定电话2"), QStringLiteral("传真")};
// Keys, marks and the list's looked-up names are never taken from a file.
const QStringList IgnoredHeaders{QStringLiteral("编号"), QStringLiteral("选择"), QStringLiteral("ID"),
                                 QStringLiteral("分组名称"), QStringLiteral("号码类型")};

bool IsIgnored(const QString &header)
{
    return IgnoredHeaders.contains(header) || header.endsWith(QStringLiteral("(组)"))
        || header.compare(QStringLiteral("userid"), Qt::CaseInsensitive) == 0;
}

const HeaderRule *RuleOf(const QString &header)
{
    for (const HeaderRule &rule : HeaderRules()) {
        if (rule.names.contains(header))
            return &rule;
    }
    return nullptr;
}

bool IsRuleName(const QString &header)
{
    return MobileHeaders.contains(header) || BirthdayHeaders.contains(header) || ReminderHeaders.contains(header)
        || IsIgnored(header) || RuleOf(header);
}

bool Passes(NumberTest check, const QString &value)
{
    return !check || check(value);
}

QString InForm(NumberForm form, const QString &value)
{
    return form ? form(value) : value;
}

// The place of a column in an insert's column list, added when missing; names differing only in
// letter case are one column.
int ImportSlotOf(QStringList &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    columns << name;
    return int(columns.size()) - 1;
}

bool IsEmptyRecord(const CsvTable &table, qsizetype record)
{
    for (int i = 0; i < table.FieldCount(); ++i) {
        if (!table.Field(record, i).trimmed().isEmpty())
            return false;
    }
    return true;
}

// Bound values per insert: within SQL Server's 2,100 parameters and the 999 of older SQLite
// builds. A statement carries as many rows as fit.
constexpr int ImportBoundValues = 999;

// Writes rows into addrbook, several rows of the same bound columns to one statement, in the
// order they come. Columns that have no default are bound (NULL when a row leaves them out) so
// that rows leaving out different ones share a statement; a column with a default is bound only
// by the rows that set it. A refused statement is run again row by row: the rows before the
// refused one are written and the error is that row's own.
class ContactRowWriter
{
public:
    ContactRowWriter(TCommon &common, const QStringList &columns, const QSet<QString> &nullDefault)
        : common_(common), columns_(columns), alwaysBound_(columns.size(), 0)
    {
        for (qsizetype slot = 0; slot < columns.size(); ++slot) {
            if (nullDefault.contains(columns[slot].toLower()))
                alwaysBound_[slot] = 1;
        }
    }

    // Throws SqlError when a row is refused.
    void Add(const QList<QVariant> &values, const QByteArray &isSet)
    {
        QByteArray bound = isSet;
        for (qsizetype slot = 0; slot < bound.size(); ++slot)
            bound[slot] = bound[slot] | alwaysBound_[slot];
        if (pendingRows_ > 0 && bound != key_)
            Flush();
        if (pendingRows_ == 0) {
            key_ = bound;
            width_ = int(bound.count(char(1)));
        }
        for (qsizetype slot = 0; slot < bound.size(); ++slot) {
            if (bound[slot])
                pending_ << (isSet[slot] ? values[slot] : QVariant());
        }
        if (++pendingRows_ == RowsPerStatement())
            Flush();
    }

    // Writes the rows still held. Throws SqlError when a row is refused.
    void Flush()
    {
        if (pendingRows_ == 0)
            return;
        if (pendingRows_ > 1 && pendingRows_ == RowsPerStatement()) {
            try {
                Run(Statement(multiRow_, pendingRows_), 0, pendingRows_);
                written_ += pendingRows_;
                Clear();
                return;
            } catch (const SqlError &) {
                // Found below, row by row.
            }
        }
        BoundStatement &single = Statement(singleRow_, 1);
        for (int row = 0; row < pendingRows_; ++row) {
            Run(single, row, 1);
            ++written_;
        }
        Clear();
    }

    int Written() const { return written_; }

private:
    int RowsPerStatement() const { return qMax(1, ImportBoundValues / qMax(1, width_)); }

    BoundStatement &Statement(std::map<QByteArray, std::unique_ptr<BoundStatement>> &statements, int rows)
    {
        auto found = statements.find(key_);
        if (found != statements.end())
            return *found->second;
        QStringList names;
        for (qsizetype slot = 0; slot < columns_.size(); ++slot) {
            if (key_[slot])
                names << common_.Dialect().Identifier(columns_[slot]);
        }
        QStringList marks(width_, QStringLiteral("?"));
        const QString tuple = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        const QStringList tuples(rows, tuple);
        std::unique_ptr<BoundStatement> statement = common_.PrepareBound(
            QStringLiteral("insert into addrbook (") + names.join(QLatin1Char(',')) + QStringLiteral(") values ")
            + tuples.join(QLatin1Char(',')));
        return *statements.emplace(key_, std::move(statement)).first->second;
    }

    void Run(BoundStatement &statement, int firstRow, int rows)
    {
        const int first = firstRow * width_;
        for (int position = 0; position < rows * width_; ++position)
            statement.Bind(position, pending_[first + position]);
        statement.Exec();
    }

    void Clear()
    {
        pending_.clear();
        pendingRows_ = 0;
    }

    TCommon &common_;
    const QStringList columns_;
    QByteArray alwaysBound_;
    QByteArray key_; // the bound columns of the rows held
    int width_ = 0;
    QList<QVariant> pending_; // their values, row after row
    int pendingRows_ = 0;
    // By bound columns: the insert of one row, and of a statement's full count of rows.
    std::map<QByteArray, std::unique_ptr<BoundStatement>> singleRow_;
    std::map<QByteArray, std::unique_ptr<BoundStatement>> multiRow_;
    int written_ = 0;
};

// Rows are committed a batch at a time; a cancel or a refused row keeps the rows before it. Each
// commit writes every index page its batch touched again, and at a million contacts a batch of
// ten thousand rows touches nearly all of them: a batch runs for a time, not a count of rows.
// Two seconds of holding the write lock stay well within the busy wait of another writer
// (SqliteBusyWaitMilliseconds).
constexpr qint64 ImportBatchMilliseconds = 2000;
// Rows between two looks at the batch's clock.
constexpr int ImportClockRows = 256;

} // namespace

QString GroupOwner(TCommon &common, int groupId)
{
    QSqlQuery query = common.ExecSql(QStringLiteral("select userid from addrbookgroup where 编号=?"), {groupId});
    return query.next() ? query.value(0).toString() : QString();
}

ContactImport::ContactImport(TCommon &common) : common_(common) {}

bool ContactImport::ReadCsvFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    QString text = Gbk::DecodeUtf8OrGbk(bytes);
    bytes = QByteArray();
    ReadCsvText(std::move(text));
    return true;
}

void ContactImport::ReadCsvText(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const int fieldCount = CsvFieldCount(text);
    records_ = CsvTable(std::move(text), fieldCount);
    headers_.clear();
    // The header line is record 0 of the same reading.
    for (int i = 0; i < fieldCount && records_.RecordCount() > 0; ++i)
        headers_ << records_.Field(0, i).trimmed().toString();
    // A file ending in a line end has no record after it.
    while (records_.RecordCount() > 1 && IsEmptyRecord(records_, records_.RecordCount() - 1))
        records_.RemoveLastRecord();
    ReadColumns();
}

QList<ContactColumn> ContactImport::ColumnWidths(const QStringList &columns) const
{
    QList<ContactColumn> widths;
    for (const QString &name : columns)
        widths << columns_.value(name.toLower());
    return widths;
}

bool ContactImport::SlotRow::HasValue() const
{
    for (qsizetype slot = 0; slot < values.size(); ++slot) {
        if (isSet[slot] && !values[slot].isNull())
            return true;
    }
    return false;
}

bool ContactImport::SlotRow::CutTexts(const QList<ContactColumn> &widths)
{
    bool cut = false;
    for (qsizetype slot = 0; slot < values.size(); ++slot) {
        if (!isSet[slot] || widths[slot].limit.width <= 0 || values[slot].typeId() != QMetaType::QString)
            continue;
        const QString text = values[slot].toString();
        const QString fitting = CutToColumnWidth(text, widths[slot].limit);
        if (fitting.size() == text.size())
            continue;
        if (NumberColumns.contains(widths[slot].name, Qt::CaseInsensitive)) {
            refusedNumbers << RefusedNumberText(widths[slot].name, text,
                                            QStringLiteral("超出字段长度（%1位）").arg(widths[slot].limit.width));
            values[slot] = QVariant();
            isSet[slot] = 0;
        } else {
            values[slot] = fitting;
            cut = true;
        }
    }
    return cut;
}

QString RefusedNumberText(const QString &field, const QString &value, const QString &why)
{
    return field + QStringLiteral("“") + value + QStringLiteral("”") + why;
}

QString ImportedMobileNumber(const QString &field, const QString &value, QStringList &refused)
{
    const QString number = MobileNumberForm(value);
    if (number.isEmpty() || IsMobileNumber(number))
        return number;
    refused << RefusedNumberText(field, value, QStringLiteral("不是有效的手机号码"));
    return QString();
}

QString ImportNotesText(const ContactImportOutcome &outcome)
{
    // A long list names the first records and the count.
    constexpr int NamedRows = 20;
    QString text;
    if (outcome.empty > 0)
        text += QStringLiteral("\r\n%1条记录没有可导入的内容，未导入").arg(outcome.empty);
    if (!outcome.cutRows.isEmpty()) {
        QStringList numbers;
        for (qsizetype i = 0; i < qMin<qsizetype>(NamedRows, outcome.cutRows.size()); ++i)
            numbers << QString::number(outcome.cutRows[i]);
        text += QStringLiteral("\r\n以下记录的内容超出字段长度，已截断：第") + numbers.join(QStringLiteral("、"))
            + QStringLiteral("条");
        if (outcome.cutRows.size() > NamedRows)
            text += QStringLiteral("等共%1条").arg(outcome.cutRows.size());
    }
    if (!outcome.refusedNumbers.isEmpty()) {
        text += QStringLiteral("\r\n以下号码未导入：\r\n") + outcome.refusedNumbers.mid(0, NamedRows).join(QStringLiteral("\r\n"));
        if (outcome.refusedNumbers.size() > NamedRows)
            text += QStringLiteral("\r\n等共%1个").arg(outcome.refusedNumbers.size());
    }
    return text;
}

void ContactImport::ReadColumns()
{
    columns_.clear();
    for (const ContactColumn &column : ReadContactColumns(common_))
        columns_.insert(column.name.toLower(), column);
}

QString ContactImport::FieldValue(qsizetype record, int index) const
{
    const QStringView field = records_.Field(record + 1, index).trimmed();
    // No copy of the characters: a value is bound or checked while the records are held.
    return field.isNull() ? QString() : QString::fromRawData(field.data(), field.size());
}

bool ContactImport::HasFailingNumber(int headerIndex) const
{
    const HeaderRule *rule = RuleOf(headers_[headerIndex]);
    const NumberTest check = rule ? rule->check : nullptr;
    if (!check)
        return false;
    for (qsizetype record = 0; record + 1 < records_.RecordCount(); ++record) {
        const QString value = InForm(rule->form, FieldValue(record, headerIndex));
        if (!value.isEmpty() && !Passes(check, value))
            return true;
    }
    return false;
}

QStringList ContactImport::UnknownHeaders() const
{
    QStringList unknown;
    for (int i = 0; i < headers_.size(); ++i) {
        const QString &header = headers_[i];
        if (header.isEmpty() || columns_.contains(header.toLower()) || unknown.contains(header))
            continue;
        // A number synonym needs a column of its own name only for the numbers its check refuses.
        if (!IsRuleName(header) || HasFailingNumber(i))
            unknown << header;
    }
    return unknown;
}

QString ContactImport::NewColumnsRefusal() const
{
    const qsizetype count = UnknownHeaders().size();
    if (count > MaxNewColumns)
        return QStringLiteral("文件中有%1列不是联系人字段，一次最多只能增加%2个自定义字段").arg(count).arg(MaxNewColumns);
    if (columns_.size() + count > MaxContactColumns)
        return QStringLiteral("联系人表已有%1个字段，再增加%2个将超过%3个字段的上限")
            .arg(columns_.size())
            .arg(count)
            .arg(MaxContactColumns);
    return QString();
}

QStringList ContactImport::AddUnknownColumns()
{
    QStringList refusals;
    if (const QString refusal = NewColumnsRefusal(); !refusal.isEmpty())
        return {refusal};
    for (const QString &header : UnknownHeaders()) {
        const QString refusal = AddCustomColumn(common_, header, CustomColumnType::Text);
        if (!refusal.isEmpty())
            refusals << QStringLiteral("[") + header + QStringLiteral("]字段增加失败，该字段数据无法导入");
    }
    ReadColumns();
    return refusals;
}

ContactImport::FieldTarget ContactImport::TargetOf(QStringList &columns, const QString &name) const
{
    const auto found = columns_.constFind(name.toLower());
    if (found == columns_.constEnd())
        return {};
    return {ImportSlotOf(columns, found->name), found->kind};
}

QList<ContactImport::FieldPlan> ContactImport::PlanFields(QStringList &columns) const
{
    QList<FieldPlan> plans;
    for (const QString &header : headers_) {
        FieldPlan plan;
        plan.header = header;
        const HeaderRule *rule = RuleOf(header);
        if (MobileHeaders.contains(header)) {
            plan.action = FieldAction::Mobile;
            plan.ruleSlot = ImportSlotOf(columns, QStringLiteral("移动电话1"));
        } else if (rule) {
            plan.action = FieldAction::Rule;
            plan.ruleSlot = ImportSlotOf(columns, rule->column);
            plan.check = rule->check;
            plan.form = rule->form;
            plan.column = TargetOf(columns, header);
        } else if (BirthdayHeaders.contains(header)) {
            plan.action = FieldAction::Birthday;
            plan.column = TargetOf(columns, QStringLiteral("生日"));
        } else if (ReminderHeaders.contains(header)) {
            plan.action = FieldAction::Reminder;
            plan.ruleSlot = ImportSlotOf(columns, QStringLiteral("生日提醒"));
        } else if (!IsIgnored(header)) {
            plan.action = FieldAction::Column;
            plan.column = TargetOf(columns, header);
        }
        plans << plan;
    }
    return plans;
}

void ContactImport::ApplyToColumn(SlotRow &row, const FieldTarget &target, const QString &value) const
{
    if (target.slot < 0)
        return;
    if (value.isEmpty()) {
        // An empty yes/no cell is neither: not even the column's default.
        if (target.kind == ColumnKind::Bool)
            row.Set(target.slot, QVariant());
        return;
    }
    switch (target.kind) {
    case ColumnKind::Bool: {
        const bool no = value == QStringLiteral("0") || value.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0;
        row.Set(target.slot, no ? 0 : 1);
        break;
    }
    case ColumnKind::DateTime: {
        // A local date-time looks its time zone up each time it is made; a file repeats its dates.
        auto bound = dateValues_.constFind(value);
        if (bound == dateValues_.constEnd()) {
            const QDateTime dateTime = CommonFormats::ParseDateTime(value);
            // The key is copied: the value points into the records read.
            bound = dateValues_.insert(QString(value.constData(), value.size()),
                                       dateTime.isValid() ? common_.Dialect().BindValue(dateTime) : QVariant());
        }
        if (!bound->isNull())
            row.Set(target.slot, *bound);
        break;
    }
    case ColumnKind::Integer:
    case ColumnKind::LargeInteger: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (ok)
            row.Set(target.slot, number);
        break;
    }
    case ColumnKind::Real: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            row.Set(target.slot, number);
        break;
    }
    case ColumnKind::Text: row.Set(target.slot, value); break;
    }
}

void ContactImport::ApplyField(SlotRow &row, const FieldPlan &plan, const QString &text) const
{
    const QString value = InForm(plan.form, text);
    switch (plan.action) {
    case FieldAction::Skip: break;
    case FieldAction::Mobile: {
        // The first valid mobile number of the record wins; one the check refuses is named.
        const QString number = ImportedMobileNumber(plan.header, text, row.refusedNumbers);
        if (!number.isEmpty() && !row.isSet[plan.ruleSlot])
            row.Set(plan.ruleSlot, number);
        break;
    }
    case FieldAction::Rule:
        if (!Passes(plan.check, value)) {
            ApplyToColumn(row, plan.column, value);
        } else if (!value.isEmpty()) {
            row.Set(plan.ruleSlot, value);
        }
        break;
    case FieldAction::Birthday: ApplyToColumn(row, plan.column, value.section(QLatin1Char(' '), 0, 0)); break;
    case FieldAction::Reminder:
        row.Set(plan.ruleSlot, value.isEmpty() ? QVariant() : QVariant(value.toInt() != 0 ? 1 : 0));
        break;
    case FieldAction::Column: ApplyToColumn(row, plan.column, value); break;
    }
}

ContactImportOutcome ContactImport::WriteCsv(int groupId, const std::function<bool(int position, int total)> &progress)
{
    // Rows are made one at a time as they are written: a file's worth of them would not fit twice.
    QStringList columns;
    const QList<FieldPlan> plans = PlanFields(columns);
    const auto fill = [this, &plans](int record, SlotRow &row) {
        for (int i = 0; i < plans.size(); ++i) {
            if (plans[i].action != FieldAction::Skip)
                ApplyField(row, plans[i], FieldValue(record, i));
        }
    };
    return WriteSlotRows(columns, fill, RecordCount(), groupId, GroupOwner(common_, groupId), progress);
}

ContactImportOutcome ContactImport::WriteRows(const QList<ContactRow> &rows, int groupId, const QString &owner,
                                              const std::function<bool(int position, int total)> &progress)
{
    if (columns_.isEmpty())
        ReadColumns();
    QStringList columns;
    QHash<QString, int> slotOfName;
    for (const ContactRow &row : rows) {
        for (auto value = row.cbegin(); value != row.cend(); ++value) {
            if (!slotOfName.contains(value.key()))
                slotOfName.insert(value.key(), ImportSlotOf(columns, value.key()));
        }
    }
    const auto fill = [&rows, &slotOfName](int index, SlotRow &row) {
        const ContactRow &source = rows[index];
        for (auto value = source.cbegin(); value != source.cend(); ++value)
            row.Set(slotOfName.value(value.key()), value.value());
    };
    return WriteSlotRows(columns, fill, int(rows.size()), groupId, owner, progress);
}

ContactImportOutcome ContactImport::WriteSlotRows(QStringList columns,
                                                  const std::function<void(int index, SlotRow &row)> &fill, int count,
                                                  int groupId, const QString &owner,
                                                  const std::function<bool(int position, int total)> &progress)
{
    ContactImportOutcome outcome;
    const int ownerSlot = ImportSlotOf(columns, QStringLiteral("userId"));
    const int groupSlot = ImportSlotOf(columns, QStringLiteral("分组编号"));
    const int timeSlot = ImportSlotOf(columns, QStringLiteral("客户记录日期"));
    const int nameSlot = ImportSlotOf(columns, QStringLiteral("姓名"));
    const int pinyinSlot = ImportSlotOf(columns, NamePinyinColumn);
    const QVariant ownerValue(owner);
    const QVariant groupValue(groupId);
    const QVariant now = common_.Dialect().BindValue(QDateTime::currentDateTime());
    const QList<ContactColumn> widths = ColumnWidths(columns);
    SlotRow row;
    row.values.resize(columns.size());
    ContactRowWriter writer(common_, columns, NullDefaultColumns(common_, QStringLiteral("addrbook")));
    std::unique_ptr<SqlTransaction> batch;
    QElapsedTimer batchClock;
    int inBatch = 0;
    try {
        for (int i = 0; i < count; ++i) {
            if (progress && !progress(i + 1, count)) {
                outcome.cancelled = true;
                break;
            }
            row.isSet.fill(0, columns.size());
            row.refusedNumbers.clear();
            fill(i, row);
            const bool cut = row.CutTexts(widths);
            const QString name = row.isSet[nameSlot] ? row.values[nameSlot].toString() : QString();
            const QString record = name.isEmpty() ? QStringLiteral("第%1条：").arg(i + 1)
                                                  : QStringLiteral("第%1条（%2）：").arg(i + 1).arg(name);
            for (const QString &refused : std::as_const(row.refusedNumbers))
                outcome.refusedNumbers << record + refused;
            if (!row.HasValue()) {
                ++outcome.empty;
                continue;
            }
            if (cut)
                outcome.cutRows << i + 1;
            row.Set(ownerSlot, ownerValue);
            row.Set(groupSlot, groupValue);
            row.Set(timeSlot, now);
            if (row.isSet[nameSlot])
                row.Set(pinyinSlot, NamePinyin(row.values[nameSlot]));
            if (!batch) {
                batch = std::make_unique<SqlTransaction>(common_);
                batchClock.start();
            }
            writer.Add(row.values, row.isSet);
            if (++inBatch % ImportClockRows == 0 && batchClock.hasExpired(ImportBatchMilliseconds)) {
                writer.Flush();
                batch->Commit();
                batch.reset();
                outcome.written = writer.Written();
                inBatch = 0;
            }
        }
        if (batch) {
            writer.Flush();
            batch->Commit();
            batch.reset();
            outcome.written = writer.Written();
        }
        common_.ReclassifyNumbers();
    } catch (const SqlError &error) {
        outcome.error = error.Text();
        // The rows before the refused one stay, as far as the database kept its transaction.
        if (batch) {
            try {
                batch->Commit();
                outcome.written = writer.Written();
            } catch (const SqlError &) {
            }
            batch.reset();
        }
    }
    return outcome;
}
