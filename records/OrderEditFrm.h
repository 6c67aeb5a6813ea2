#pragma once
// TOrderEditFrm "订单信息": one order line (customer, product, dates, prices, payment, invoice,
// delivery, points, notes, files). The line and its file changes are stored together in one
// transaction by 确定 or 生成订单; 取消 drops both.

#include "records/RecordEditorDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class TCommon;

class TOrderEditFrm : public TRecordEditorDialog
{
    Q_OBJECT
public:
    explicit TOrderEditFrm(TCommon &common, QWidget *parent = nullptr);

    // A new line for the customer (0: none).
    void NewOrder(qint64 linkManId = 0);
    // The stored line; false when it is gone.
    bool EditOrder(const QString &id);

    void Button3Click(); // 生成订单

    const QVariantMap &Line() const { return record_; }
    ProductChooser Products{{QStringLiteral("PdCD")}, this};
    QComboBox *ProductBox = Products.Box;
    QLabel *ProductCode = Products.Labels.value(0);
    QPushButton *Button3 = nullptr;

protected:
    // Stores the line (when changed or new) and the file changes in one transaction.
    bool Store() override;

private:
    void ShowLine();
    // The edited values over the line; the refusal text when one does not fit.
    QVariantMap EditedLine(QString &refusal) const;
};

// Registers the order editor's openers (NewOrder, EditOrder).
void RegisterOrderEditors();
