#pragma once
// The multi-condition query form of the list windows (caption "查询"). The caller adds the
// searchable fields, may mark date tags and preselect a field, shows it modally and on OK reads
// Condition(). Saved schemes are kept per owner window (its object name) and user. A window
// whose groups are registered (SearchGroups) gets the group picker "查询分组": a query with a
// group chosen makes it the window's group before the form closes.

#include "core/ListSession.h"
#include "core/SearchConditionGroups.h"
#include "core/SearchConditionList.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TSearchForm : public QDialog
{
    Q_OBJECT

public:
    TSearchForm(QWidget *owner, ListSession &session);

    void AddField(const SearchField &field);
    void SetDateTag(const QString &fieldName, int tag);
    void SelectField(const QString &caption);
    QStringList FieldNames() const;
    QString Condition() const { return condition_; }
    const QList<SearchRow> &Rows() const { return conditions_.Rows(); }
    bool HasGroupPicker() const { return groups_.has_value(); }
    // The group chosen in "查询分组"; 0 for none.
    int ChosenGroupId() const { return groupId_; }

    // Handlers, named as the form's commands.
    void FormCreate();
    void SpeedButton1Click();
    void CBE_FieldChange();
    void CB_CondChange();
    void DateTimePicker1Change();
    void BB_AddClick();
    void BB_DeleteClick();
    void BB_QueryClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void ComboBox2Change();
    // A group chosen in the picker's tree (0: none).
    void dxLookupTreeView1Change(int groupId);

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class KeywordEditor { Text, Picker, YesNo };

    void BuildControls();
    QWidget *BuildGroupPicker(QWidget *parent);
    void LoadGroups();
    void FieldOrOperatorChanged(bool fieldChanged);
    const SearchField *SelectedField() const;
    QString Keyword() const;
    SearchInput Input() const;
    void ShowMessage(const QString &text);
    void RefuseKeyword(const QString &message);
    void RefreshRows();
    void UpdateButtons();
    void LoadSchemes();
    bool ViewScheme();
    bool FinishQuery(bool fromQueryButton);
    void Accept();

    ListSession &session_;
    QString formName_;
    SearchConditionList conditions_;
    QList<QueryScheme> schemes_;
    QString condition_;
    KeywordEditor keywordEditor_ = KeywordEditor::Text;
    std::optional<SearchGroupSource> groups_;
    int groupId_ = 0;

    QFrame *Panel1 = nullptr;
    QComboBox *CBE_Field = nullptr;
    QComboBox *CB_Cond = nullptr;
    QComboBox *ME_Data = nullptr;
    QDateTimeEdit *DateTimePicker1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QFrame *Panel2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QWidget *groupRow_ = nullptr;
    QLabel *Label33 = nullptr;
    QToolButton *dxLookupTreeView1 = nullptr;
    QTreeWidget *groupTree_ = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QLabel *Label5 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *BB_Query = nullptr;
    QPushButton *BB_Close = nullptr;
    QWidget *multiPart_ = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button4 = nullptr;
    QGroupBox *RG_Cond = nullptr;
    QRadioButton *andRelation_ = nullptr;
    QRadioButton *orRelation_ = nullptr;
    QPushButton *BB_Add = nullptr;
    QPushButton *BB_Delete = nullptr;
    QTreeWidget *LV_SQL = nullptr;
};
