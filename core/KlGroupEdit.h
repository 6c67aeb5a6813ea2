#pragma once
// TKlGroupEdit "分组设置": the name of a group (work records, memos) and the group it lies
// under. The opener stores the group.

#include "core/GroupTreeWidget.h"

#include <QDialog>

class QLineEdit;
class QTreeWidget;

class TKlGroupEdit : public QDialog
{
    Q_OBJECT
public:
    // parents: the groups the picker offers (the opener leaves out a group's own subtree).
    TKlGroupEdit(const QList<GroupTreeNode> &parents, QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;
    QTreeWidget *dxDBLookupTreeView1 = nullptr;

    int ParentChoice() const;
    void ChooseParent(int id);

    // OK: a name and a parent are required.
    void Button1Click();

protected:
    virtual void Inform(const QString &text);
};

namespace KlGroupMessage {
inline const QString NameRequired = QStringLiteral("请输入分组名称");
inline const QString ParentRequired = QStringLiteral("请选择分组");
} // namespace KlGroupMessage
