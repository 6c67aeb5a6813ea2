#pragma once
// The contact import ("地址簿导入") without its dialog: a CSV file's header names mapped to the
// contact columns by the import's rules and synonyms, the records turned into rows (number
// checks with their fall-through, mobile numbers in the form the checks take, dates, yes/no
// values), and the rows written into a group; a refused or too long number is named, not cut.
// Header and data lines are split by one CSV reader. Headers that name no column are listed
// first: they become user-defined text columns only when the caller (an administrator's yes)
// says so, else their fields are skipped.

#include "contacts/ContactColumns.h"
#include "core/CsvTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class TCommon;

// One contact to write: column → value; columns not named stay as the table's defaults.
using ContactRow = QHash<QString, QVariant>;

struct ContactImportOutcome
{
    int written = 0;
    bool cancelled = false;
    QString error; // empty unless a row was refused
    int empty = 0; // records without any value for a column, not written
    QList<int> cutRows; // numbers (from 1) of the records whose texts were cut to their columns
    // Numbers left out, one line each: the record, the field, the value and why. A number is
    // never cut: a cut one reaches somebody else or nobody.
    QStringList refusedNumbers;
};

// The end message's lines on the records left out or cut; empty when there were none.
QString ImportNotesText(const ContactImportOutcome &outcome);

// A number left out, as the end message names it: the field, the value as written and why.
QString RefusedNumberText(const QString &field, const QString &value, const QString &why);
// A mobile number as the imports take it: in the form the checks take. Empty when the value is, or
// when the check refuses it; a refused value is named in refused.
QString ImportedMobileNumber(const QString &field, const QString &value, QStringList &refused);

class ContactImport
{
public:
    explicit ContactImport(TCommon &common);

    // Reads a CSV file: UTF-8 when it is valid UTF-8, else GBK (GB18030 for what GBK lacks, as the
    // export writes it). False when it cannot be read.
    bool ReadCsvFile(const QString &path);
    // The same from text already decoded (tests, the vCard bridge).
    void ReadCsvText(QString text);
    const QStringList &Headers() const { return headers_; }
    int RecordCount() const { return int(qMax<qsizetype>(0, records_.RecordCount() - 1)); }
    // Header names that are no column of the contact list and no name of the import's rules;
    // also a number synonym ("商务电话") when the check refuses one of its values, which then
    // goes to a column of that name.
    QStringList UnknownHeaders() const;
    // New columns one import may add, so a file of many columns cannot fill the table.
    static constexpr int MaxNewColumns = 100;
    // Columns addrbook may reach through the import (SQL Server's limit is 1,024, SQLite's 2,000):
    // the table keeps room for the column manager and the list's queries.
    static constexpr int MaxContactColumns = 900;
    // Why the unknown headers cannot become columns (too many at once, or the table would be too
    // wide); empty when they can.
    QString NewColumnsRefusal() const;
    // Adds user-defined text columns for the unknown headers; the refusals, one line each.
    QStringList AddUnknownColumns();

    // Writes every record into the group with the group's owner, the record time now; cancelled
    // when progress returns false (the rows written stay); then the user's number classes are
    // computed anew.
    ContactImportOutcome WriteCsv(int groupId, const std::function<bool(int position, int total)> &progress);
    // Writes rows read elsewhere (vCard) for the current user, the same way.
    ContactImportOutcome WriteRows(const QList<ContactRow> &rows, int groupId, const QString &owner,
                                   const std::function<bool(int position, int total)> &progress);

private:
    // A row being written: a value per column of the insert's column list, set or not; an unset
    // column keeps the table's default. Reused from row to row.
    struct SlotRow
    {
        QList<QVariant> values;
        QByteArray isSet; // 1 per set column; also the key of the insert statement for that set
        // The numbers of this row left out: the field, the value and why.
        QStringList refusedNumbers;
        void Set(int slot, const QVariant &value)
        {
            values[slot] = value;
            isSet[slot] = 1;
        }
        // Whether any column got a value (an empty yes/no cell sets none).
        bool HasValue() const;
        // Cuts every text to its column's width, but for numbers, which are left out whole and
        // noted; whether a text was cut.
        bool CutTexts(const QList<ContactColumn> &widths);
    };
    // A contact column a field goes to: its place in the column list, or -1 when there is none.
    struct FieldTarget
    {
        int slot = -1;
        ColumnKind kind = ColumnKind::Text;
    };
    enum class FieldAction { Skip, Mobile, Rule, Birthday, Reminder, Column };
    // What the header rules do with the fields under one header, worked out once per file.
    struct FieldPlan
    {
        FieldAction action = FieldAction::Skip;
        int ruleSlot = -1;
        QString header;
        bool (*check)(const QString &) = nullptr; // the rule's number check; none lets every value in
        QString (*form)(const QString &) = nullptr; // the form the check takes a number in; none keeps it
        FieldTarget column; // the column named by the header (or 生日), also where a refused number goes
    };

    ContactImportOutcome WriteSlotRows(QStringList columns, const std::function<void(int index, SlotRow &row)> &fill,
                                       int count, int groupId, const QString &owner,
                                       const std::function<bool(int position, int total)> &progress);
    void ReadColumns();
    // The columns of an insert's column list with their widths (none for unknown names).
    QList<ContactColumn> ColumnWidths(const QStringList &columns) const;
    // A record's field as the rules use it, trimmed; it points into the records read.
    QString FieldValue(qsizetype record, int index) const;
    bool HasFailingNumber(int headerIndex) const;
    QList<FieldPlan> PlanFields(QStringList &columns) const;
    FieldTarget TargetOf(QStringList &columns, const QString &name) const;
    void ApplyField(SlotRow &row, const FieldPlan &plan, const QString &value) const;
    void ApplyToColumn(SlotRow &row, const FieldTarget &target, const QString &value) const;

    TCommon &common_;
    QStringList headers_;
    // The header line and the records after it.
    CsvTable records_;
    // Columns of addrbook by lower-cased name.
    QHash<QString, ContactColumn> columns_;
    // Date texts already read, with the value bound for them.
    mutable QHash<QString, QVariant> dateValues_;
};

// The owner of a group (its userid); empty for a shared group or none.
QString GroupOwner(TCommon &common, int groupId);
