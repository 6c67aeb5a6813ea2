#pragma once
// The small dialogs of the product groups: TPdGroupEdit (name, the fifteen custom captions of a
// top-level group or the parent of a sub-group), TPdGroupSelect (the group picker of "转移分组")
// and TImgForm (the product picture at full size).

#include "records/ProductGroups.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QScrollArea;
class QTabWidget;
class QTreeWidget;

// Fills the tree with the groups (parents first as the list orders them), every node expanded;
// groups whose parent is not listed are top-level nodes.
void FillProductGroupTree(QTreeWidget &tree, const ProductGroupList &groups);
// The chosen node's group; 0 when none.
int ChosenProductGroup(const QTreeWidget &tree);
// Selects the group's node; false when it is not listed.
bool ChooseProductGroup(QTreeWidget &tree, int id);

class TPdGroupEdit : public QDialog
{
    Q_OBJECT
public:
    // parents: the groups the tab "子组" offers.
    TPdGroupEdit(const ProductGroupList &parents, QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;
    QList<QLineEdit *> CustomEdits; // Edit2 … Edit16
    QTabWidget *PageControl1 = nullptr;
    QTreeWidget *dxDBLookupTreeView1 = nullptr;

    bool IsTopLevelPage() const;
    void HideTopLevelPage();
    void HideSubGroupPage();
    QStringList CustomNames() const;
    void SetCustomNames(const QStringList &names);
    int ParentChoice() const { return ChosenProductGroup(*dxDBLookupTreeView1); }

    // OK: a name is required; on "子组" without a choice the opener keeps its parent.
    void Button1Click();

protected:
    virtual void Inform(const QString &text);
};

class TPdGroupSelect : public QDialog
{
    Q_OBJECT
public:
    TPdGroupSelect(const ProductGroupList &groups, QWidget *parent = nullptr);

    QTreeWidget *GroupTree = nullptr;
    // The chosen group; without a choice the first group in [parentId],[ID] order (0: none).
    int ChosenId() const;

    // OK; refused only when there is no group at all.
    void Button1Click();

protected:
    virtual void Inform(const QString &text);

private:
    int firstId_ = 0;
};

class TImgForm : public QDialog
{
    Q_OBJECT
public:
    explicit TImgForm(const QPixmap &picture, QWidget *parent = nullptr);

    QScrollArea *ScrollBox1 = nullptr;
    QLabel *Image1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

namespace ProductGroupMessage {
inline const QString NameRequired = QStringLiteral("请输入分组名称");
inline const QString ChooseGroup = QStringLiteral("请选择分组");
// The group was deleted (by another user) since the tree showed it.
inline const QString GoneNotEdited = QStringLiteral("该分组已经不存在，无法修改");
inline const QString GoneNotDeleted = QStringLiteral("该分组已经不存在，无法删除");
} // namespace ProductGroupMessage
