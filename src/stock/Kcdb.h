#pragma once

#include "documents/DocumentWindow.h"
#include "stock/KcdbLogic.h"

#include <QPointer>

class QAction;

// TF_Kcdb "库存调拨": transfers between warehouses on the document frame. The entry tab
// names the outbound warehouse (comCk) and the inbound one (comCk2, the document's party);
// every line is priced by the transfer price rule. The pending tab audits with a question
// and canAudit; the query tab filters its views by the advanced query TF_Kcdb_Cx and
// un-audits through the one un-audit of transfers. "更改日期" re-dates a pending transfer
// through TF_ModiDate. The line import TF_Kcdb_Import sits
// behind the hidden "导入、导出" button.
class TF_Kcdb : public DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Kcdb(QWidget* parent = nullptr);

    // "打印单据" and "预览单据": refused while both warehouses are the same.
    void printClick(bool preview);
    // "从Excel导入库存调拨单(&E)" and "导出库存调拨单到Excel(&X)".
    void importClick();
    void exportClick();
    // "高级查询": the filters of the dialog, then the query.
    void btn_CxClick();
    const TransferFilters& filters() const { return m_filters; }

    QComboBox* comCk2;
    QPushButton* btn_Cx;
    QAction* btnEImport;
    QAction* btnEExport;
    QAction* btnRPrin_Y;
    QAction* btnRPrin_Z;

protected:
    void afterActivate() override;
    SaveInput saveInput() const override;
    QHash<QString, QString> unsavedPrintVariables() const override;
    QString pendingSql(QVariantList& binds) const override;
    QString querySql(DocView view, QVariantList& binds) const override;
    QString queryDocLinesSql() const override;
    QString querySummaryLinesSql(const QString& goods, QVariantList& binds) const override;
    QString showPicker(const DocTarget& target) override;
    LineDialog* lineDialog() override;
    void showImport() override;
    void showAuditDialog(const PendingDoc& doc) override;
    void showHeaderEdit(const PendingDoc& doc) override;

private:
    void takeInbound();
    void applyPriceRule();

    TransferFilters m_filters;
};

extern QPointer<TF_Kcdb> F_Kcdb;
