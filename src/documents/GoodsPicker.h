#pragma once

#include "documents/DocKind.h"
#include "documents/PickerScratch.h"

#include <QDialog>

class ClassTreeView;
class DataGrid;
class QGridLayout;
class LineDialog;
class QAction;
class QCheckBox;
class QMenu;
class NumberEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The goods picker of the document windows ("增加商品(...)"): goods found in a list of all
// goods or by class, optionally only the party's, collected with price, quantity and note in
// the operator's scratch rows, and copied into the document's lines by "确定(F5)". Created
// once by its window and shown modally for each use; its result is the document's number
// afterwards (a fresh one when only other operators' lines held the unsaved one).
class GoodsPicker : public QDialog {
    Q_OBJECT
public:
    GoodsPicker(const DocKind& kind, QWidget* parent);

    // Call before exec(): the document the goods go to.
    void FormActivate(const DocTarget& target);
    const DocTarget& target() const { return m_target; }
    // The document's number after a confirmation; '' when nothing was copied.
    QString copiedTo() const { return m_copiedTo; }
    // The picker of a window of several kinds (losses and overflows) serves the kind of the
    // document it is opened for: its tables, texts and caption.
    void setKind(const DocKind& kind);

    void cxPageChange();
    void hcjSx();
    // "加入所选商品": one goods through the line dialog, several directly.
    void btnSeleClick();
    void AutoSelect();
    void btnModiClick();
    void btnDelClick();
    void btnRDelAllClick();
    void btnAddClick();
    void btnOKClick();
    void reopenSelection();

    // The goods list of the page shown.
    DataGrid* currentGoodsGrid() const;

    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    DataGrid* cxGridView;
    ClassTreeView* DBTreeView;
    DataGrid* cxGridGoods2View;
    QLineEdit* tkey;
    QLabel* Label5;
    QCheckBox* chkGhs;
    NumberEdit* tsl;
    QPushButton* btnSele;
    QPushButton* btnAdd;
    DataGrid* cxGrid1View;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QMenu* goodsPopup; // the goods lists' menu
    QAction* btnRSele; // its "加入选中商品(&Z)"

protected:
    // The statement of a goods list: page 0 all goods, page 1 the class's; onlyParty limits
    // it to the goods on the party's audited documents.
    virtual QString goodsListSql(int page, bool onlyParty, const QString& classSn,
                                 QVariantList& binds) const;
    // The caption of the goods list's footer on the page "商品清单".
    void setFirstListFooter(const QString& caption);
    // The price column of both goods lists and the captions of their footers.
    void setGoodsListColumns(const QString& priceField, const QString& priceCaption,
                             const QString& firstFooter, const QString& secondFooter);
    // Pickers whose goods always come at quantity 1 and that make no new goods hide the
    // default quantity and "添加新商品".
    void hideQuantityAndNewGoods();
    // The column a goods list is ordered by when the operator sorts by a field.
    virtual QString sortColumn(const QString& field) const;
    // The line dialog the picker adds and modifies through (created by the window).
    virtual LineDialog* lineDialog() = 0;

    void keyPressEvent(QKeyEvent* event) override;
    // The picker sees Del before its edit fields do: it deletes the focused collected row
    // even while the operator types in the search field.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

    DocKind m_ownKind; // the kind served, a copy so that it can change
    const DocKind& m_kind;
    // The search box's grid (step lines, search field, party check box, default quantity),
    // where a kind's picker adds its own controls.
    QGridLayout* m_searchGrid = nullptr;

    // The key a row of a goods list hands the line dialog and the kind's proposed line: its
    // goods number (a picker whose rows are not goods names its own key).
    virtual QString selectedGoods(DataGrid& grid, int sourceRow) const;

    // Closes the picker as confirmed when the kind wrote the document's lines itself (a whole
    // document taken over): the collected rows are dropped, number is the document's.
    void acceptWrittenLines(const QString& number);

private:
    void runLineDialog(int mode, const QString& goods, qint64 rowId);
    bool confirmClose();
    // The collected rows into the document (copiedTo '' when a pending one is gone).
    void copyToDocument();

    DocTarget m_target;
    QString m_priceField;
    QString m_priceCaption;
    QString m_copiedTo;
    QString m_sortClause;
    bool m_enterMovedFocus = false;
};
