#pragma once
// TProduceFrm "商品管理": the product catalogue. The list of the chosen group's products (on the
// list-window base: search, refresh, the administrator's user choice, export) with the current
// product's details on six tabs: custom fields, product data, notes, picture, sales and files.
// Its sources: ProduceFrm.cpp (the list), ProduceFrmEditor.cpp (the details and their editing),
// ProduceFrmCommands.cpp (the list's commands: group move, CSV export, template and import).

#include "core/ListWindow.h"
#include "records/ProductFields.h"

#include <QHash>
#include <QPointer>

class GridColumnsModel;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QSqlQueryModel;
class QTabWidget;
class QTableView;
class TAttachedFilesView;
class TCommon;
class ProductGroupList;

class TProduceFrm : public TListWindowBase
{
    Q_OBJECT
public:
    TProduceFrm(TCommon &common, QWidget *parent = nullptr);
    ~TProduceFrm() override;

    // What the product group tree sets when a group is chosen: the filter and caption, the group
    // of new and imported products and the custom captions; then the list loads.
    void ApplyGroup(int groupId, const QString &subtreeIds, const QString &title, const QStringList &customCaptions);
    // The groups "转移分组" offers; set by whoever hosts the tree.
    std::function<const ProductGroupList *()> Groups;

    int CurrentGroupId = 0;
    // The group new and imported products go into: the chosen one, else the installed group, so
    // that no product is stored without a group. Throws SqlError (the groups are read).
    int GroupOfNewProducts() const;
    bool IsEditing() const { return editing_; }

signals:
    // A product is being added or edited (true) or the window is browsing again (false).
    void EditingChanged(bool editing);

public:
    // The current product's ID; 0 for none or a product being added.
    qint64 CurrentProductId() const;

    // Commands, named as the window's handlers.
    void Button1Click();          // 增加
    void dxBarButton7Click();     // 修改
    void dxBarButton6Click();     // 保存
    void dxBarButton5Click();     // 取消
    void N5Click();               // 转移分组
    void A1Click();               // 全选
    void N4Click();               // 生成导入模板
    void CSV1Click();             // 从CSV文件导入
    void OpenLinkClick();         // 打开链接
    void SetPictureClick();       // 设置图片
    void ExportPictureClick();    // 导出图片
    void ClearPictureClick();     // 消除图片
    // The import run on a file; the result shown at its end.
    QString ImportCsv(const QString &path, int groupId);
    // The shown columns of every listed row; the error text, empty on success.
    QString ExportCsv(const QString &path);
    void WriteTemplate(const QString &path);
    // The picture of the current product from these bytes (stored at once).
    void StorePicture(const QByteArray &bytes);

    // Editors by field name (ProductListFields).
    QHash<QString, QWidget *> Editors;
    QHash<QString, QLabel *> CustomLabels;
    QLabel *Label3 = nullptr; // the group caption
    QTabWidget *PageControl1 = nullptr;
    QLabel *PictureLabel = nullptr;
    QTableView *SalesGrid = nullptr;
    QLabel *SalesCountLabel = nullptr;
    TAttachedFilesView *FilesView = nullptr;
    QAction *AddAction = nullptr;
    QAction *EditAction = nullptr;
    QAction *SaveAction = nullptr;
    QAction *CancelAction = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *ColumnMenu = nullptr;
    GridColumnsModel *Columns = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The dialogs; tests answer them.
    virtual int ChooseGroup();
    virtual bool AskYesNo(const QString &question);
    // A file that cannot be read ("文件错误").
    virtual void InformFileError(const QString &text);
    virtual QString ChooseOpenFile(const QString &title, const QString &filter);
    virtual QString ChooseSaveFile(const QString &title, const QString &filter, const QString &name);

private:
    void BuildDetails();
    QWidget *BuildCustomPage();
    QWidget *BuildProductPage();
    QWidget *BuildPicturePage();
    QWidget *BuildSalesPage();
    void BuildCommands();
    void SetEditMode(bool editing);
    void CurrentChanged();
    void ShowProduct(const QVariantMap &values);
    QVariantMap EditedValues(QString &refusal) const;
    void ShowPicture();
    void LoadSales();
    void LoadFiles();
    void TabChanged(int index);
    void SelectProduct(qint64 id);
    QList<ProductField> Fields() const;
    void SetCaptions(const QStringList &customCaptions);
    void RestoreLayout();
    void SaveLayout();
    void RebuildColumnMenu();
    void NumberEdited(const QString &field);

    TCommon &common_;
    QStringList customCaptions_;
    bool editing_ = false;
    qint64 editingId_ = 0; // the product being edited; 0 while adding
    QByteArray picture_;
    QSqlQueryModel *sales_ = nullptr;
    GridColumnsModel *salesColumns_ = nullptr;
};

// What deleting products deletes, in one transaction: their files, then the products.
QList<ListTable> ProductDeleteTables();

// The one window, null while it is closed.
extern QPointer<TProduceFrm> ProduceFrm;
