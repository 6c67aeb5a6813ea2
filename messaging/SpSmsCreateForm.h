#pragma once
// TSpSMSCreate ("个性化短信发送"): one SMS of its own per recipient, from a template with
// "<%label%>" placeholders filled from the rows of an Excel sheet, the contacts, chosen orders
// or chosen work orders; the generated list is checked, edited and sent row by row.

#include "core/SendHolds.h"
#include "messaging/ExcelWorkbook.h"
#include "messaging/SpSmsTemplate.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>


struct HeldNumbers;

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTreeWidget;
class SmsGateway;

class TSpSMSCreate : public QDialog
{
    Q_OBJECT
public:
    // gateway: the messaging gateway of the send loop (NetCommon's when null).
    explicit TSpSMSCreate(QWidget *parent = nullptr, SmsGateway *gateway = nullptr);
    ~TSpSMSCreate() override;

    // Entry of the contact list: the ticked contacts within its current filter (a clause
    // beginning " where ").
    void PrepareForContacts(const QString &contactWhere);
    // Entry of the order ("Order") and work-order ("Work") lists: recordIds are the chosen
    // ids, unquoted; owner empty or a user id.
    void PrepareForRecords(const QString &kind, const QStringList &recordIds, const QString &owner);

    QString SourceKind;
    QString ContactWhere;
    QString OwnerUserId;
    QString RecordIdList;
    bool StopRequested = false;

    QStackedWidget *Notebook1;
    QTabWidget *PageControl1;
    QPushButton *Button1;
    QLineEdit *Edit1;
    QComboBox *ComboBox1;
    QLabel *GroupLabel;
    QTreeWidget *dxLookupTreeView1;
    QComboBox *ComboBox2;
    QTextEdit *RichEdit1;
    QPushButton *InsertFieldButton;
    QMenu *PopupMenu1;
    QPushButton *Button6;
    QPushButton *Button2;
    QTableWidget *StringGrid1;
    QLabel *Label9;
    QCheckBox *CheckBox1;
    QPushButton *Button3;
    QPushButton *Button4;
    QPushButton *Button5;

    // Messages and the retry question; the standard boxes when unset (tests replace them).
    std::function<void(const QString &text)> ShowMessage;
    std::function<bool(const QString &question)> AskRetry;
    // The held numbers among the rows, named: true sends them again (the scrolling window when unset).
    std::function<bool(const HeldNumbers &held)> AskSendHeld;

    // Operations.
    void OpenWorkbook(const QString &path);
    void SetSource(const QString &kind);
    int GenerateFromQuery(const QString &sql, const SpSms::LabelTable &labels);
    QString GroupIdList() const;
    void SendMessages();
    // Held numbers of the same text go only on the user's word: without it their rows get an
    // empty text for the run (texts keeps every row's text to give back) and they stay held;
    // with it holds takes them and they leave their holds as the run writes them ahead. The
    // numbers left out.
    SendHolds::Answer LeaveOutHeld(QList<SpSms::Message> &rows, QStringList &texts);

    // Handlers.
    void Button1Click();
    void ComboBox1Change();
    void PageControl1Change(int index);
    void InsertFieldClick(const QString &label);
    void RichEdit1Change();
    void Button6Click();
    void Button2Click();
    void N1Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

protected:
    void reject() override;

private:
    void BuildPages();
    void LoadGroups();
    void RebuildFieldMenu();
    void FillList(const QList<SpSms::Message> &messages);
    QList<SpSms::Message> ListRows() const;
    void ShowListRows(const QList<SpSms::Message> &rows);
    void ShowCount();
    void Tell(const QString &text);
    QStringList Labels() const;

    SmsGateway *gateway_;
    std::unique_ptr<SmsGateway> ownGateway_;
    std::optional<Excel::Workbook> workbook_;
    SpSms::LabelTable labels_;
    QList<SpSms::GroupNode> groups_;
    bool sending_ = false;
};
