#include "records/ProductGroupDialogs.h"

#include "core/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int GroupIdRole = Qt::UserRole;

QTreeWidget *NewGroupTree(QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setMinimumHeight(200);
    return tree;
}

QDialogButtonBox *OkCancelButtons(QDialog *dialog, const std::function<void()> &ok)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *okButton = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    okButton->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, ok);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

void FillProductGroupTree(QTreeWidget &tree, const ProductGroupList &groups)
{
    tree.clear();
    QHash<int, QTreeWidgetItem *> items;
    // Parents come before their children in ParentId order only by chance: place in rounds.
    QList<ProductGroupRow> pending = groups.Rows();
    while (!pending.isEmpty()) {
        QList<ProductGroupRow> rest;
        for (const ProductGroupRow &row : pending) {
            QTreeWidgetItem *parent = items.value(row.parentId);
            const bool parentListed = groups.Find(row.parentId) && row.parentId != row.id;
            if (parentListed && !parent) {
                rest << row;
                continue;
            }
            auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
            item->setText(0, row.title);
            item->setData(0, GroupIdRole, row.id);
            items.insert(row.id, item);
        }
        if (rest.size() == pending.size()) {
            // A cycle: its groups go to the top level rather than nowhere.
            for (const ProductGroupRow &row : rest) {
                auto *item = new QTreeWidgetItem(&tree);
                item->setText(0, row.title);
                item->setData(0, GroupIdRole, row.id);
                items.insert(row.id, item);
            }
            break;
        }
        pending = rest;
    }
    tree.expandAll();
}

int ChosenProductGroup(const QTreeWidget &tree)
{
    const QTreeWidgetItem *item = tree.currentItem();
    return item && item->isSelected() ? item->data(0, GroupIdRole).toInt() : 0;
}

bool ChooseProductGroup(QTreeWidget &tree, int id)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if ((*it)->data(0, GroupIdRole).toInt() == id) {
            tree.setCurrentItem(*it);
            (*it)->setSelected(true);
            return true;
        }
    }
    return false;
}

TPdGroupEdit::TPdGroupEdit(const ProductGroupList &parents, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("商品分组设置"));
    auto *layout = new QVBoxLayout(this);
    auto *nameRow = new QFormLayout;
    Edit1 = new QLineEdit(this);
    nameRow->addRow(QStringLiteral("分组名称："), Edit1);
    layout->addLayout(nameRow);

    PageControl1 = new QTabWidget(this);
    auto *topLevel = new QWidget;
    auto *topLayout = new QVBoxLayout(topLevel);
    auto *box = new QGroupBox(QStringLiteral("自定义字段重命名"), topLevel);
    auto *grid = new QGridLayout(box);
    const QStringList presets = ProductCustomPresets();
    for (int i = 0; i < ProductCustomCount; ++i) {
        const bool text = i < ProductCustomTextCount;
        const QString label = text ? QStringLiteral("字符字段%1名称：").arg(i + 1)
                                   : QStringLiteral("日期字段%1名称：").arg(i - ProductCustomTextCount + 1);
        auto *edit = new QLineEdit(presets.at(i), box);
        CustomEdits << edit;
        const int column = text ? (i / 5) * 2 : 4;
        const int row = text ? i % 5 : i - ProductCustomTextCount;
        grid->addWidget(new QLabel(label, box), row, column);
        grid->addWidget(edit, row, column + 1);
    }
    topLayout->addWidget(box);
    PageControl1->addTab(topLevel, QStringLiteral("顶级分组"));

    auto *subGroup = new QWidget;
    auto *subLayout = new QFormLayout(subGroup);
    dxDBLookupTreeView1 = NewGroupTree(subGroup);
    FillProductGroupTree(*dxDBLookupTreeView1, parents);
    subLayout->addRow(QStringLiteral("所属分组："), dxDBLookupTreeView1);
    PageControl1->addTab(subGroup, QStringLiteral("子组"));
    layout->addWidget(PageControl1);
    layout->addWidget(OkCancelButtons(this, [this] { Button1Click(); }));
}

bool TPdGroupEdit::IsTopLevelPage() const
{
    return PageControl1->isTabVisible(0) && PageControl1->currentIndex() == 0;
}

void TPdGroupEdit::HideTopLevelPage()
{
    PageControl1->setTabVisible(0, false);
    PageControl1->setCurrentIndex(1);
}

void TPdGroupEdit::HideSubGroupPage()
{
    PageControl1->setTabVisible(1, false);
    PageControl1->setCurrentIndex(0);
}

QStringList TPdGroupEdit::CustomNames() const
{
    QStringList names;
    for (const QLineEdit *edit : CustomEdits)
        names << edit->text();
    return names;
}

void TPdGroupEdit::SetCustomNames(const QStringList &names)
{
    for (qsizetype i = 0; i < CustomEdits.size(); ++i)
        CustomEdits.at(i)->setText(names.value(i));
}

void TPdGroupEdit::Button1Click()
{
    if (Edit1->text().trimmed().isEmpty()) {
        Inform(ProductGroupMessage::NameRequired);
        Edit1->setFocus();
        return;
    }
    // A sub-group under no listed parent would vanish from the tree.
    if (!IsTopLevelPage() && ParentChoice() == 0) {
        Inform(ProductGroupMessage::ChooseGroup);
        dxDBLookupTreeView1->setFocus();
        return;
    }
    accept();
}

void TPdGroupEdit::Inform(const QString &text)
{
    ShowMessage(this, text);
}

TPdGroupSelect::TPdGroupSelect(const ProductGroupList &groups, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("分组选择"));
    auto *layout = new QFormLayout(this);
    GroupTree = NewGroupTree(this);
    FillProductGroupTree(*GroupTree, groups);
    layout->addRow(QStringLiteral("所属分组："), GroupTree);
    layout->addRow(OkCancelButtons(this, [this] { Button1Click(); }));
}

void TPdGroupSelect::Button1Click()
{
    if (ChosenId() == 0) {
        Inform(ProductGroupMessage::ChooseGroup);
        return;
    }
    accept();
}

void TPdGroupSelect::Inform(const QString &text)
{
    ShowMessage(this, text);
}

TImgForm::TImgForm(const QPixmap &picture, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("图片"));
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setAlignment(Qt::AlignCenter);
    Image1 = new QLabel;
    Image1->setPixmap(picture);
    Image1->resize(picture.size());
    ScrollBox1->setWidget(Image1);
    layout->addWidget(ScrollBox1);
    Image1->installEventFilter(this);
    ScrollBox1->viewport()->installEventFilter(this);
    setWindowState(Qt::WindowMaximized);
}

bool TImgForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
