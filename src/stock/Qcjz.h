#pragma once

#include <QDialog>
#include <QPointer>

class ClassTreeView;
class DataGrid;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

// TF_Qcjz "库存商品期初建帐": the opening stock of goods per warehouse. The left lists the
// goods (all, or by class), red where the chosen warehouse has them already; the right lists
// the warehouse's stock rows, green where the goods has had business there. Adding opens
// TF_Qcjz_Add, the batch TF_Qcjz_Pl; modify and delete are refused after business.
class TF_Qcjz : public QDialog {
    Q_OBJECT
public:
    explicit TF_Qcjz(QWidget* parent = nullptr);

    // False when there is no warehouse (the window closes and the warehouse list opens).
    bool FormActivate();
    void comCkxxChange();
    void cxPageChange();
    void reloadGoods();
    void seleGoods();
    void tkeyChange();
    void btnSearchClick();
    void btnAddClick();
    void btnModiClick();
    void btnPlClick();
    void btnRClassClick();
    void btnRAllClick();
    void btnRDelClick();

    // The warehouse chosen.
    QString warehouse() const;
    DataGrid* currentGoodsGrid() const;

    QLineEdit* tkey;
    QPushButton* btnAdd;
    QPushButton* btnPl;
    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    DataGrid* cxGridGoods1View;
    ClassTreeView* DBTreeView;
    DataGrid* cxGridGoods2View;
    QComboBox* comCkxx;
    QLineEdit* tkey2;
    QPushButton* btnSearch;
    QPushButton* btnModi;
    QPushButton* btnExit;
    DataGrid* cxGridKcspView;
    QMenu* stockPopup;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    bool m_activating = false;
};

extern QPointer<TF_Qcjz> F_Qcjz;
