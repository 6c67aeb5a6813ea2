/*
 * Shows the rows of Remind in the general list window and lets the user create, edit, delete,
 * search and transfer memos. MemoListSettings describes the query and the search fields to the
 * base class, the constructor then rearranges the tool bar and the columns, and MemoRowDelegate
 * formats and colours the cells as they are painted. Deleting and transferring take their SQL from
 * MemoListRules and run it through RunStatement; success is announced by MemosChanged of the
 * shared TCommon, and the records are loaded again.
 */
#include "calendar/CalendarListForm.h"

#include "calendar/CalendarEditForm.h"
#include "calendar/MemoGroupTree.h"
#include "calendar/MemoListRules.h"
#include "core/Common.h"
#include "core/CommonFormats.h"
#include "core/ListQuery.h"
#include "core/SqlDialect.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>

QPointer<TCalendarListForm> CalendarListForm;

namespace {

// One shown column: its field name in the query, the header caption and the width in pixels.
struct MemoListColumn
{
    const char *field;
    const char *caption;
    int width;
};
// The order here is both the order of the columns on the screen and that of the search fields.
const MemoListColumn MemoListColumns[] = {
    {"提醒标题", "提醒标题", 150}, {"提醒内容", "提醒内容", 250}, {"起始日期", "起始日期", 71},
    {"结束日期", "结束日期", 66},   {"周期具体值", "指定日", 80},  {"到点提醒", "到点提醒", 59},
    {"提醒时间", "提醒时间", 62},   {"UserId", "所属用户", 100},
};

QDate StoredDay(const QVariant &value)
{
    return CommonFormats::ParseDateTime(value.toString()).date();
}

// Texts in the memo's state colour; dates, times and the flag as the list shows them.
class MemoRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base fills in the text and palette from the model, so it has to run before the
        // overrides below.
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *model = qobject_cast<const QSqlQueryModel *>(index.model());
        if (!model)
            return;
        const QSqlRecord row = model->record(index.row());
        const QString field = row.fieldName(index.column());
        const QVariant value = row.value(index.column());
        if (field == QStringLiteral("提醒时间"))
            option->text = CommonFormats::ParseDateTime(value.toString()).time().toString(QStringLiteral("HH:mm"));
        else if (field == QStringLiteral("起始日期") || field == QStringLiteral("结束日期"))
            option->text = CommonFormats::DateText(StoredDay(value));
        else if (field == QStringLiteral("到点提醒"))
            option->text = value.toInt() != 0 ? QStringLiteral("是") : QStringLiteral("否");
        // The state is worked out from the whole row and today's date for each cell painted, so
        // the cells of a row share one colour and no stored state can go stale.
        const MemoRowState state = MemoListRules::StateOf(
            row.value(QStringLiteral("提醒周期")).toInt(), row.value(QStringLiteral("周期具体值")).toString(),
            StoredDay(row.value(QStringLiteral("起始日期"))), StoredDay(row.value(QStringLiteral("结束日期"))),
            QDate::currentDate());
        const QColor colour =
            MemoListRules::TextColour(state, option->state.testFlag(QStyle::State_Selected));
        // An invalid colour leaves the palette as it was. Both roles are set because a selected
        // cell is drawn with HighlightedText, not Text.
        if (colour.isValid()) {
            option->palette.setColor(QPalette::Text, colour);
            option->palette.setColor(QPalette::HighlightedText, colour);
        }
    }
};

// A free function, because the base class constructor needs the settings before any member of the
// form exists.
ListWindowSettings MemoListSettings()
{
    ListWindowSettings settings;
    settings.baseSelect = QStringLiteral("select * from Remind");
    settings.keyColumn = QStringLiteral("编号");
    settings.ownerIdColumn = QStringLiteral("userId");
    for (const MemoListColumn &column : MemoListColumns) {
        const QString field = QString::fromUtf8(column.field);
        // Dates are searched by day, the reminder time by time of day and the rest as text. UserId
        // gets no search field.
        if (field == QStringLiteral("起始日期") || field == QStringLiteral("结束日期"))
            settings.searchFields << MakeSearchField(QString::fromUtf8(column.caption), field, SearchFieldKind::DateTime,
                                                     SearchDateTag::ByDay);
        else if (field == QStringLiteral("提醒时间"))
            settings.searchFields << MakeSearchField(QString::fromUtf8(column.caption), field, SearchFieldKind::DateTime,
                                                     SearchDateTag::TimeOfDay);
        else if (field != QLatin1String("UserId"))
            settings.searchFields << MakeSearchField(QString::fromUtf8(column.caption), field, SearchFieldKind::Text);
    }
    return settings;
}

} // namespace

