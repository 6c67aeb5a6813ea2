#pragma once
// TKnowLedgeFrm "工作管理": the work records of the chosen group (on the list-window base:
// search, quick filters on the creation time, the administrator's user choice, delete with the
// files, hand-over), edited in TKlEditFrm; the CSV template, import and export, one record as
// an HTML page from "kl-template.html", and one record by mail with its stored files.

#include "core/ListWindow.h"
#include "records/OutgoingPictures.h"

#include <QPointer>
#include <QVariantMap>

class GridColumnsModel;
class QLabel;
class QMenu;
class TCommon;
class TKlEditFrm;

class TKnowLedgeFrm : public TListWindowBase
{
    Q_OBJECT
public:
    explicit TKnowLedgeFrm(TCommon &common, QWidget *parent = nullptr);

    // What the group tree sets when a group is chosen: the filter (empty ids for every group),
    // the caption and the group of imported records; the search is dropped and the list loads.
    void ApplyGroup(int groupId, const QString &subtreeIds, const QString &title);
    int CurrentGroupId = 0;

    // Commands, named after what they do.
    void AddClick();          // 增加
    void EditClick();         // 修改, a double click
    void HtmlClick();         // 生成HTML文件
    void SendMailClick();     // 发送邮件
    void TemplateClick();     // 生成导入模板
    void ImportClick();       // 从CSV导入数据
    // The import run on a file; the outcome shown at its end.
    QString ImportCsv(const QString &path, int groupId);
    // Every record of the list's filters; empty on success, else the outcome to show.
    QString ExportCsv(const QString &path);
    // The current record as a page from the template; empty when there is none.
    QString CurrentHtmlPage(const QString &templateText,
                            OutgoingPictures::Others others = OutgoingPictures::Others::Carry) const;
    // The current row's values; empty when there is none.
    QVariantMap CurrentRecord() const;

    GridColumnsModel *Columns = nullptr;
    QLabel *Label3 = nullptr; // the group caption
    QMenu *PopupMenu1 = nullptr;
    QMenu *FileMenu = nullptr; // 生成文件

protected:
    // The dialogs; tests answer them.
    virtual bool RunEditor(TKlEditFrm &editor);
    virtual bool AskYesNo(const QString &question);
    virtual QString ChooseOpenFile(const QString &title, const QString &filter);
    virtual QString ChooseSaveFile(const QString &title, const QString &filter, const QString &name);
    virtual void OpenMailSettings();
    // A file that cannot be read ("文件错误").
    virtual void InformFileError(const QString &text);

private:
    void BuildCommands();
    void Edit(QVariantMap record, bool isNew);
    // Before local pictures the user did not insert go out, names them and asks: Leave on No.
    OutgoingPictures::Others AskAboutPictures(const QVariantMap &record,
                                              QString (*question)(const QStringList &paths));

    TCommon &common_;
};

// The one window, null while it is closed.
extern QPointer<TKnowLedgeFrm> KnowLedgeFrm;
