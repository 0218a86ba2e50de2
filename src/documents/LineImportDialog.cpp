/*
 * Connects a LineImportTarget to the generic import wizard. FormActivate gives the target its
 * document before the wizard's own activation runs. importedNumber reports the target's number
 * only when the last run ended as Done.
 */
#include "documents/LineImportDialog.h"

LineImportDialog::LineImportDialog(std::unique_ptr<LineImportTarget> target,
                                   ImportWizardTexts texts, QWidget* parent)
    : ImportWizard(std::move(target), std::move(texts), parent) {}

void LineImportDialog::FormActivate(const DocTarget& document) {
    lines().setDocument(document);
    ImportWizard::FormActivate();
}

LineImportTarget& LineImportDialog::lines() const {
    // The constructor accepts only a LineImportTarget and passes it to the wizard, and this cast
    // relies on target() returning that object.
    return static_cast<LineImportTarget&>(target());
}

QString LineImportDialog::importedNumber() const {
    // Any other outcome reads as empty, even when the target still holds a number.
    return lastOutcome() == ImportOutcome::Done ? lines().importedNumber() : QString();
}

ImportWizardTexts lineImportTexts(const QString& windowName, const QString& caption,
                                  const QString& templateFile) {
    // Starts from the positional import's texts and replaces the window name, caption, template
    // file and instructions. The %link placeholder in the first instruction stays in the text.
    ImportWizardTexts t = positionalImportTexts();
    t.windowName = windowName;
    t.caption = caption;
    t.templateFile = templateFile;
    t.instructions = {
        QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和%link中的数据格式一致。"),
        QStringLiteral("否则，会导致导入操作失败。"),
        QStringLiteral("2、点击“打开文件”按钮，浏览打开整理好的Excel数据文件，点击“下一步”按钮，"
                       "进入下个"),
        QStringLiteral("操作步骤的面板。"),
        QStringLiteral("3、在该面板上，每行数据第一列的符号，将标示出哪些数据记录可以导入，"
                       "哪些是有问题的。"),
        QStringLiteral("此时，用户可以点击“上一步”按钮，返回本面板重新编辑数据文件，"
                       "或者点击“导入”按钮"),
        QStringLiteral("导入正确的数据记录。"),
        QStringLiteral("4、导入操作完成。点击“完成”按钮，结束当前导入操作。")};
    return t;
}
