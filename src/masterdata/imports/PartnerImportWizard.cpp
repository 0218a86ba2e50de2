/*
 * Shared supplier and customer import wizard. The party kind chooses the import target, the window
 * name, the captions, the preview texts and the template file. After the base class has handled an
 * import, a finished import requeries the matching list query if that query is open.
 */
#include "masterdata/imports/PartnerImportWizard.h"

#include "dataaccess/DataModule.h"
#include "masterdata/imports/Ghsgl_ImportLogic.h"

namespace {

// Only Supplier takes the supplier texts; every other kind gets the customer texts.
ImportWizardTexts partnerTexts(PartyKind kind) {
    const bool supplier = kind == PartyKind::Supplier;
    ImportWizardTexts t;
    t.windowName = supplier ? QStringLiteral("F_Ghsgl_Import") : QStringLiteral("F_Khgl_Import");
    t.caption = supplier ? QStringLiteral("导入供货商信息") : QStringLiteral("导入客户数据");
    t.mappingTitle = QStringLiteral("请选择要导入的字段");
    t.instructions = {QStringLiteral("Excel表格的第一行为标题信息,即导入数据的项目名称"),
                      QStringLiteral("%link")};
    t.previewTitle =
        supplier ? QStringLiteral("选择要导入的 供货商") : QStringLiteral("选择要导入的客户");
    t.previewCountTitle = supplier ? QStringLiteral("选择要导入的 供货商资料（共%1条记录）")
                                   : QStringLiteral("选择要导入的 客户资料（共%1条记录）");
    t.previewHint = supplier ? QStringLiteral("说明：不能导入重复的供货商名称")
                             : QStringLiteral("说明：不能导入重复的客户名称");
    t.templateFile = supplier ? QStringLiteral("供货商模板.xlsx") : QStringLiteral("客户模板.xlsx");
    t.importNeedsAllTicked = true;
    return t;
}

} // namespace

PartnerImportWizard::PartnerImportWizard(PartyKind kind, QWidget* parent)
    : ImportWizard(std::make_unique<PartnerImportTarget>(kind), partnerTexts(kind), parent),
      m_kind(kind) {}

void PartnerImportWizard::afterImport(ImportOutcome outcome) {
    ImportWizard::afterImport(outcome);
    DmQuery& q = F_DataModule->query(m_kind == PartyKind::Supplier ? QStringLiteral("Q_Ghsxx")
                                                                   : QStringLiteral("Q_Khxx"));
    // Only a completed import refreshes the list, and only when its query is already open, so the
    // import never opens a closed list.
    if (outcome == ImportOutcome::Done && q.isOpen())
        q.requery();
}
