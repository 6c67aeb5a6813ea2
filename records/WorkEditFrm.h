#pragma once
// TWorkEditFrm "工单信息": one work order (销售工单, 服务工单, 相关文件). The order and its file
// changes are stored together in one transaction by 确定: a new order first, then its files
// under its new ID; 取消 drops both. Changing one of the six dates sets its unset reminder flag.

#include "records/RecordEditors.h"

#include <QDialog>
#include <QHash>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TAttachedFilesView;
class TCommon;

class TWorkEditFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TWorkEditFrm(TCommon &common, QWidget *parent = nullptr);

    void NewWork(qint64 linkManId = 0);
    bool EditWork(qint64 id);

    void Button1Click(); // 确定
    void Button2Click(); // 取消
    void Button4Click(); // 选择客户

    // The six dates with reminder flags ("回访时间" …); each flag column is the name + "_提醒".
    static const QStringList &ReminderDates();

    const QVariantMap &Record() const { return record_; }
    QHash<QString, QWidget *> Editors;
    QHash<QString, QCheckBox *> ReminderBoxes;
    QHash<QString, QLabel *> CustomerLabels;
    ProductChooser Products{{QStringLiteral("PdCD"), QStringLiteral("Barcode")}, this};
    QComboBox *ProductBox = Products.Box;
    QLabel *ProductCode = Products.Labels.value(0);    // 商品编号
    QLabel *ProductBarcode = Products.Labels.value(1); // 商品条码
    QPushButton *PickCustomerButton = nullptr;
    QScrollArea *SalesScroll = nullptr;
    TAttachedFilesView *FilesView = nullptr;
    QTabWidget *PageControl1 = nullptr;

protected:
    virtual void Inform(const QString &text);
    void reject() override;

private:
    void ShowRecord();
    void ShowCustomer();
    QVariantMap EditedRecord(QString &refusal) const;
    bool Store();
    void DateChanged(const QString &date);

    TCommon &common_;
    QVariantMap record_;
    QVariantMap stored_;
    ShownEditorTexts shown_;
    bool isNew_ = false;
    bool showing_ = false;
};

// Registers the work-order editor's openers (NewWorkOrder, EditWorkOrder).
void RegisterWorkEditors();
