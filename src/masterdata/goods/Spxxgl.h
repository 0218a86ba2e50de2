#pragma once

#include <QDialog>
#include <QPointer>

class ClassTreeView;
class DataGrid;
class DmQuery;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TF_Spxxgl_Add;
class TF_Spxxgl_Class;
class TF_Spxxgl_Dele;
class TF_Spxxgl_JmModi;
class TF_Spxxgl_Modi;
class TF_Spxxgl_Move;
class TF_Spxxgl_Pfj;
class TF_Spxxgl_Pic2;
struct GoodsClass;

// TF_Spxxgl "商品信息管理": the goods catalogue. On the left the class tree (商品类别), on
// the right the goods list (商品列表, the shared query Q_Goods) with its buttons, search box
// and popup menus. Each showing returns the tree to the root and the list to its opening query;
// closing closes the list.
class TF_Spxxgl : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl(QWidget* parent = nullptr);

    // Handlers.
    void FormActivate();
    void btnAdd2Click();
    void btnModi2Click();
    void btnDele2Click();
    void btnExport2Click();
    void btnPrinClick();
    void copyClick();
    void pasteClick();
    void classChangeClick();
    void batchDeleteClick();
    void shortCodeClick();
    void levelPriceClick();
    void disableClick(bool checked);
    void batchDisableClick();
    void showClassGoodsClick();
    void printSelectedLabelClick();
    void printAllLabelsClick();
    void viewPictureClick();
    void layoutClick();
    void classAddClick();
    void classDeleteClick();
    void classMoveClick();
    void chkDispClick();
    void hcjSx(); // the goods search
    void btnSearchClick();
    void classClick(const GoodsClass& c);
    void tnameKeyPress(const QString& typed);

    // The list's current requery (after a sort or a dialog).
    void reopenGoods();
    // Filters the list to a class with its subclasses (all goods for the root).
    void filterGoods(const QString& classSn);
    QString typeAheadKey() const { return m_typeAhead; }

    ClassTreeView* DBTreeView;
    QLineEdit* tname;
    QPushButton* btnSearch;
    QLabel* Label1;
    QLineEdit* tkey;
    QPushButton* btnSearch2;
    QCheckBox* chkDisp;
    QPushButton* btnAdd2;
    QPushButton* btnModi2;
    QPushButton* btnDele2;
    QPushButton* btnExport2;
    QPushButton* btnImport2;
    QPushButton* btn_Prin;
    QPushButton* btn_Txm;
    QPushButton* btnExit2;
    DataGrid* cxGridView;
    QMenu* barPopupMenu2;
    QMenu* barPopupMenu;
    QAction* actPaste;
    QAction* actDisable;
    QAction* actLayout;
    QAction* actClassDelete;
    QAction* actClassRename;
    QAction* actClassMove;

    // The dialogs, created on first use and kept.
    QPointer<TF_Spxxgl_Add> F_Spxxgl_Add;
    QPointer<TF_Spxxgl_Modi> F_Spxxgl_Modi;
    QPointer<TF_Spxxgl_Class> F_Spxxgl_Class;
    QPointer<TF_Spxxgl_Dele> F_Spxxgl_Dele;
    QPointer<TF_Spxxgl_Pfj> F_Spxxgl_Pfj;
    QPointer<TF_Spxxgl_JmModi> F_Spxxgl_JmModi;
    QPointer<TF_Spxxgl_Move> F_Spxxgl_Move;
    QPointer<TF_Spxxgl_Pic2> F_Spxxgl_Pic2;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    DmQuery& goods() const;
    bool hasRows();
    void openGoods(const QString& sql, const QVariantList& binds = {});
    void applyStockColumnRule();
    void applyColumnRules();
    void refreshFooter();
    void showGoodsMenu(const QPoint& globalPos);
    void showClassMenu(const QPoint& globalPos);
    void openAdd(qint64 pasteId);

    qint64 m_copiedId = 0;
    QString m_typeAhead;
    QString m_classSn;
};
