#pragma once
// TStatusReport: the user's delivery status reports (caption "状态报告查询") by business kind,
// with an immediate fetch, deletion, and the resend of a reported SMS, WAP push or fax. Only the
// user's own reports are listed, the administrator's too. The rules live in StatusReportResend.h.

#include "core/CommonDataSet.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;
class QTableView;
class TTopFrame;

class TStatusReport : public QWidget
{
    Q_OBJECT
public:
    explicit TStatusReport(QWidget *parent = nullptr);
    ~TStatusReport() override;

    // Wide enough for every column at its width: the MDI area opens the window at this size.
    QSize sizeHint() const override;

    void FilterByBusiness(int kind);
    void ResendReport();

    // Handlers.
    void Button1Click(); // 接收状态报告
    void Button2Click(); // 删除(&D)
    void ComboBox1Change(int index);

    SqlDataSet StatusReportQue;
    TTopFrame *Header = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr; // 重新发送(&R)
    QComboBox *ComboBox1 = nullptr;
    QTableView *DBGridEh1 = nullptr;

protected:
    virtual void Inform(const QString &text);
    virtual bool Confirm(const QString &question);

private:
    void BuildControls();
    // The widths of the grid's columns together.
    int columnsWidth_ = 0;
    // Inform as a function, for the error guard.
    std::function<void(const QString &)> Tell();
};

// The one instance; null when the window is closed.
extern QPointer<TStatusReport> StatusReport;
