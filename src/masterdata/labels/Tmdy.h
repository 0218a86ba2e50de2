#pragma once

#include <QDialog>
#include <QPointer>

class DataGrid;
class DmQuery;
class QLineEdit;
class QPushButton;
class QSpinBox;
class Report;

// 条码打印: the list of goods with the number of barcode labels wanted for each, printed
// through the label template report/txm.xml, which 条码设置 opens in the report designer.
class TF_Tmdy : public QDialog {
    Q_OBJECT
public:
    explicit TF_Tmdy(QWidget* parent = nullptr);

    void FormActivate();
    void tgsnKeyUp();
    void btnSeleClick();
    void cxGridGoodsViewCellDblClick(int row);
    void btnAddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_PrinClick();
    void btn_SetClick();
    void hideGoodsPanel();

    // The labels of one print run: the list expanded into jxc_txm and Q_GoodsPrin opened on
    // them, bound to the template; false (nothing prepared) when the template cannot be read.
    bool prepareLabels(Report& report);

    QLineEdit* tgsn;
    QPushButton* btnSele;
    QSpinBox* tsl;
    QPushButton* btnAdd;
    DataGrid* cxGrid1;
    QWidget* RzPanel_Goods;
    DataGrid* cxGridGoods;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QPushButton* btn_Prin;
    QPushButton* btn_Set;
    QPushButton* btn_Exit;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    static DmQuery& labels();
    static DmQuery& goods();
    void reopenLabels();
};

extern QPointer<TF_Tmdy> F_Tmdy;
