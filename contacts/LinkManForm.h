#pragma once
// TLinkManForm, "联系人资料": the modal editor of one contact. It edits a copy of the caller's
// row and stores it on "确定(&O)" once the checks pass; closing it any other way changes
// nothing. The fields follow the chosen group's field list.

#include "contacts/LinkManRecord.h"
#include "contacts/LinkManRules.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

class LinkManGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TCommon;

class TLinkManForm : public QDialog
{
    Q_OBJECT
public:
    // record: the row to edit, or a new row the caller has preset; it is replaced by the stored
    // row when the dialog ends with Accepted.
    TLinkManForm(QWidget *owner, TCommon &common, LinkManRecord &record);
    ~TLinkManForm() override;

    void FormCreate();
    void Button1Click();
    void Page1Change(int index);
    void dxDBLookupTreeView1CloseUp();
    void Button3Click();
    void DBEdit17DblClick();
    void DBEdit16DblClick();
    void Label23Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    // Ctrl+Tab and Ctrl+Shift+Tab: the next or previous page, round the ends.
    void SwitchPage(int step);

    QTabWidget *Page1() const { return page1_; }
    LinkManGroupBox *GroupBox() const { return groupBox_; }
    // The control bound to a column of the contact (user-defined columns included); null if none.
    QWidget *FieldControl(const QString &column) const;
    QLabel *FieldLabel(const QString &column) const;
    // The widgets shown or hidden with a field (label, control, buttons, hint lines).
    QList<QWidget *> FieldWidgets(const QString &column) const;
    QWidget *CustomFieldsPage() const { return customContent_; }
    QColor ListColor() const { return listColor_; }
    void SetListColor(const QColor &color);
    QLineEdit *PointsField(int index) const { return points_.value(index); }

protected:
    // Tells the user; a message box.
    virtual void Inform(const QString &text);
    virtual QColor ChooseColor(const QColor &initial);
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMainPage(QWidget *page);
    void BuildOtherPage(QWidget *page);
    QWidget *MakeControl(const QString &column, QWidget *parent);
    void Bind(const QString &column, QWidget *control, QLabel *label);
    void LimitToColumn(const QString &column, QWidget *control);
    void LoadGroups();
    void ApplyFieldLayout();
    QString CurrentGroupFields();
    void RebuildCustomFields(const QStringList &fieldList);
    void KeepCustomValues();
    void LoadValues();
    void SaveValues();
    void ShowCheckFailure(LinkManCheck check);
    QString TypedText(const QString &column) const;
    void ShowNumberClass();
    bool OpenSender(const QString &window, const QString &argument, const QString &value);

    TCommon &common_;
    LinkManRecord &record_;
    LinkManRecord working_;
    QTabWidget *page1_ = nullptr;
    LinkManGroupBox *groupBox_ = nullptr;
    QLabel *colorLabel_ = nullptr;
    QLineEdit *numberClass_ = nullptr;
    QScrollArea *customScroll_ = nullptr;
    QWidget *customContent_ = nullptr;
    QPushButton *okButton_ = nullptr;
    QList<QLineEdit *> points_;
    bool pointsRead_ = false;
    QColor listColor_ = Qt::white;
    QHash<QString, QWidget *> controls_;
    QHash<QString, QLabel *> labels_;
    QHash<QString, QList<QWidget *>> followers_;
    QStringList customColumns_;
    QList<CustomColumn> customColumnTypes_;
};
