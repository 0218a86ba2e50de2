/*
 * One dialog class serves two tables, chosen by Table at construction. Its object name, grid
 * columns, query name, and number, name and default column names all switch on m_table. The window
 * alternates between list mode and edit mode. setBtnStatus(true) hides the edit panel
 * RzPanel_Operate and enables Add and Modify, while Add or Modify fills the panel, sets m_mode and
 * disables both buttons. OK saves through TypeZoneLogic, reopens the query and returns to list
 * mode. Only the region variant builds the search box that filters the grid. Exit calls handBack
 * before accept.
 */
#include "masterdata/partners/TypeZoneWindow.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/widgets/CommandGuard.h"
#include "masterdata/partners/TypeZoneLogic.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/MasterListSearch.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Guarded pointers, which become null when their dialog is destroyed.
QPointer<TF_Ghsgl_Type> F_Ghsgl_Type;
QPointer<TF_Zone> F_Zone;

TF_TypeZone::TF_TypeZone(Table table, QWidget* parent) : QDialog(parent), m_table(table) {
    const bool zone = table == Table::Zone;
    setObjectName(zone ? QStringLiteral("F_Zone") : QStringLiteral("F_Ghsgl_Type"));
    setWindowTitle(QStringLiteral("基本资料设置"));

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, zone ? QStringLiteral("所属地区设置") : QStringLiteral("供货商类型设置"));
    auto* pageLayout = new QVBoxLayout(page);

    // tKey exists only for regions and stays null for supplier types, which is why FormActivate
    // tests it.
    if (zone) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("输入地区信息查询："), page));
        tKey = namedEdit(page, QStringLiteral("tKey"));
        row->addWidget(tKey, 1);
        pageLayout->addLayout(row);
        connect(tKey, &QLineEdit::textChanged, this, commandSlot(this, &TF_TypeZone::tKeyChange));
    }

    cxGrid = new DataGrid(page);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    if (zone)
        cxGrid->setColumns(
            {listColumn(QStringLiteral("z_sn"), QStringLiteral("编号"), 80),
             listColumn(QStringLiteral("z_name"), QStringLiteral("所属地区"), 140),
             listColumn(QStringLiteral("z_jm"), QStringLiteral("简码"), 80),
             listColumn(QStringLiteral("z_default"), QStringLiteral("默认选择"), 70, true)});
    else
        cxGrid->setColumns(
            {listColumn(QStringLiteral("gt_sn"), QStringLiteral("编号"), 80),
             listColumn(QStringLiteral("gt_name"), QStringLiteral("供货商类型"), 160),
             listColumn(QStringLiteral("gt_default"), QStringLiteral("默认选择"), 70, true)});
    pageLayout->addWidget(cxGrid, 1);

    RzPanel_Operate = new QFrame(page);
    RzPanel_Operate->setObjectName(QStringLiteral("RzPanel_Operate"));
    RzPanel_Operate->setFrameShape(QFrame::StyledPanel);
    tname = namedEdit(RzPanel_Operate, QStringLiteral("tname"), zone ? 16 : 32);
    // For supplier types, characters that dropKeyFilterCharacters removes are stripped as they are
    // typed. The setText call fires textChanged again, and that second pass finds nothing to drop,
    // so it stops.
    if (!zone)
        connect(tname, &QLineEdit::textChanged, this, commandSlot([this](const QString& text) {
                    const QString kept = dropKeyFilterCharacters(text);
                    if (kept != text)
                        tname->setText(kept);
                }));
    chkDefault = new QCheckBox(QStringLiteral("默认选择"), RzPanel_Operate);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    btnOK = namedButton(RzPanel_Operate, QStringLiteral("btnOK"), QStringLiteral("确定"));
    btnExit2 = namedButton(RzPanel_Operate, QStringLiteral("btnExit2"), QStringLiteral("退出"));
    auto* panelLayout = new QHBoxLayout(RzPanel_Operate);
    panelLayout->addWidget(new QLabel(
        zone ? QStringLiteral("所属地区：") : QStringLiteral("供货商类型："), RzPanel_Operate));
    panelLayout->addWidget(tname, 1);
    panelLayout->addWidget(chkDefault);
    panelLayout->addWidget(btnOK);
    panelLayout->addWidget(btnExit2);
    pageLayout->addWidget(RzPanel_Operate);

    btnAdd = namedButton(this, QStringLiteral("btnAdd"), QStringLiteral("添加"));
    btnModi = namedButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDele = namedButton(this, QStringLiteral("btnDele"), QStringLiteral("删除"));
    btnExit = namedButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttonRow({}, {btnAdd, btnModi, btnDele, btnExit}));
    resize(460, 380);

    connect(btnAdd, &QPushButton::clicked, this, commandSlot(this, &TF_TypeZone::btnAddClick));
    connect(btnModi, &QPushButton::clicked, this, commandSlot(this, &TF_TypeZone::btnModiClick));
    connect(cxGrid, &DataGrid::rowDoubleClicked, this,
            commandSlot(this, &TF_TypeZone::btnModiClick));
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_TypeZone::btnOKClick));
    connect(btnExit2, &QPushButton::clicked, this, commandSlot(this, &TF_TypeZone::btnExit2Click));
    connect(btnDele, &QPushButton::clicked, this, commandSlot(this, &TF_TypeZone::btnDeleClick));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &TF_TypeZone::btnExitClick));
    // The dialog starts in list mode with the edit panel hidden.
    setBtnStatus(true);
}

