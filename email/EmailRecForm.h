#pragma once
// "邮件收信箱": the user's received mail. Ticks, delete and mark read of the ticked mails, reply
// to their senders, the current mail shown without scripts or remote content, its attachments
// opened through a safe temporary file or saved.

#include "core/CommonDataSet.h"

#include <QPointer>
#include <QWidget>

class InboxModel;
class MailUserChoice;
class QLabel;
class QListWidget;
class QSplitter;
class QTableView;
class QTextBrowser;
class TCommon;

class TEmailRecForm : public QWidget
{
    Q_OBJECT
public:
    TEmailRecForm(QWidget *parent, TCommon &common);
    ~TEmailRecForm() override;

    void LoadRecords();
    void ClearSelection();
    // "+" adds, "-" subtracts, anything else sets.
    void SetCheckedCount(int n, QChar mode);
    int CheckedCount() const { return checkedCount_; }
    void ToggleCheck(int row);
    // 1 全选, 0 全不选, 2 反选 over the list's rows.
    void TickAll(int mode);
    // The same over the grid's selected rows ("范围内全选", "范围内不选", "范围内反选").
    void TickRange(int mode);
    void DeleteTicked();
    void MarkTickedRead();
    void Reply();
    // "查询(&S)": the query form over the mail's fields.
    void SearchClick();
    // Writes attachment index of the current mail to path; false when it has none.
    bool ExtractAttachment(int index, const QString &path);
    void OpenAttachment(int index);
    // "另存为(&S)" once the file is chosen; "文件保存失败" when it cannot be written.
    void SaveAttachment(int index, const QString &path);

    // Wide enough for every column of the grid; the work area bounds it.
    QSize sizeHint() const override;

    QString SearchCondition;
    QString UserFilter;

    SqlDataSet List;
    QTableView *Grid;
    QLabel *CountLabel;
    QLabel *CheckedLabel;
    QLabel *SearchMark;
    QLabel *SubjectLabel;
    QTextBrowser *Browser;
    QListWidget *Attachments;
    // The grid above, the current mail below.
    QSplitter *Splitter;

private:
    QString Where() const;
    void ShowCurrent();
    bool Run(const QString &sql);
    void ReloadKeepingRow();

    TCommon &common_;
    InboxModel *model_;
    MailUserChoice *userChoice_ = nullptr;
    int checkedCount_ = 0;
};

// The window of FeatureWindow::MailInbox while it exists.
extern QPointer<TEmailRecForm> EmailRecForm;
