#pragma once

#include <QDialog>
#include <QPointer>

class DataGrid;
class DmQuery;
class QComboBox;
class QLineEdit;
class QPushButton;

// 库存核对: every goods item and warehouse whose current stock differs from the balance of its
// latest stock-ledger row (Q_GhsDjFk); leads to the ledger recompute (TF_Kccx_Js) and the
// stock sync (TF_Kccx_Tb). Opened from the stock window by the administrators' role only.
class TF_kccx_Hd : public QDialog {
    Q_OBJECT
public:
    explicit TF_kccx_Hd(QWidget* parent = nullptr);

    void FormActivate();
    void btnSearchClick(); // the check, with the key and warehouse shown
    void btnJsClick();     // 重新计算
    void btnTbClick();     // 库存同步
    void btnExcelClick();
    // The warehouse and key of the list last queried (what the sync works on).
    QString warehouseKey() const;
    QString keyText() const { return m_key; }
    DmQuery& list() const;

    QLineEdit* tKey;
    QComboBox* comCk;
    QPushButton* btnSearch;
    QPushButton* btnJs;
    QPushButton* btnTb;
    QPushButton* btnExcel;
    QPushButton* btnClose;
    DataGrid* cxGrid1;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QString m_key;
    QString m_warehouse;
    bool m_activating = false;
};

extern QPointer<TF_kccx_Hd> F_kccx_Hd;