// Adapts the base window: hides some of its actions, adds the memo actions, then orders the
// columns.
TCalendarListForm::TCalendarListForm(ListSession &session, TCommon &common, QWidget *parent)
    : TListWindowBase(session, MemoListSettings(), parent), common_(common)
{
    setObjectName(QStringLiteral("CalendarListForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("备忘管理"));
    DeleteAction()->setVisible(false);
    ExportAction()->setVisible(false);
    // This action is found by its caption, so the text must match the one on the tool bar exactly.
    for (QAction *action : ToolBar()->actions()) {
        if (action->text() == QStringLiteral("流转"))
            action->setVisible(false);
    }
    // Taken before anything is inserted: each new action goes in front of this same one, so the
    // three end up in the order of the calls, new, edit, delete.
    QAction *first = ToolBar()->actions().value(0);
    const auto insert = [&](const QString &caption, void (TCalendarListForm::*slot)()) {
        auto *action = new QAction(caption, this);
        connect(action, &QAction::triggered, this, slot);
        ToolBar()->insertAction(first, action);
    };
    insert(QStringLiteral("新建备忘(&N)"), &TCalendarListForm::NewClick);
    insert(QStringLiteral("修改备忘(&M)"), &TCalendarListForm::EditClick);
    insert(QStringLiteral("删除备忘(&D)"), &TCalendarListForm::DeleteMemosClick);
    ToolBar()->addAction(QStringLiteral("按姓名查询"), this, &TCalendarListForm::SearchByNameClick);
    ToolBar()->addAction(QStringLiteral("转移到用户"), this, &TCalendarListForm::TransferClick);
    Grid()->setItemDelegate(new MemoRowDelegate(Grid()));
    connect(Grid(), &QTableView::doubleClicked, this, &TCalendarListForm::EditClick);
    // The column setup below reads the fields from the model, so it has to follow this call.
    FormCreate();
    // Only the listed columns show, under their captions and in the list's order (not the table's).
    const QSqlRecord fields = Model()->record();
    for (int column = 0; column < fields.count(); ++column)
        Grid()->setColumnHidden(column, true);
    QHeaderView *header = Grid()->horizontalHeader();
    int place = 0;
    for (const MemoListColumn &listed : MemoListColumns) {
        // A listed field that the query does not return is passed over without using up a place.
        const int column = fields.indexOf(QString::fromUtf8(listed.field));
        if (column < 0)
            continue;
        // moveSection counts in visual positions, which earlier rounds may have changed, so the
        // field's present position is looked up each time.
        header->moveSection(header->visualIndex(column), place++);
        Grid()->setColumnHidden(column, false);
        Grid()->setColumnWidth(column, listed.width);
        Model()->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(listed.caption));
    }
}

// The new memo is offered the group now chosen in the group tree; the list is loaded again just
// when the editor returns true.
void TCalendarListForm::NewClick()
{
    if (CalendarEditWindows::NewMemo(common_, this, QString(), CurrentMemoGroupId()))
        LoadRecords();
}

// Serves the button and a double click in the grid, and does nothing without a current row.
void TCalendarListForm::EditClick()
{
    const QModelIndex current = Grid()->currentIndex();
    if (!current.isValid())
        return;
    if (CalendarEditWindows::EditMemo(common_, this, Model()->record(current.row()).value(QStringLiteral("编号")).toInt()))
        LoadRecords();
}

// Returns true if the statement ran. An empty statement counts as nothing to do and gives false
// without a message; an SqlError is shown and goes no further.
bool TCalendarListForm::RunStatement(const QString &sql, const QVariantList &values)
{
    if (sql.isEmpty())
        return false;
    try {
        common_.ExecSql(sql, values);
    } catch (const SqlError &error) {
        Inform(error.Text());
        return false;
    }
    return true;
}

void TCalendarListForm::DeleteMemosClick()
{
    const QStringList keys = SelectedKeys();
    if (keys.isEmpty() || !Confirm(DeleteQuestionText(int(keys.size()))))
        return;
    QVariantList values;
    // RunStatement takes values by reference, so it sees what DeleteSql filled in whichever
    // argument is evaluated first.
    if (RunStatement(MemoListRules::DeleteSql(keys, common_.CurrentUserId, common_.IsAdmin, values), values))
        emit common_.MemosChanged();
    LoadRecords();
}

// Virtual, so that a derived form can supply the name without the input box.
QString TCalendarListForm::AskName()
{
    return TCommon::InputText(QStringLiteral("查询"), QStringLiteral("请输入要查询的姓名"), QString());
}

void TCalendarListForm::SearchByNameClick()
{
    const QString name = AskName();
    if (name.isEmpty())
        return;
    // The list reads Remind alone, so the name is looked up in Remind_V and leads back by 编号.
    // LikeLiteral treats the typed text for use in the pattern, whose escape character is "!"; the
    // outer % signs find it anywhere in the name.
    SetSearch(QStringLiteral("编号 in (select 编号 from Remind_V where 姓名 like ? escape '!')"),
              {QLatin1Char('%') + SqlDialect::LikeLiteral(name) + QLatin1Char('%')});
    LoadRecords();
    SearchResultLabel()->show();
}

void TCalendarListForm::TransferClick()
{
    const QModelIndex current = Grid()->currentIndex();
    if (!current.isValid()) {
        Inform(ListMessage::SelectRecordFirst);
        return;
    }
    // The current row supplies the owner handed to the user choice, but the transfer covers all
    // selected keys.
    const QString owner = Model()->record(current.row()).value(QStringLiteral("UserId")).toString();
    const QString userId = Session().SelectUser(ListMessage::HandOverPrompt, owner);
    if (userId.isEmpty())
        return;
    QVariantList values;
    if (RunStatement(MemoListRules::TransferSql(SelectedKeys(), userId, common_.CurrentUserId, common_.IsAdmin, values),
                     values))
        emit common_.MemosChanged();
    LoadRecords();
}
