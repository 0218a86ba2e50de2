#pragma once

#include "masterdata/bom/BillOfMaterials.h"
#include "masterdata/imports/ImportWizardLogic.h"

// The bill-of-materials import (配料信息导入): the first sheet column is a component's goods
// number, the second its quantity. Every row is checked and staged in the operator's rows of
// jxc_tempspxf; the rows that pass become lines of the owner's bill.
class BomImportTarget : public ImportTarget {
public:
    explicit BomImportTarget(BomOwner owner = {}) : m_owner(std::move(owner)) {}

    void setOwner(const BomOwner& owner) { m_owner = owner; }
    const BomOwner& owner() const { return m_owner; }

    QList<ImportField> fields() const override;
    bool mapsByPosition() const override { return true; }
    // The first sheet is read and checked as soon as it is opened.
    bool columnsChosen() const override { return false; }
    bool rowsSelectable() const override { return false; }
    QStringList previewCaptions() const override;
    QString messageCaption() const override { return QStringLiteral("提示信息"); }

    // Checks in this order, a later failing check replacing an earlier one: "该配料已存在",
    // "商品不存在", "该配料信息不能加入！" (the owner itself, or a component whose bill leads
    // back to the owner), "数量不能为空", "数量不是数字", "数量不能为零或负数".
    void beginStaging() override;
    std::optional<StagedRow> stageRow(const ImportRow& row) override;

    bool importable(const StagedRow& row) const override { return row.state == RowState::Ready; }
    void importRow(const ImportRow& row, StagedRow& staged) override;
    void endImport() override;

private:
    BomOwner m_owner;
};