DmQuery& TF_TypeZone::query() const {
    return F_DataModule->query(m_table == Table::Zone ? QStringLiteral("Q_Zone")
                                                      : QStringLiteral("Q_GhsType"));
}

QString TF_TypeZone::currentSn() const {
    return variantText(cxGrid->currentValue(m_table == Table::Zone ? QStringLiteral("z_sn")
                                                                   : QStringLiteral("gt_sn")));
}

QString TF_TypeZone::currentName() const {
    return variantText(cxGrid->currentValue(m_table == Table::Zone ? QStringLiteral("z_name")
                                                                   : QStringLiteral("gt_name")));
}

// This reloads the whole table in id order. It then moves to focusSn when one is given, and
// finally makes sure some row is current.
void TF_TypeZone::reopen(const QString& focusSn) {
    openQuery(query(), m_table == Table::Zone
                           ? QStringLiteral("select * from jxc_zone order by id")
                           : QStringLiteral("select * from jxc_ghstype order by id"));
    showModel(*cxGrid, &query());
    if (!focusSn.isEmpty())
        cxGrid->locate(m_table == Table::Zone ? QStringLiteral("z_sn") : QStringLiteral("gt_sn"),
                       focusSn);
    ensureCurrentRow(*cxGrid);
}

// FormActivate runs through runCommand every time the dialog is shown, not only the first time.
void TF_TypeZone::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

// Clearing a non-empty tKey fires textChanged, so tKeyChange applies the empty filter again.
void TF_TypeZone::FormActivate() {
    m_mode.clear();
    if (tKey)
        tKey->clear();
    setBtnStatus(true);
    reopen(QString());
}

// The shared query is closed on every way the dialog finishes, not just through the exit button.
void TF_TypeZone::done(int result) {
    query().close();
    QDialog::done(result);
}

void TF_TypeZone::setBtnStatus(bool on) {
    btnAdd->setEnabled(on);
    btnModi->setEnabled(on);
    RzPanel_Operate->setVisible(!on);
}

void TF_TypeZone::btnAddClick() {
    m_mode = QStringLiteral("Add");
    tname->clear();
    chkDefault->setChecked(false);
    setBtnStatus(false);
    tname->setFocus();
}

// With no current row, Modify does nothing and the window stays in list mode.
void TF_TypeZone::btnModiClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0)
        return;
    m_mode = QStringLiteral("Modi");
    tname->setText(currentName());
    chkDefault->setChecked(cxGrid
                               ->currentValue(m_table == Table::Zone ? QStringLiteral("z_default")
                                                                     : QStringLiteral("gt_default"))
                               .toInt() != 0);
    setBtnStatus(false);
    tname->setFocus();
}

void TF_TypeZone::btnOKClick() {
    // A modification whose row was deleted meanwhile edits nothing: the panel stays for a new
    // choice.
    const QString sn = m_mode == u"Add" ? QString() : currentSn();
    if (m_mode != u"Add" && sn.isEmpty()) {
        setBtnStatus(true);
        return;
    }
    // After a refusal for an empty name, the panel stays open with the text as typed.
    const bool saved =
        m_table == Table::Zone
            ? saveZone(sn, tname->text(), chkDefault->isChecked(), appPrompt())
            : saveSupplierType(sn, tname->text(), chkDefault->isChecked(), appPrompt());
    if (!saved)
        return;
    // After a modify, reopen finds the edited row by its number. After an add, sn is empty, so the
    // next line selects the grid's last row, passed through sourceRow.
    reopen(sn);
    if (sn.isEmpty() && cxGrid->rowCount() > 0)
        cxGrid->setCurrentRow(cxGrid->sourceRow(cxGrid->rowCount() - 1));
    setBtnStatus(true);
}

void TF_TypeZone::btnExit2Click() {
    setBtnStatus(true);
}

// Delete acts on the selected row even while the edit panel is open.
void TF_TypeZone::btnDeleClick() {
    if (cxGrid->rowCount() == 0 || cxGrid->currentRow() < 0)
        return;
    const bool deleted = m_table == Table::Zone ? deleteZone(currentSn(), appPrompt())
                                                : deleteSupplierType(currentSn(), appPrompt());
    if (deleted) {
        reopen(QString());
        // A modification in progress has lost its row.
        if (m_mode == u"Modi")
            setBtnStatus(true);
    }
}

// handBack runs before accept, so a caller can read the choice once the dialog has closed.
void TF_TypeZone::btnExitClick() {
    handBack();
    accept();
}

// The filter applies to the rows already loaded; the query is not reopened.
void TF_TypeZone::tKeyChange() {
    cxGrid->setFilter(zoneFilter(tKey->text()));
    ensureCurrentRow(*cxGrid);
}

// This acts only when the dialog was opened with the caller "ghsgl_add" or "ghsgl_modi".
// m_handedBack is set even when no row is current, and m_chosen is then empty.
void TF_Ghsgl_Type::handBack() {
    if (m_caller != u"ghsgl_add" && m_caller != u"ghsgl_modi")
        return;
    m_handedBack = true;
    m_chosen = cxGrid->currentRow() >= 0 ? currentName() : QString();
}
