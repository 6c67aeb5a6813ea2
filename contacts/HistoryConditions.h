#pragma once
// The statements of the contact history tabs: which log rows belong to a contact (by its
// numbers and address, or by its id) and what a user may see of them, the count labels and the
// call duration text.

#include <QString>
#include <QStringList>

#include <optional>

class SqlDialect;

// Tabs of the history panel in page order.
enum class HistoryTab { Calls = 0, Sms, Orders, Memos, Mail, Fax, Voice, WorkOrders, Attachments };
inline constexpr int HistoryTabCount = 9;

// The contact's columns the tabs read.
struct HistoryContact
{
    int id = 0;
    QString mobile1;    // 移动电话1
    QString mobile2;    // 移动电话2
    QString phone1;     // 固定电话1
    QString phone2;     // 固定电话2
    QString fax;        // 传真
    QString email;      // 电子邮件地址
    QString attachments; // 附件
};

// The call a call window shows the history of. Its number leads the conditions of the calls, SMS
// and fax tabs, ahead of the contact's own values (so a number found as a fixed line still lists
// the SMS sent to it), and the calls are listed by start time, newest first.
struct HistoryCall
{
    QString number;
};

// Who looks: the administrator sees every user's rows.
struct HistoryViewer
{
    QString userId;
    bool isAdmin = false;
    QStringList ordersUsers;   // visible-user lists, entries already quoted
    QStringList workListUsers;
    QStringList remindUsers;
};

// True for the tabs matched by the contact's numbers or address (calls, SMS, mail, fax, voice).
bool IsNumberMatchedTab(HistoryTab tab);
// "CallId='138..' or CallId='139..'": the call's number when there is one and the tab takes it,
// then the contact's values of the tab's columns, in column order; empty when none is given.
QString NumberMatchCondition(HistoryTab tab, const HistoryContact &contact,
                             const std::optional<HistoryCall> &call = std::nullopt);
// The tab's whole statement, sorted as the tab shows it; nothing when neither the call nor the
// contact gives a value for the tab (the tab is then closed and counts 0).
std::optional<QString> NumberMatchSql(HistoryTab tab, const HistoryContact &contact, const HistoryViewer &viewer,
                                      const std::optional<HistoryCall> &call = std::nullopt);
// The statement of the orders, memos and work-order tabs for the contact's id.
QString IdMatchSql(HistoryTab tab, int contactId, const HistoryViewer &viewer, const SqlDialect &dialect);
// The order appended to the orders and work-order statements when they have none.
QString DefaultOrderLine(HistoryTab tab);

// "(共n条)"; the orders and work-order lists after a load use full-width parentheses.
QString HistoryCountText(int count, bool fullWidth = false);
// 通话时长 as shown: "45秒", "1分15秒"; empty texts and texts holding 秒 stay as they are.
QString CallDurationText(const QString &seconds);

// Statements that delete orders or work orders with their attached files.
QStringList DeleteOrdersSql(const QStringList &orderIds);
QStringList DeleteWorkOrdersSql(const QStringList &workIds);
