/*
 * Builds the bill-of-materials import window. The wizard gets a BomImportTarget and the texts of
 * the imports read by position. setOwner passes the owner on to that target. After a finished
 * import, Q_Plxx is requeried when it is open, so the bill lines on screen include the new rows.
 */
#include "masterdata/imports/Spxxgl_PlImport.h"

#include "dataaccess/DataModule.h"
#include "masterdata/imports/Spxxgl_PlImportLogic.h"

QPointer<TF_Spxxgl_PlImport> F_Spxxgl_PlImport;

namespace {

ImportWizardTexts bomTexts() {
    ImportWizardTexts t = positionalImportTexts();
    t.windowName = QStringLiteral("F_Spxxgl_PlImport");
    t.caption = QStringLiteral("配料信息导入");
    t.instructions = positionalImportInstructions();
    t.templateFile = QStringLiteral("配料模板.xlsx");
    return t;
}

} // namespace

QStringList positionalImportInstructions() {
    return {
        QStringLiteral("操作说明："),
        QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和%link中的数据格式一致。"),
        QStringLiteral("否则，会导致导入操作失败。"),
        QStringLiteral("2、点击“打开文件”按钮，浏览打开整理好的Excel数据文件，点击“下一步”按钮，"
                       "进入下个操作步骤的面板。"),
        QStringLiteral("3、在该面板上，每行数据第一列的符号，将标示出哪些数据记录可以导入，"
                       "哪些是有问题的。"),
        QStringLiteral("此时，用户可以点击“上一步”按钮，返回本面板重新编辑数据文件，"
                       "或者点击“导入”按钮导入正确的数据记录。"),
        QStringLiteral("4、导入操作完成。点击“完成”按钮，结束当前导入操作。")};
}

TF_Spxxgl_PlImport::TF_Spxxgl_PlImport(QWidget* parent)
    : ImportWizard(std::make_unique<BomImportTarget>(), bomTexts(), parent) {}

void TF_Spxxgl_PlImport::setOwner(const BomOwner& owner) {
    bom().setOwner(owner);
}

BomImportTarget& TF_Spxxgl_PlImport::bom() const {
    // The static_cast relies on the constructor having handed the wizard a BomImportTarget.
    return static_cast<BomImportTarget&>(target());
}

// Only a Done outcome refreshes Q_Plxx; the base class handling still runs for every outcome.
void TF_Spxxgl_PlImport::afterImport(ImportOutcome outcome) {
    if (outcome == ImportOutcome::Done) {
        DmQuery& q = F_DataModule->query(QStringLiteral("Q_Plxx"));
        if (q.isOpen())
            q.requery();
    }
    ImportWizard::afterImport(outcome);
}
