#pragma once
// The rules of the personalised SMS: the column labels each source offers, the placeholders
// "<%label%>" of a template and their filling from one data row, the preferred number column,
// and the row queries of the contact, order and work-order sources. No widgets.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QSqlRecord;
class SqlDialect;

namespace SpSms {

// A label offered in the field menu and the column its value is read from.
struct LabelColumn
{
    QString label;
    QString column;
};
using LabelTable = QList<LabelColumn>;

// The offered labels of orders_v and workList_v, in menu order ("付款类型" stands twice).
const LabelTable &OrderLabels();
const LabelTable &WorkLabels();
// The labels of a contact row: its columns minus the owner and the bookkeeping columns.
LabelTable ContactLabels(const QSqlRecord &record);
QStringList LabelsOf(const LabelTable &table);
// The column of the first entry labelled exactly so; the label itself when none is.
QString ColumnOfLabel(const LabelTable &table, const QString &label);

QString Placeholder(const QString &label);
// Replaces, label after label in list order, every placeholder of the label with its value.
// A value holding the placeholder of a later label is therefore replaced as well.
QString FillTemplate(const QString &templateText, const QStringList &labels,
                     const std::function<QString(const QString &label)> &valueOf);

// The number column of a new sheet: "号码", else "手机号码", else the first column.
QString SheetNumberLabel(const QStringList &labels);
// The number column after a source change: "手机", "移动电话", "移动电话1", else current.
QString PreferredNumberLabel(const QStringList &labels, const QString &current);

// A contact group as the group picker holds it.
struct GroupNode
{
    int id = 0;
    int parentId = 0;
};
// The groups of the picker, ordered by parent and number, with 编号, 分组名称 and 父级分组编号:
// every group with its owner's name for the administrator; for anyone else his own, the
// shared ones, those of his visible users (quoted) and the top groups.
QString GroupPickerSql(const SqlDialect &dialect, bool isAdmin, const QStringList &visibleUsers);
// The selected group and every group below it, as a comma list; empty for group 0.
QString GroupIdList(const QList<GroupNode> &groups, int selectedId);

// Row queries. recordIdList: quoted ids joined by commas; owner: empty or a user id;
// visibleUsers: quoted user ids.
QString ContactRowsSql(const QString &contactWhere);
QString ContactGroupRowsSql(const QString &groupIdList, bool isAdmin, const QStringList &visibleUsers);
QString OrderRowsSql(const QString &recordIdList, const QString &owner, bool isAdmin,
                     const QStringList &ordersUsers);
QString WorkRowsSql(const QString &recordIdList, const QString &owner);

// One generated message.
struct Message
{
    QString number;
    QString text;
};
// The messages of rows whose number IsPhoneNumber accepts (as written, else in its mobile form),
// in row order.
// valueOf(row, label) gives the row's text for a label.
QList<Message> GenerateMessages(const QString &templateText, const QStringList &labels, const QString &numberLabel,
                                int rowCount, const std::function<QString(int row, const QString &label)> &valueOf);
// A field's value as the list shows it: null gives the empty text, dates the program's format.
QString ValueText(const QVariant &value);

} // namespace SpSms
