/*
 * Builds the dialogs that edit a group, pick a group and show a picture, with the tree helpers
 * they share. The opener fills a dialog, runs it and reads the widgets after it was accepted;
 * nothing here touches the database. In the edit dialog the current tab decides whether the group
 * is top-level with its own captions or a sub-group with a parent. The OK handlers accept only
 * valid input and otherwise leave the dialog open.
 */
#include "records/ProductGroupDialogs.h"

#include "core/MessageBoxes.h"
#include "core/GroupTreeWidget.h"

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

void FillProductGroupTree(QTreeWidget &tree, const ProductGroupList &groups)
{
    // Only id, parent and title go to the shared tree code; captions and other row data stay in
    // the ProductGroupList.
    QList<GroupTreeNode> nodes;
    for (const ProductGroupRow &row : groups.Rows())
        nodes << GroupTreeNode{row.id, row.parentId, row.title};
    FillGroupTree(tree, nodes);
}

int ChosenProductGroup(const QTreeWidget &tree)
{
    return ChosenGroupId(tree);
}

bool ChooseProductGroup(QTreeWidget &tree, int id)
{
    return ChooseGroupId(tree, id);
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
    // Text captions fill the grid downwards, five to a label and edit pair of columns: text field
    // i = 7 gets row 2, label column 2, edit column 3. Date captions start again at row 0 in
    // columns 4 and 5. More than ten text fields would run into the date columns.
    for (int i = 0; i < ProductCustomCount; ++i) {
        const bool text = i < ProductCustomTextCount;
        const QString label = text ? QStringLiteral("字符字段%1名称：").arg(i + 1)
                                   : QStringLiteral("日期字段%1名称：").arg(i - ProductCustomTextCount + 1);
        auto *edit = new QLineEdit(presets.at(i), box);
        // The position in CustomEdits is the custom field's index; CustomNames and SetCustomNames
        // depend on this order.
        CustomEdits << edit;
        const int column = text ? (i / 5) * 2 : 4;
        const int row = text ? i % 5 : i - ProductCustomTextCount;
        grid->addWidget(new QLabel(label, box), row, column);
        grid->addWidget(edit, row, column + 1);
    }
    topLayout->addWidget(box);
    // The order of the two addTab calls matters: index 0 is the top-level page and index 1 the
    // sub-group page in IsTopLevelPage and in both Hide methods.
    PageControl1->addTab(topLevel, QStringLiteral("顶级分组"));

    auto *subGroup = new QWidget;
    auto *subLayout = new QFormLayout(subGroup);
    dxDBLookupTreeView1 = NewGroupTree(subGroup);
    FillProductGroupTree(*dxDBLookupTreeView1, parents);
    subLayout->addRow(QStringLiteral("所属分组："), dxDBLookupTreeView1);
    PageControl1->addTab(subGroup, QStringLiteral("子组"));
    layout->addWidget(PageControl1);
    layout->addWidget(NewOkCancelButtons(this, [this] { Button1Click(); }));
}

bool TPdGroupEdit::IsTopLevelPage() const
{
    // With the top-level page hidden the answer is false whatever the current index is, so an
    // edited sub-group is not taken for a top-level one.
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
    // Every edit is overwritten, the presets included; edits beyond the end of names become empty.
    for (qsizetype i = 0; i < CustomEdits.size(); ++i)
        CustomEdits.at(i)->setText(names.value(i));
}

void TPdGroupEdit::Button1Click()
{
    // Trimming serves the check only. Edit1 keeps the text as typed, and the opener reads it with
    // any outer spaces.
    if (Edit1->text().trimmed().isEmpty()) {
        Inform(ProductGroupMessage::NameRequired);
        Edit1->setFocus();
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
    // Taken once when the dialog is built; ChosenId falls back to it, and 0 means the list was
    // empty.
    firstId_ = groups.Rows().isEmpty() ? 0 : groups.Rows().first().id;
    layout->addRow(QStringLiteral("所属分组："), GroupTree);
    layout->addRow(NewOkCancelButtons(this, [this] { Button1Click(); }));
}

int TPdGroupSelect::ChosenId() const
{
    const int chosen = ChosenProductGroup(*GroupTree);
    return chosen ? chosen : firstId_;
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
    // A scroll area does not resize its widget by default, so the label keeps the picture's size
    // and scroll bars appear when the picture is larger than the window.
    Image1->resize(picture.size());
    ScrollBox1->setWidget(Image1);
    layout->addWidget(ScrollBox1);
    // Both objects are watched because a double-click can land on the picture or, when the picture
    // is small, on the empty area around it.
    Image1->installEventFilter(this);
    ScrollBox1->viewport()->installEventFilter(this);
    setWindowState(Qt::WindowMaximized);
}

bool TImgForm::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click closes the window and goes no further; all other events pass on to the normal
    // handling.
    if (event->type() == QEvent::MouseButtonDblClick) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
