#pragma once
// The picker's group drop-down: a borderless tree under the picker's group box that hands the
// chosen group and its sub-groups back to the picker when it closes.

#include "contacts/ContactGroups.h"

#include <QWidget>

class QTreeWidget;
class TAddrBookForm;

class TGroupTreeView : public QWidget
{
    Q_OBJECT

public:
    explicit TGroupTreeView(QWidget *owner);

    // The picker that opened the drop-down.
    TAddrBookForm *ListWindow = nullptr;
    QTreeWidget *dxDBTreeView1 = nullptr;

    void FormCreate();
    // Writes the picker's group ids, then its group box (whose change reloads the picker).
    void FormClose();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ContactGroupList groups_;
    bool closing_ = false;
};
