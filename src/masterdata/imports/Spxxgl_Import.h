#pragma once

#include "masterdata/imports/ImportWizard.h"

#include <QPointer>

class ClassTreeView;
class GoodsImportTarget;

// 导入商品信息: the import wizard with an introduction page (RzPanel1) and the choice of the
// leaf class the goods go into (RzPanel2) in front of the mapping, the numbering choice
// (自动编号) under the mapping, and the name check and the warehouse beside 全选.
class TF_Spxxgl_Import : public ImportWizard {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Import(QWidget* parent = nullptr);

    void FormActivate() override;
    void btnStartClick();
    void DBTreeViewClick();
    void selectNode();
    void btnNext2Click();
    void btnPrev3Click() override;

    GoodsImportTarget& goods() const;

    QWidget* RzPanel1;
    QPushButton* btnStart;
    QPushButton* btnExit;
    QWidget* RzPanel2;
    ClassTreeView* DBTreeView;
    QLabel* leibie;
    QPushButton* btnPriv2;
    QPushButton* btnNext2;
    QPushButton* btnExit2;
    QCheckBox* chkAutoBH;
    QCheckBox* chkRepeat;
    QComboBox* comCk;

protected:
    bool prepareStaging() override;
    bool prepareImport() override;
    void afterImport(ImportOutcome outcome) override;

private:
    QWidget* buildIntroPage();
    QWidget* buildClassPage();
};

extern QPointer<TF_Spxxgl_Import> F_Spxxgl_Import;
