#pragma once
// TWorkEditFrm "工单信息": one work order (销售工单, 服务工单, 相关文件). The order and its file
// changes are stored together in one transaction by 确定: a new order first, then its files
// under its new ID; 取消 drops both. Changing one of the six dates sets its unset reminder flag.

#include "records/RecordEditorDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class TCommon;

class TWorkEditFrm : public TRecordEditorDialog
{
    Q_OBJECT
public:
    explicit TWorkEditFrm(TCommon &common, QWidget *parent = nullptr);

    void NewWork(qint64 linkManId = 0);
    bool EditWork(qint64 id);

    // The six dates with reminder flags ("回访时间" …); each flag column is the name + "_提醒".
    static const QStringList &ReminderDates();

    const QVariantMap &Record() const { return record_; }
    QHash<QString, QCheckBox *> ReminderBoxes;
    ProductChooser Products{{QStringLiteral("PdCD"), QStringLiteral("Barcode")}, this};
    QComboBox *ProductBox = Products.Box;
    QLabel *ProductCode = Products.Labels.value(0);    // 商品编号
    QLabel *ProductBarcode = Products.Labels.value(1); // 商品条码
    QScrollArea *SalesScroll = nullptr;

protected:
    bool Store() override;

private:
    void ShowRecord();
    QVariantMap EditedRecord(QString &refusal) const;
    void DateChanged(const QString &date);

    bool showing_ = false;
};

// Registers the work-order editor's openers (NewWorkOrder, EditWorkOrder).
void RegisterWorkEditors();
