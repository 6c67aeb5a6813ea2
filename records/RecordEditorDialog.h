#pragma once
// What the order and work-order editors share beyond their boxes: the record being edited
// (field name → value) with what was stored, the customer card and its "选择客户", the
// "相关文件" page whose changes wait for 确定, the 确定 and 取消 row, and their messages.
// 确定 stores through the editor's Store(); 取消 drops the file changes.

#include "core/AttachedFiles.h"
#include "records/RecordEditors.h"

#include <QDialog>
#include <QHash>
#include <QVariantMap>

#include <functional>
#include <memory>

class QBoxLayout;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class TAttachedFilesView;
class TCommon;

class TRecordEditorDialog : public QDialog
{
    Q_OBJECT
public:
    void Button1Click(); // 确定
    void Button2Click(); // 取消
    void Button4Click(); // 选择客户

    QHash<QString, QWidget *> Editors;
    QHash<QString, QLabel *> CustomerLabels;
    QPushButton *PickCustomerButton = nullptr;
    TAttachedFilesView *FilesView = nullptr;
    QTabWidget *PageControl1 = nullptr;

protected:
    TRecordEditorDialog(TCommon &common, QWidget *parent);

    virtual void Inform(const QString &text);
    void reject() override;
    // Stores the record and the file changes; false, after saying why, when it cannot.
    virtual bool Store() = 0;

    // The customer card in the form (columns and captions pair up); its button picks the
    // record's LinkManId.
    void AddCustomerCard(QFormLayout &form, const QStringList &columns, const QStringList &captions);
    // Shows the contact of the record's LinkManId on the card.
    void ShowCustomer();
    // The "相关文件" page over the file table; its changes are held until the record is stored.
    void AddFilesPage(const AttachedFileTable &table);
    // 确定 (default) and 取消 at the right of a row added to the layout; the row.
    QHBoxLayout *AddButtonRow(QBoxLayout &layout);
    // The stored record from `read` (empty when it is gone) as the one edited; false, after
    // saying why, when it cannot be read.
    bool LoadRecord(const std::function<QVariantMap()> &read);

    TCommon &common_;
    QVariantMap record_;
    QVariantMap stored_;
    ShownEditorTexts shown_;
    bool isNew_ = false;
};

// Registers the opener `name`: the editor `make` sets up from the opener's arguments (nullptr:
// nothing to show) is shown modally; the opener learns whether it ended with OK.
void RegisterRecordEditor(const QString &name,
                          const std::function<std::unique_ptr<QDialog>(TCommon &, QWidget *, const QVariantMap &)> &make);
