#include "contacts/ContactImport.h"

#include "contacts/ContactCsvExport.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/Gbk.h"
#include "core/NumberCheck.h"
#include "core/Utils.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>

#include <memory>

namespace {

enum class Check { None, Mobile, Phone, Fax };

// The import's rules in their order: the header names, the column they fill, and the number
// check that lets the value in (a value that fails goes on to the later rules).
struct HeaderRule
{
    QStringList names;
    QString column;
    Check check = Check::None;
};

const QList<HeaderRule> &HeaderRules()
{
    static const QList<HeaderRule> rules{
        {{QStringLiteral("姓名"), QStringLiteral("Name")}, QStringLiteral("姓名")},
        {{QStringLiteral("性别")}, QStringLiteral("性别")},
        {{QStringLiteral("单位")}, QStringLiteral("单位")},
        {{QStringLiteral("移动电话2")}, QStringLiteral("移动电话2"), Check::Mobile},
        {{QStringLiteral("商务电话"), QStringLiteral("固定电话"), QStringLiteral("固定电话1")}, QStringLiteral("固定电话1"),
         Check::Phone},
        {{QStringLiteral("商务电话2"), QStringLiteral("固定电话2")}, QStringLiteral("固定电话2"), Check::Phone},
        {{QStringLiteral("传真"), QStringLiteral("商务传真")}, QStringLiteral("传真"), Check::Fax},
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
// Keys, marks and the list's looked-up names are never taken from a file.
const QStringList IgnoredHeaders{QStringLiteral("编号"), QStringLiteral("选择"), QStringLiteral("ID"),
                                 QStringLiteral("分组名称"), QStringLiteral("号码类型")};

bool IsIgnored(const QString &header)
{
    return IgnoredHeaders.contains(header) || header.endsWith(QStringLiteral("(组)"))
        || header.compare(QStringLiteral("userid"), Qt::CaseInsensitive) == 0;
}

bool IsRuleName(const QString &header)
{
    if (MobileHeaders.contains(header) || BirthdayHeaders.contains(header) || ReminderHeaders.contains(header)
        || IsIgnored(header))
        return true;
    for (const HeaderRule &rule : HeaderRules()) {
        if (rule.names.contains(header))
            return true;
    }
    return false;
}

// The number check of a header's rule; None for headers without one.
Check NumberCheckOf(const QString &header)
{
    for (const HeaderRule &rule : HeaderRules()) {
        if (rule.names.contains(header))
            return rule.check;
    }
    return Check::None;
}

bool Passes(Check check, const QString &value)
{
    switch (check) {
    case Check::None: return true;
    case Check::Mobile: return IsMobileNumber(value);
    case Check::Phone: return IsPhoneNumber(value);
    case Check::Fax: return IsFaxNumber(value);
    }
    return false;
}

// Rows are committed a batch at a time (each commit writes the touched index pages again); a
// cancel or a refused row keeps the rows before it.
constexpr int ImportBatch = 10000;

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
    // A UTF-8 file says so by its byte-order mark, which is no part of the first header.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        ReadCsvText(QString::fromUtf8(bytes.mid(3)));
    else
        ReadCsvText(Gbk::Decode(bytes));
    return true;
}

void ContactImport::ReadCsvText(const QString &text)
{
    const QString body = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    records_.clear();
    headers_.clear();
    bool header = true;
    ParseCsvRecords(body, CsvFieldCount(body), [this, &header](QStringList &fields) {
        if (!header) {
            records_.append(std::move(fields));
            return;
        }
        header = false;
        for (const QString &name : fields)
            headers_ << name.trimmed();
    });
    // A file ending in a line end has no record after it.
    while (!records_.isEmpty() && records_.last().join(QString()).trimmed().isEmpty())
        records_.removeLast();
    ReadColumns();
}

void ContactImport::ReadColumns()
{
    columns_.clear();
    for (const ContactColumn &column : ReadContactColumns(common_))
        columns_.insert(column.name.toLower(), column);
}

QString ContactImport::FieldValue(const QStringList &fields, int index)
{
    return UnguardedCsvText(fields.value(index).trimmed());
}

bool ContactImport::HasFailingNumber(int headerIndex) const
{
    const Check check = NumberCheckOf(headers_[headerIndex]);
    if (check == Check::None)
        return false;
    for (const QStringList &record : records_) {
        const QString value = FieldValue(record, headerIndex);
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

QStringList ContactImport::AddUnknownColumns()
{
    QStringList refusals;
    for (const QString &header : UnknownHeaders()) {
        const QString refusal = AddCustomColumn(common_, header, CustomColumnType::Text);
        if (!refusal.isEmpty())
            refusals << QStringLiteral("[") + header + QStringLiteral("]字段增加失败，该字段数据无法导入");
    }
    ReadColumns();
    return refusals;
}

void ContactImport::ApplyToColumn(ContactRow &row, const QString &column, const QString &value) const
{
    const auto found = columns_.constFind(column.toLower());
    if (found == columns_.constEnd())
        return;
    const QString name = found->name;
    if (value.isEmpty()) {
        // An empty yes/no cell is neither: not even the column's default.
        if (found->kind == ColumnKind::Bool)
            row.insert(name, QVariant());
        return;
    }
    switch (found->kind) {
    case ColumnKind::Bool: {
        const bool no = value == QStringLiteral("0") || value.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0;
        row.insert(name, no ? 0 : 1);
        break;
    }
    case ColumnKind::DateTime: {
        // A local date-time looks its time zone up each time it is made; a file repeats its dates.
        auto bound = dateValues_.constFind(value);
        if (bound == dateValues_.constEnd()) {
            const QDateTime dateTime = CommonFormats::ParseDateTime(value);
            bound = dateValues_.insert(value, dateTime.isValid() ? common_.Dialect().BindValue(dateTime) : QVariant());
        }
        if (!bound->isNull())
            row.insert(name, *bound);
        break;
    }
    case ColumnKind::Integer:
    case ColumnKind::LargeInteger: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (ok)
            row.insert(name, number);
        break;
    }
    case ColumnKind::Real: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            row.insert(name, number);
        break;
    }
    case ColumnKind::Text: row.insert(name, value); break;
    }
}

void ContactImport::ApplyField(ContactRow &row, const QString &header, const QString &value) const
{
    if (MobileHeaders.contains(header)) {
        if (!row.contains(QStringLiteral("移动电话1")) && IsMobileNumber(value))
            row.insert(QStringLiteral("移动电话1"), value);
        return;
    }
    for (const HeaderRule &rule : HeaderRules()) {
        if (rule.names.contains(header) && Passes(rule.check, value)) {
            if (!value.isEmpty())
                row.insert(rule.column, value);
            return;
        }
    }
    if (BirthdayHeaders.contains(header)) {
        ApplyToColumn(row, QStringLiteral("生日"), value.section(QLatin1Char(' '), 0, 0));
        return;
    }
    if (ReminderHeaders.contains(header)) {
        row.insert(QStringLiteral("生日提醒"), value.isEmpty() ? QVariant() : QVariant(value.toInt() != 0 ? 1 : 0));
        return;
    }
    if (IsIgnored(header))
        return;
    ApplyToColumn(row, header, value);
}

ContactRow ContactImport::RowOf(int record) const
{
    ContactRow row;
    row.reserve(headers_.size() + 3);
    const QStringList fields = records_.value(record);
    for (int i = 0; i < headers_.size() && i < fields.size(); ++i)
        ApplyField(row, headers_[i], FieldValue(fields, i));
    return row;
}

ContactImportOutcome ContactImport::WriteCsv(int groupId, const std::function<bool(int position, int total)> &progress)
{
    // Rows are made one at a time as they are written: a file's worth of them would not fit twice.
    return WriteRowsFrom([this](int record) { return RowOf(record); }, int(records_.size()), groupId,
                         GroupOwner(common_, groupId), progress);
}

ContactImportOutcome ContactImport::WriteRows(const QList<ContactRow> &rows, int groupId, const QString &owner,
                                              const std::function<bool(int position, int total)> &progress)
{
    return WriteRowsFrom([&rows](int index) { return rows[index]; }, int(rows.size()), groupId, owner, progress);
}

ContactImportOutcome ContactImport::WriteRowsFrom(const std::function<ContactRow(int index)> &rowAt, int count,
                                                  int groupId, const QString &owner,
                                                  const std::function<bool(int position, int total)> &progress)
{
    ContactImportOutcome outcome;
    const QVariant now = common_.Dialect().BindValue(QDateTime::currentDateTime());
    QHash<QString, QSqlQuery> inserts;
    std::unique_ptr<SqlTransaction> batch;
    int inBatch = 0;
    try {
        for (int i = 0; i < count; ++i) {
            if (progress && !progress(i + 1, count)) {
                outcome.cancelled = true;
                break;
            }
            ContactRow row = rowAt(i);
            row.insert(QStringLiteral("userId"), owner);
            row.insert(QStringLiteral("分组编号"), groupId);
            row.insert(QStringLiteral("客户记录日期"), now);
            QStringList names = row.keys();
            names.sort();
            const QString key = names.join(QLatin1Char('\n'));
            if (!inserts.contains(key)) {
                QStringList columns;
                QStringList marks;
                for (const QString &name : names) {
                    columns << common_.Dialect().Identifier(name);
                    marks << QStringLiteral("?");
                }
                inserts.insert(key, common_.PrepareSql(QStringLiteral("insert into addrbook (") + columns.join(QLatin1Char(','))
                                                       + QStringLiteral(") values (") + marks.join(QLatin1Char(','))
                                                       + QLatin1Char(')')));
            }
            if (!batch)
                batch = std::make_unique<SqlTransaction>(common_);
            QSqlQuery &insert = inserts[key];
            for (int column = 0; column < names.size(); ++column)
                insert.bindValue(column, row.value(names[column]));
            TCommon::ExecPrepared(insert);
            if (++inBatch == ImportBatch) {
                batch->Commit();
                batch.reset();
                outcome.written += inBatch;
                inBatch = 0;
            }
        }
        if (batch) {
            batch->Commit();
            batch.reset();
            outcome.written += inBatch;
        }
        common_.ReclassifyNumbers();
    } catch (const SqlError &error) {
        outcome.error = error.Text();
        // The rows before the refused one stay, as far as the database kept its transaction.
        if (batch) {
            try {
                batch->Commit();
                outcome.written += inBatch;
            } catch (const SqlError &) {
            }
            batch.reset();
        }
    }
    return outcome;
}
