/*
 * Reads and writes the rows of userInfo through the shared TCommon. One row reader serves both the
 * list and the single load. One column list, with a value list in the same order, serves both
 * insert and update, so a column added to the rights or visibility tables enters reading and
 * writing together. Each write first checks that the administrator is logged in. Adding and
 * deleting touch several tables, so they run inside a transaction that Commit closes as the last
 * step.
 */
#include "shell/UserStore.h"

#include "core/Common.h"
#include "shell/UserState.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString PersonalGroupName = QStringLiteral("个人地址簿");
constexpr int RootContactGroup = 1;

// Files are deleted through their parent records, before the parents go.
struct FileTable
{
    // Table whose rows are deleted first.
    const char *files;
    // Column of that table holding the id of the parent row.
    const char *parentKey;
    // Table that carries userId; the file rows have their owner only through it.
    const char *parent;
};
const FileTable OwnedFileTables[] = {
    {"OrderFile", "orderId", "Orders"},
    {"ProduceFile", "produceId", "Produce"},
    {"WorkFile", "workId", "WorkList"},
    {"KnowLedgeFile", "KlId", "Knowledge"},
};

// The query must already stand on a row, and its select must return every column named here; both
// callers use select *.
UserRecord UserFromRow(const QSqlQuery &row)
{
    UserRecord user;
    user.userId = row.value(QStringLiteral("UserId")).toString();
    user.userName = row.value(QStringLiteral("UserName")).toString();
    // Blanks around the stored digest are dropped, so a padded column gives the same text as an
    // unpadded one.
    user.passwordDigest = row.value(QStringLiteral("Password")).toString().trimmed();
    for (int i = 0; i < UserRightCount; ++i)
        user.rights[i] = row.value(QLatin1String(UserRightColumns[i].column)).toBool();
    for (int i = 0; i < VisibilityTypeCount; ++i)
        user.visibility[i] = row.value(QLatin1String(VisibilityColumns[i].column)).toString();
    const QVariant line = row.value(QStringLiteral("LineId"));
    user.lineId = line.isNull() ? QVariant() : QVariant(line.toInt());
    return user;
}

// The columns the editor writes, and their values, in the same order.
QStringList EditedColumns()
{
    // UserId is left out on purpose of order: Add puts it in front of this list, and Update needs
    // it only in the where clause.
    QStringList columns{QStringLiteral("UserName"), QStringLiteral("Password")};
    for (const UserColumn &right : UserRightColumns)
        columns << QLatin1String(right.column);
    for (const UserColumn &list : VisibilityColumns)
        columns << QLatin1String(list.column);
    columns << QStringLiteral("LineId");
    return columns;
}

// Values and columns are matched by position alone, so any change of order or number here must be
// made in EditedColumns too.
QVariantList EditedValues(const UserRecord &user)
{
    QVariantList values{user.userName, user.passwordDigest};
    for (bool right : user.rights)
        values << QVariant(right ? 1 : 0);
    // An empty list is stored as the empty text, as the column's default, never as null.
    for (const QString &list : user.visibility)
        values << (list.isEmpty() ? QStringLiteral("") : list);
    // The null carries the int type, so it is bound as an integer null for LineId.
    values << (user.lineId.isNull() ? QVariant(QMetaType::fromType<int>()) : user.lineId);
    return values;
}

} // namespace

UserStore::UserStore(TCommon &common) : common_(common) {}

bool IsAdministratorLoggedIn(const TCommon &common)
{
    // Both must hold: the flag set at login and a current user id that is the administrator's.
    return common.IsAdmin && UserState::IsAdministrator(common.CurrentUserId);
}

void RequireAdministrator(const TCommon &common)
{
    if (!IsAdministratorLoggedIn(common))
        throw SqlError(UserMessage::AdministratorOnly);
}

QList<UserRecord> UserStore::Users()
{
    QSqlQuery rows = common_.ExecSql(QStringLiteral("select * from userInfo "));
    QList<UserRecord> users;
    while (rows.next())
        users << UserFromRow(rows);
    return users;
}

UserRecord UserStore::Load(const QString &userId)
{
    QSqlQuery row = common_.ExecSql(QStringLiteral("select * from userInfo where UserId=?"), {userId});
    return row.next() ? UserFromRow(row) : UserRecord();
}

bool UserStore::IdTaken(const QString &userId)
{
    return common_.ExecSql(QStringLiteral("select UserId from userInfo where UserId=?"), {userId}).next();
}

QList<LineEntry> UserStore::Lines()
{
    QSqlQuery rows = common_.ExecSql(QStringLiteral("select ID, cardId, iLineNo, PhoneNums from Lines order by ID"));
    QList<LineEntry> lines;
    while (rows.next())
        lines << LineEntry{rows.value(0).toInt(), rows.value(1).toString(), rows.value(2).toInt(), rows.value(3).toString()};
    return lines;
}

