#pragma once

#include "masterdata/bom/BillOfMaterials.h"

#include <QGroupBox>
#include <QPointer>

class DataGrid;
class DmQuery;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TF_Spxxgl_Sele;

// The bill-of-materials group "配料信息" of the goods dialogs (RzGroupBox_Pl): the lines of
// one owner (staged lines of goods not saved yet, or a goods item's own lines, written at
// once), with the goods list panel (RzPanel_Goods) that picks a component or a finished
// item whose bill is copied.
class BomEditor : public QGroupBox {
    Q_OBJECT
public:
    // withColour: the goods list also shows the colour (quick dialog).
    explicit BomEditor(bool withColour, QWidget* parent = nullptr);

    void setOwner(const BomOwner& owner);
    const BomOwner& owner() const { return m_owner; }
    // Reopens the lines.
    void refresh();
    int lineCount();
    // Empties the search box and closes the goods list.
    void reset();

    bool isPanelOpen() const;
    // F5 and Esc while the goods list is open.
    void btnOK2Click();
    void btnGExitClick();

    void btnGoodsSeleClick();
    void btnInOutClick();
    void btnModiClick();
    void btnDeleClick();
    void btnImportClick();
    void tspbhKeyUp();

    QLineEdit* tspbh;
    QPushButton* btnGoodsSele;
    QPushButton* btnAddOld;
    QPushButton* btnModi;
    QPushButton* btnDele;
    QPushButton* btnInOut;
    QPushButton* btnImport;
    DataGrid* cxGrid1View;
    QWidget* RzPanel_Goods;
    DataGrid* cxGridGoods;
    QPushButton* btnOK2;
    QPushButton* btnGExit;

signals:
    void linesChanged();
    // The goods list opened (true) or closed (false).
    void goodsListToggled(bool open);

private:
    void openGoodsList(int mode);
    void closeGoodsList();
    TF_Spxxgl_Sele& lineDialog();

    BomOwner m_owner;
    int m_goodsListMode = 0;
    DmQuery* m_lines;
    DmQuery* m_goods;
    QStackedWidget* m_stack;
    QPointer<TF_Spxxgl_Sele> m_lineDialog;
};
