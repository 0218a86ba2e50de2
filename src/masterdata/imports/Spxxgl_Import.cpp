/*
 * Goods import wizard. It places an introduction page and a class page in front of the base
 * wizard's mapping page (RzPanel3) and preview page (RzPanel4). It adds the auto-number tick under
 * the mapping, and the unique-name tick and warehouse combo beside the preview. The operator moves
 * through intro, class, mapping and preview. The chosen leaf class and the options are copied into
 * the goods target's settings before staging and again before import. A finished import requeries
 * the goods list if it is open.
 */
#include "masterdata/imports/Spxxgl_Import.h"

#include "dataaccess/DataModule.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "masterdata/classes/ClassTreeView.h"
#include "masterdata/imports/ImportWarehouses.h"
#include "masterdata/imports/Spxxgl_ImportLogic.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

QPointer<TF_Spxxgl_Import> F_Spxxgl_Import;

namespace {

// Unlike the partner texts, no preview hint and no importNeedsAllTicked value are set here.
ImportWizardTexts goodsTexts() {
    ImportWizardTexts t;
    t.windowName = QStringLiteral("F_Spxxgl_Import");
    t.caption = QStringLiteral("导入商品信息");
    t.mappingTitle = QStringLiteral("第二步：请选择要导入的字段");
    t.instructions = {QStringLiteral("Excel表格的第一行为标题信息,即导入数据的项目名称。"
                                     "标题与%link的标题相同的列自动对应到商品信息的字段；"),
                      QStringLiteral("其余的列可勾选后选择对应的字段，不勾选的列不导入。")};
    t.previewTitle = QStringLiteral("选择要导入的 商品资料");
    t.previewCountTitle = QStringLiteral("选择要导入的 商品资料（共%1条记录）");
    t.templateFile = QStringLiteral("商品信息模板.xlsx");
    return t;
}

} // namespace

TF_Spxxgl_Import::TF_Spxxgl_Import(QWidget* parent)
    : ImportWizard(std::make_unique<GoodsImportTarget>(), goodsTexts(), parent) {
    addLeadingPage(buildIntroPage());
    addLeadingPage(buildClassPage());

    // The tick sits on the mapping page and starts checked, so numbers are generated unless the
    // operator unticks it.
    chkAutoBH = new QCheckBox(QStringLiteral("自动编号"), RzPanel3);
    chkAutoBH->setObjectName(QStringLiteral("chkAutoBH"));
    chkAutoBH->setChecked(true);
    mappingOptions->addWidget(chkAutoBH);
    mappingOptions->addStretch();

    // The name check starts unticked and sits on the preview page together with the warehouse
    // combo.
    chkRepeat = new QCheckBox(QStringLiteral("商品名称不允许重复"), RzPanel4);
    chkRepeat->setObjectName(QStringLiteral("chkRepeat"));
    comCk = new QComboBox(RzPanel4);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(140);
    previewOptions->addSpacing(16);
    previewOptions->addWidget(chkRepeat);
    previewOptions->addStretch();
    previewOptions->addWidget(new QLabel(QStringLiteral("导入仓库："), RzPanel4));
    previewOptions->addWidget(comCk);
}

// The constructor hands the base a GoodsImportTarget, so target() is cast back to that type.
GoodsImportTarget& TF_Spxxgl_Import::goods() const {
    return static_cast<GoodsImportTarget&>(target());
}

QWidget* TF_Spxxgl_Import::buildIntroPage() {
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto* v = new QVBoxLayout(RzPanel1);
    v->addWidget(pageTitle(QStringLiteral("导入商品信息"), RzPanel1));
    auto* text = new QLabel(RzPanel1);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setText(
        QStringLiteral("操作说明：<br><br>"
                       "1、按照<a href=\"template\" style=\"color:#0000ff\">软件提供的Excel模板</a>"
                       "整理要导入的商品资料，Excel表格的第一行为标题信息。<br><br>"
                       "2、第一步选择导入类别，导入的商品都放在这个类别下。<br><br>"
                       "3、第二步打开Excel文件，选择每一列对应的商品信息字段。<br><br>"
                       "4、第三步选择要导入的商品资料和导入仓库，点击“导入”按钮完成导入；"
                       "期初库存记入所选的仓库。"));
    // Activating the template link in the instructions calls urlExcelClick.
    connect(text, &QLabel::linkActivated, this,
            commandSlot(this, &TF_Spxxgl_Import::urlExcelClick));
    v->addWidget(text);
    v->addStretch();
    btnStart = namedButton(RzPanel1, QStringLiteral("btnStart"), QStringLiteral("准备开始"));
    btnExit = namedButton(RzPanel1, QStringLiteral("btnExit"), QStringLiteral("取消"));
    v->addLayout(buttonRow({}, {btnStart, btnExit}));
    connect(btnStart, &QPushButton::clicked, this,
            commandSlot(this, &TF_Spxxgl_Import::btnStartClick));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    return RzPanel1;
}