void UserStore::Add(const UserRecord &user)
{
    // Checked before the transaction begins, so a refused call touches nothing.
    RequireAdministrator(common_);
    const QStringList columns = QStringList{QStringLiteral("UserId")} + EditedColumns();
    // One mark for each bound column, UserId included. The column 选择 is not among them, because
    // its 0 stands in the statement itself.
    QStringList marks(columns.size(), QStringLiteral("?"));
    SqlTransaction transaction(common_);
    common_.ExecSql(QStringLiteral("insert into userInfo (") + columns.join(QLatin1Char(',')) + QStringLiteral(", 选择) values (")
                        + marks.join(QLatin1Char(',')) + QStringLiteral(", 0)"),
                    QVariantList{user.userId} + EditedValues(user));
    // Belongs to the same transaction: if this insert throws, Commit is not reached and the new
    // user is not kept either.
    common_.ExecSql(QStringLiteral("INSERT INTO [AddrBookGroup] (分组名称,父级分组编号,userId) Values(?,?,?)"),
                    {PersonalGroupName, RootContactGroup, user.userId});
    transaction.Commit();
}

void UserStore::Update(const UserRecord &user)
{
    RequireAdministrator(common_);
    QStringList assignments;
    for (const QString &column : EditedColumns())
        assignments << column + QStringLiteral("=?");
    // The id is appended last because its mark in the where clause follows the marks of all
    // assignments. With an id that no row has, the statement matches nothing.
    common_.ExecSql(QStringLiteral("update userInfo set ") + assignments.join(QLatin1Char(','))
                        + QStringLiteral(" where UserId=?"),
                    EditedValues(user) << user.userId);
}

const QStringList &UserStore::OwnedTables()
{
    // Built once and returned by reference. The names are joined straight into the delete
    // statements, so they must stay fixed literals, and each table listed must have a userId
    // column.
    static const QStringList tables{
        QStringLiteral("Account"),          QStringLiteral("AddField"),        QStringLiteral("AddrBook"),
        QStringLiteral("AddrBookGroup"),    QStringLiteral("CallLog"),         QStringLiteral("CorpWeb"),
        QStringLiteral("FaxSendLog"),       QStringLiteral("FaxSendLogNumbers"), QStringLiteral("MessageLib"),
        QStringLiteral("MessageLibType"),   QStringLiteral("Notify"),          QStringLiteral("Remind"),
        QStringLiteral("SendLogNumbers"),   QStringLiteral("SendQueue"),       QStringLiteral("SmsOutbox"),
        QStringLiteral("SmsOutboxNumbers"), QStringLiteral("smsReceive"),      QStringLiteral("SmsSendLog"),
        QStringLiteral("StatusReport"),     QStringLiteral("VoiceSendLog"),    QStringLiteral("VoiceSendLogNumbers"),
        QStringLiteral("EMailBoxSet"),      QStringLiteral("EmailReceive"),    QStringLiteral("EmailSendLog"),
        QStringLiteral("EmailSendLogAddr"), QStringLiteral("EmailSendQueue"),  QStringLiteral("EMailSet")};
    return tables;
}

void UserStore::Remove(const QString &userId)
{
    RequireAdministrator(common_);
    // Refused by the id to be deleted, whoever is logged in, and before anything is removed.
    if (UserState::IsAdministrator(userId))
        throw SqlError(UserMessage::DeleteAdministrator);
    const QVariantList user{userId};
    SqlTransaction transaction(common_);
    for (const QString &table : OwnedTables())
        common_.ExecSql(QStringLiteral("delete from ") + table + QStringLiteral(" where userId=?"), user);
    // For the first entry this runs "delete from OrderFile where orderId in (select id from Orders
    // where userId=?)" and then deletes from Orders. In the other order the inner select would
    // find no parents and the file rows would stay behind.
    for (const FileTable &table : OwnedFileTables) {
        common_.ExecSql(QStringLiteral("delete from %1 where %2 in (select id from %3 where userId=?)")
                            .arg(QLatin1String(table.files), QLatin1String(table.parentKey), QLatin1String(table.parent)),
                        user);
        common_.ExecSql(QStringLiteral("delete from ") + QLatin1String(table.parent) + QStringLiteral(" where userId=?"),
                        user);
    }
    common_.ExecSql(QStringLiteral("delete from QueryScm where userId=?"), user);
    // The user's own row goes last, after everything that refers to it by userId.
    common_.ExecSql(QStringLiteral("delete from userInfo where userId=?"), user);
    transaction.Commit();
}
