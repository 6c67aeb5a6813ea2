#pragma once
// TOrderEditFrm "订单信息": one order line (customer, product, dates, prices, payment, invoice,
// delivery, points, notes, files). The line and its file changes are stored together in one
// transaction by 确定 or 生成订单; 取消 drops both.

#include "records/RecordEditors.h"

#include <QDialog>
#include <QHash>
#include <QVariantMap>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TAttachedFilesView;
class TCommon;

class TOrderEditFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TOrderEditFrm(TCommon &common, QWidget *parent = nullptr);

    // A new line for the customer (0: none).
    void NewOrder(qint64 linkManId = 0);
    // The stored line; false when it is gone.
    bool EditOrder(const QString &id);

    void Button1Click(); // 确定
    void Button2Click(); // 取消
    void Button3Click(); // 生成订单
    void Button4Click(); // 选择客户

    const QVariantMap &Line() const { return line_; }
    QHash<QString, QWidget *> Editors;
    ProductChooser Products{{QStringLiteral("PdCD")}, this};
    QComboBox *ProductBox = Products.Box;
    QLabel *ProductCode = Products.Labels.value(0);
    QHash<QString, QLabel *> CustomerLabels;
    TAttachedFilesView *FilesView = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *PickCustomerButton = nullptr;

protected:
    virtual void Inform(const QString &text);
    void reject() override;

private:
    void ShowLine();
    // The edited values over the line; the refusal text when one does not fit.
    QVariantMap EditedLine(QString &refusal) const;
    // Stores the line (when changed or new) and the file changes in one transaction.
    bool Store();
    void ShowCustomer();

    TCommon &common_;
    QVariantMap line_;
    QVariantMap stored_;
    ShownEditorTexts shown_;
    bool isNew_ = false;
};

// Registers the order editor's openers (NewOrder, EditOrder).
void RegisterOrderEditors();
