/*
 * Imports counted quantities from Excel into a stocktake, on ImportWizard with a KcpdImportTarget
 * as its target. The constructor adds a bold label to the mapping options that later names the
 * warehouse. FormActivate must run before exec: it gives the target the document, fills the label,
 * then starts the base wizard. importedNumber reads the target's number only after a completed
 * import.
 */
#include "stock/Kcpd_Import.h"

#include "stock/KcpdImport.h"

#include <QHBoxLayout>
#include <QLabel>

QPointer<TF_Kcpd_Import> F_Kcpd_Import;

namespace {

ImportWizardTexts kcpdImportTexts() {
    // The texts start from the positional-import defaults; only the window name, caption,
    // template, preview title and instructions are replaced.
    ImportWizardTexts t = positionalImportTexts();
    t.windowName = QStringLiteral("F_Kcpd_Import");
    t.caption = QStringLiteral("盘点数据导入");
    t.templateFile = QStringLiteral("库存盘点模板.xlsx");
    t.previewTitle = QStringLiteral("选择要导入的 数据");
    t.instructions = {
        QStringLiteral("操作说明："),
        QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和%link中的数据格式一致。"),
        QStringLiteral("否则，会导致导入操作失败。"),
        QStringLiteral("2、只能导入当前盘点仓库中存在的商品信息，在导入之前请准确选择盘点仓库。"),
        QStringLiteral("注：只能导入商品编号准确的信息")};
    return t;
}

} // namespace

TF_Kcpd_Import::TF_Kcpd_Import(QWidget* parent)
    : ImportWizard(std::make_unique<KcpdImportTarget>(), kcpdImportTexts(), parent),
      lblCk(new QLabel(RzPanel3)) {
    lblCk->setObjectName(QStringLiteral("lblCk"));
    QFont bold = lblCk->font();
    bold.setBold(true);
    lblCk->setFont(bold);
    mappingOptions->addWidget(lblCk);
    mappingOptions->addStretch();
}

KcpdImportTarget& TF_Kcpd_Import::counts() const {
    // The static_cast holds because the constructor always hands the wizard a KcpdImportTarget.
    return static_cast<KcpdImportTarget&>(target());
}

void TF_Kcpd_Import::FormActivate(const DocTarget& document, const QString& warehouseName) {
    // The document is set before the base activation so the target knows the stocktake before the
    // wizard starts.
    counts().setDocument(document);
    lblCk->setText(QStringLiteral("当前的盘点仓库是：") + warehouseName);
    ImportWizard::FormActivate();
}

QString TF_Kcpd_Import::importedNumber() const {
    // Any outcome other than Done, including a cancelled or failed import, answers ''.
    return lastOutcome() == ImportOutcome::Done ? counts().importedNumber() : QString();
}