QWidget* TF_Spxxgl_Import::buildClassPage() {
    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    auto* v = new QVBoxLayout(RzPanel2);
    v->addWidget(pageTitle(QStringLiteral("第一步：选择导入类别"), RzPanel2));
    DBTreeView = new ClassTreeView(RzPanel2);
    v->addWidget(DBTreeView, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("导入类别："), RzPanel2));
    leibie = new QLabel(RzPanel2);
    leibie->setObjectName(QStringLiteral("leibie"));
    QPalette red = leibie->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    leibie->setPalette(red);
    row->addWidget(leibie);
    row->addStretch();
    v->addLayout(row);
    btnPriv2 = namedButton(RzPanel2, QStringLiteral("btnPriv2"), QStringLiteral("上一步"));
    btnNext2 = namedButton(RzPanel2, QStringLiteral("btnNext2"), QStringLiteral("下一步"));
    btnExit2 = namedButton(RzPanel2, QStringLiteral("btnExit2"), QStringLiteral("取消"));
    v->addLayout(buttonRow({}, {btnPriv2, btnNext2, btnExit2}));
    connect(DBTreeView, &ClassTreeView::classClicked, this,
            commandSlot(this, &TF_Spxxgl_Import::DBTreeViewClick));
    // Back returns to the intro page.
    connect(btnPriv2, &QPushButton::clicked, this, commandSlot([this] { showPage(RzPanel1); }));
    connect(btnNext2, &QPushButton::clicked, this,
            commandSlot(this, &TF_Spxxgl_Import::btnNext2Click));
    connect(btnExit2, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    return RzPanel2;
}

void TF_Spxxgl_Import::FormActivate() {
    ImportWizard::FormActivate();
    fillImportWarehouses(*comCk);
    // Selects the first warehouse when there is one; otherwise no warehouse is selected and
    // prepareImport leaves warehouseSn empty, which importRefusal turns down.
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    // Each activation starts again from the intro page.
    showPage(RzPanel1);
}

// Opens the class page with the tree reloaded and expanded. It then selects the first node, in the
// model's order, that has no children and applies it as if it had been clicked.
void TF_Spxxgl_Import::btnStartClick() {
    showPage(RzPanel2);
    DBTreeView->reload();
    DBTreeView->expandAll();
    GoodsClassModel* model = DBTreeView->classModel();
    for (const QModelIndex& node : model->nodesInOrder())
        if (model->rowCount(node) == 0) {
            DBTreeView->setCurrentIndex(node);
            break;
        }
    selectNode();
}

void TF_Spxxgl_Import::DBTreeViewClick() {
    const QModelIndex current = DBTreeView->currentIndex();
    // A class with children cannot take goods, so Next is disabled. The settings and the leibie
    // label keep the previous class.
    if (current.isValid() && DBTreeView->classModel()->rowCount(current) > 0) {
        btnNext2->setEnabled(false);
        return;
    }
    selectNode();
}

// Copies the current class into the goods settings and its name into leibie. Next is enabled only
// when the class has a serial number and goodsImportClassUsable accepts its key.
void TF_Spxxgl_Import::selectNode() {
    const GoodsClass c = DBTreeView->currentClass();
    goods().settings.classCid = c.cid;
    goods().settings.classSn = c.sn;
    leibie->setText(c.name);
    btnNext2->setEnabled(!c.sn.isEmpty() && goodsImportClassUsable(c.key));
}

void TF_Spxxgl_Import::btnNext2Click() {
    // Does nothing unless the class check has enabled Next.
    if (!btnNext2->isEnabled())
        return;
    // Calls the base activation directly, because this class's FormActivate would refill the
    // warehouses and jump back to the intro page.
    ImportWizard::FormActivate();
    showPage(RzPanel3);
}

// Back from the mapping page returns to the class page.
void TF_Spxxgl_Import::btnPrev3Click() {
    showPage(RzPanel2);
}

bool TF_Spxxgl_Import::prepareStaging() {
    // Staging needs only the numbering choice, since beginStaging and stageRow preview generated
    // numbers only when it is on.
    goods().settings.autoNumber = chkAutoBH->isChecked();
    return true;
}

// Copies all three options just before the import. An empty warehouse key here makes importRefusal
// refuse the import.
bool TF_Spxxgl_Import::prepareImport() {
    GoodsImportTarget::Settings& s = goods().settings;
    s.autoNumber = chkAutoBH->isChecked();
    s.uniqueNames = chkRepeat->isChecked();
    s.warehouseSn =
        comCk->currentIndex() < 0 ? QString() : getCxComboKey(*comCk, comCk->currentIndex());
    return true;
}

void TF_Spxxgl_Import::afterImport(ImportOutcome outcome) {
    ImportWizard::afterImport(outcome);
    if (outcome != ImportOutcome::Done)
        return;
    DmQuery& q = F_DataModule->query(QStringLiteral("Q_Goods"));
    if (q.isOpen())
        q.requery();
}
