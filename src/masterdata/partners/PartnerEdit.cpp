/*
 * Builds one dialog class for adding or modifying a supplier or customer. The kind and mode fixed
 * at construction pick the object name, the title, the field names (ghs_ or kh_ prefix) and the
 * queries. Each showing runs FormActivate, which refills the type combo, reloads the region list
 * and then either clears the fields or reads the partner set by setPartner. Saving gathers the
 * fields into PartnerFields and hands them to addPartner or modifyPartner, and the dialog is
 * accepted only on success. A hidden frame with a region grid opens over the dialog; F5 and Esc
 * act on that frame while it is shown, F8 works only then, and done closes the shared region
 * query.
 */
#include "masterdata/partners/PartnerEdit.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "masterdata/partners/Khgl_Type.h"
#include "masterdata/partners/PartnerLogic.h"
#include "masterdata/partners/TypeZoneLogic.h"
#include "masterdata/partners/TypeZoneWindow.h"
#include "masterdata/shared/GoodsDialogSupport.h"
#include "masterdata/shared/MasterListFrame.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// One guarded pointer per window, which windowOnce creates and reuses; a QPointer turns null once
// its dialog is destroyed.
QPointer<TF_Ghsgl_Add> F_Ghsgl_Add;
QPointer<TF_Ghsgl_Modi> F_Ghsgl_Modi;
QPointer<TF_Khgl_Add> F_Khgl_Add;
QPointer<TF_Khgl_Modi> F_Khgl_Modi;

namespace {

// Small "..." button that takes no focus, so Tab and the Enter handling through focusNextChild
// pass over it.
QToolButton* speedButton(QWidget* parent, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The region list is the data module's query named Q_Zone, so it is shared with any other user of
// that name; done closes it.
DmQuery& zoneQuery() {
    return F_DataModule->query(QStringLiteral("Q_Zone"));
}

} // namespace

TF_PartnerEdit::TF_PartnerEdit(PartyKind kind, bool modify, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_modify(modify) {
    const bool supplier = kind == PartyKind::Supplier;
    // Field object names are the table's column names with this prefix, e.g. ghs_name or kh_name.
    const QString p = supplier ? QStringLiteral("ghs_") : QStringLiteral("kh_");
    setObjectName(supplier
                      ? (modify ? QStringLiteral("F_Ghsgl_Modi") : QStringLiteral("F_Ghsgl_Add"))
                      : (modify ? QStringLiteral("F_Khgl_Modi") : QStringLiteral("F_Khgl_Add")));
    setWindowTitle(supplier ? (modify ? QStringLiteral("修改供货商") : QStringLiteral("添加供货商"))
                            : (modify ? QStringLiteral("修改客户") : QStringLiteral("增加客户")));

    tname = newLineEdit(this, p + QStringLiteral("name"), 64);
    comType = new QComboBox(this);
    comType->setObjectName(QStringLiteral("comType"));
    btnType = speedButton(this, QStringLiteral("btnType"));
    tZone = newLineEdit(this, QStringLiteral("tZone"), 16);
    tZone->setToolTip(QStringLiteral("不存在的地区保存后会自动加入"));
    setPlaceholder(tZone, QStringLiteral("不存在的地区保存后会自动加入"));
    btnZone = speedButton(this, QStringLiteral("btnZone"));
    ttele = newLineEdit(this, p + QStringLiteral("tele"), 32);
    tlxr = newLineEdit(this, p + QStringLiteral("lxr"), 16);
    tlwje = new QDoubleSpinBox(this);
    tlwje->setObjectName(p + QStringLiteral("lwje"));
    tlwje->setDecimals(2);
    // The opening amount has two decimals, a range of ±9999999.99 and no spin arrows.
    tlwje->setRange(-9999999.99, 9999999.99);
    tlwje->setButtonSymbols(QAbstractSpinBox::NoButtons);
    tlwje->setAlignment(Qt::AlignRight);
    chkDefault =
        new QCheckBox(supplier ? QStringLiteral("默认供货商") : QStringLiteral("默认客户"), this);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkForbid = new QCheckBox(QStringLiteral("禁用"), this);
    chkForbid->setObjectName(QStringLiteral("chkForbid"));
    taddress = newLineEdit(this, p + QStringLiteral("address"), 64);
    tnote = new QTextEdit(this);
    tnote->setObjectName(p + QStringLiteral("note"));
    tnote->setAcceptRichText(false);
    tnote->setTabChangesFocus(true);
    tnote->setFixedHeight(56);
    // Supplier notes take up to 255 characters and customer notes up to 200.
    limitLength(tnote, supplier ? 255 : 200);
    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));

    auto* typeRow = new QHBoxLayout;
    typeRow->setSpacing(2);
    typeRow->addWidget(comType, 1);
    typeRow->addWidget(btnType);
    auto* zoneRow = new QHBoxLayout;
    zoneRow->setSpacing(2);
    zoneRow->addWidget(tZone, 1);
    zoneRow->addWidget(btnZone);
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkDefault);
    flags->addWidget(chkForbid);
    flags->addStretch();
    auto* note = new QLabel(
        supplier ? QStringLiteral("(期初应付:新增此供应商时,我方目前欠此供应商的货款金额.\n"
                                  "在往来帐款的应付款功能中输入期初金额.)")
                 : QStringLiteral("(期初应收:新增此客户时,此客户目前欠我方的货款金额,在往来帐款\n"
                                  "中的应收款功能输入期初金额.)"),
        this);
    note->setStyleSheet(QStringLiteral("color: red;"));

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(9);
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    form->addWidget(label(supplier ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称：")),
                    0, 0, Qt::AlignRight);
    form->addWidget(tname, 0, 1, 1, 3);
    form->addWidget(label(supplier ? QStringLiteral("供货商类型：") : QStringLiteral("客户类型：")),
                    1, 0, Qt::AlignRight);
    form->addLayout(typeRow, 1, 1);
    form->addWidget(label(QStringLiteral("所属地区：")), 1, 2, Qt::AlignRight);
    form->addLayout(zoneRow, 1, 3);
    form->addWidget(label(QStringLiteral("联系电话：")), 2, 0, Qt::AlignRight);
    form->addWidget(ttele, 2, 1);
    form->addWidget(label(QStringLiteral("联  系  人：")), 2, 2, Qt::AlignRight);
    form->addWidget(tlxr, 2, 3);
    form->addWidget(label(supplier ? QStringLiteral("期初应付：") : QStringLiteral("期初应收：")),
                    3, 0, Qt::AlignRight);
    form->addWidget(tlwje, 3, 1);
    form->addLayout(flags, 3, 3);
    form->addWidget(note, 4, 1, 1, 3);
    form->addWidget(label(QStringLiteral("联系地址：")), 5, 0, Qt::AlignRight);
    form->addWidget(taddress, 5, 1, 1, 3);
    form->addWidget(label(QStringLiteral("备      注：")), 6, 0, Qt::AlignRight | Qt::AlignTop);
    form->addWidget(tnote, 6, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 12);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
    resize(600, 340);

    // The region panel, over the dialog below the region box.
    cxPanelZone = new QFrame(this);
    cxPanelZone->setObjectName(QStringLiteral("cxPanelZone"));
    cxPanelZone->setFrameShape(QFrame::Box);
    cxPanelZone->setAutoFillBackground(true);
    cxGridZone = new DataGrid(cxPanelZone);
    cxGridZone->setObjectName(QStringLiteral("cxGridZone"));
    cxGridZone->setColumns({listColumn(QStringLiteral("z_sn"), QStringLiteral("编号"), 60),
                            listColumn(QStringLiteral("z_name"), QStringLiteral("所属地区"), 100),
                            listColumn(QStringLiteral("z_jm"), QStringLiteral("简码"), 60)});
    btnZAdd = namedButton(cxPanelZone, QStringLiteral("btnZAdd"), QStringLiteral("添加(F8)"));
    btnZOK = namedButton(cxPanelZone, QStringLiteral("btnZOK"), QStringLiteral("确定(F5)"));
    btnZExit = namedButton(cxPanelZone, QStringLiteral("btnZExit"), QStringLiteral("退出(Esc)"));
    auto* panelLayout = new QVBoxLayout(cxPanelZone);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->addWidget(cxGridZone, 1);
    panelLayout->addLayout(buttonRow({btnZAdd}, {btnZOK, btnZExit}));
    // Starts hidden; btnZoneClick sizes and places it each time it opens.
    cxPanelZone->hide();

    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_PartnerEdit::saveValue));
    connect(btnCancel, &QPushButton::clicked, this,
            commandSlot(this, &TF_PartnerEdit::btnCancelClick));
    connect(btnType, &QToolButton::clicked, this, commandSlot(this, &TF_PartnerEdit::btnTypeClick));
    connect(btnZone, &QToolButton::clicked, this, commandSlot(this, &TF_PartnerEdit::btnZoneClick));
    connect(btnZOK, &QPushButton::clicked, this, commandSlot(this, &TF_PartnerEdit::btnZOKClick));
    connect(btnZExit, &QPushButton::clicked, this,
            commandSlot(this, &TF_PartnerEdit::btnZExitClick));
    connect(btnZAdd, &QPushButton::clicked, this, commandSlot(this, &TF_PartnerEdit::btnZAddClick));
    connect(cxGridZone, &DataGrid::rowDoubleClicked, this,
            commandSlot(this, &TF_PartnerEdit::btnZOKClick));
    // Typing in the region box filters the region grid even while the panel is hidden, so the grid
    // is already narrowed when the panel opens.
    connect(tZone, &QLineEdit::textChanged, this,
            commandSlot(this, &TF_PartnerEdit::tZonePropertiesChange));
}

// Names the opener for the type window; for example, a customer being modified gives khgl_modi.
QString TF_PartnerEdit::callerTag() const {
    return (m_kind == PartyKind::Supplier ? QStringLiteral("ghsgl_") : QStringLiteral("khgl_")) +
           (m_modify ? QStringLiteral("modi") : QStringLiteral("add"));
}

// The customer combo is keyed by kt_sn, which saveValue reads back as the level; the supplier
// combo lists gt_name from jxc_ghstype.
void TF_PartnerEdit::fillTypes() {
    if (m_kind == PartyKind::Supplier)
        fillCxCombo(*comType, QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name"),
                    QStringLiteral("id"), QStringLiteral("1"), QString());
    else
        fillKeyedCombo(*comType, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"),
                       QStringLiteral("kt_sn"), QStringLiteral("id"));
}

void TF_PartnerEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on every showing, because windowOnce hands out the same dialog again for later
    // openings.
    runCommand([this] { FormActivate(); });
}

void TF_PartnerEdit::FormActivate() {
    // Cleared so that savedSn reports only this run; a cancelled dialog leaves it empty.
    m_savedSn.clear();
    fillTypes();
    cxPanelZone->hide();
    openQuery(zoneQuery(), QStringLiteral("select * from jxc_zone order by id"));
    showModel(*cxGridZone, &zoneQuery());
    comType->setEnabled(true);

    if (!m_modify) {
        comType->setCurrentIndex(0);
        for (QLineEdit* e : {tname, tZone, ttele, tlxr, taddress})
            e->clear();
        tnote->clear();
        chkDefault->setChecked(false);
        chkForbid->setChecked(false);
        tlwje->setValue(0);
        tlwje->setReadOnly(false);
        m_amountEditable = true;
        tname->setFocus();
        return;
    }

    const bool supplier = m_kind == PartyKind::Supplier;
    const QString p = supplier ? QStringLiteral("ghs_") : QStringLiteral("kh_");
    // Needs m_sn from setPartner before the dialog is shown. When the opening entry is no longer
    // the newest ledger row, the amount box is made read-only below, and the same flag goes to
    // modifyPartner on save.
    m_amountEditable = openingBalanceEditable(m_kind, m_sn);
    // The customer query left-joins the type table, so a customer whose kt_sn has no type row
    // still loads, with an empty ktname.
    const QSqlRecord r =
        selectRecords(
            supplier ? QStringLiteral("select * from jxc_ghsxx where ghs_sn=?")
                     : QStringLiteral("select a.*,b.kt_name as ktname from jxc_khxx a left join "
                                      "jxc_khtype b on a.kt_sn=b.kt_sn where a.kh_sn=?"),
            {m_sn})
            .value(0);
    m_id = r.value(QStringLiteral("id")).toLongLong();
    auto field = [&r, &p](const char* name) {
        return variantText(r.value(p + QLatin1String(name)));
    };
    tname->setText(field("name"));
    tlxr->setText(field("lxr"));
    ttele->setText(field("tele"));
    taddress->setText(field("address"));
    tnote->setPlainText(field("note"));
    tZone->setText(variantText(r.value(QStringLiteral("z_name"))));
    tlwje->setValue(r.value(p + QStringLiteral("lwje")).toDouble());
    tlwje->setReadOnly(!m_amountEditable);
    // findText gives -1 for a type name that is not in the list, which leaves the combo with no
    // selection.
    comType->setCurrentIndex(comType->findText(
        variantText(r.value(supplier ? QStringLiteral("gt_name") : QStringLiteral("ktname")))));
    chkDefault->setChecked(r.value(p + QStringLiteral("default")).toInt() != 0);
    chkForbid->setChecked(r.value(p + QStringLiteral("forbid")).toInt() != 0);
    m_storedLevel = variantText(r.value(QStringLiteral("kt_sn")));
    // Customer 100001 keeps its type because the combo is disabled for it.
    if (!supplier && m_sn == u"100001")
        comType->setEnabled(false);
    tname->setFocus();
}

void TF_PartnerEdit::saveValue() {
    PartnerFields f;
    f.name = tname->text();
    f.contact = tlxr->text();
    f.tele = ttele->text();
    f.address = taddress->text();
    f.note = tnote->toPlainText();
    f.zone = tZone->text();
    f.typeName = comType->currentText();
    // Only customers send a level, and only when the combo has a selection; otherwise levelSn
    // stays as PartnerFields starts it.
    if (m_kind == PartyKind::Customer && comType->currentIndex() >= 0)
        f.levelSn = getComboKey(*comType, comType->currentIndex());
    f.amount = tlwje->value();
    f.isDefault = chkDefault->isChecked();
    f.forbid = chkForbid->isChecked();
    if (!m_modify) {
        // An empty number means the add was refused; the dialog stays open with the entries
        // intact.
        const QString sn = addPartner(m_kind, f, appPrompt());
        if (sn.isEmpty())
            return;
        m_savedSn = sn;
    } else {
        // On failure the dialog stays open, and m_amountEditable tells modifyPartner whether the
        // amount may be changed.
        if (!modifyPartner(m_kind, m_id, m_sn, f, m_amountEditable, appPrompt()))
            return;
        m_savedSn = m_sn;
    }
    accept();
}

void TF_PartnerEdit::btnCancelClick() {
    reject();
}

void TF_PartnerEdit::btnTypeClick() {
    if (m_kind == PartyKind::Supplier) {
        auto& types = windowOnce(F_Ghsgl_Type, this);
        // The caller tag tells the type window which dialog opened it, and it is reset to empty
        // after exec.
        types.setCaller(callerTag());
        types.exec();
        if (types.handedBack()) {
            fillTypes();
            // qMax falls back to the first type when the chosen name is not in the refilled list.
            comType->setCurrentIndex(qMax(0, comType->findText(types.chosenType())));
        }
        types.setCaller(QString());
        return;
    }
    auto& types = windowOnce(F_Khgl_Type, this);
    types.setCaller(callerTag());
    types.exec();
    // A retail customer being modified keeps the level the dialog shows.
    if (types.handedBack() && (!m_modify || m_storedLevel != u"1000")) {
        fillTypes();
        // Unlike the supplier branch, there is no qMax here, so a chosen name missing from the
        // refilled list leaves no selection.
        comType->setCurrentIndex(comType->findText(types.chosenName()));
    }
    types.setCaller(QString());
}

void TF_PartnerEdit::btnZoneClick() {
    // Below the region box, inside the dialog.
    const QPoint at = tZone->mapTo(this, QPoint(0, tZone->height()));
    // Example: a dialog of 600×340 with the box's lower left at (300, 80), and a box plus button
    // 200+24 wide. The panel is max(300, 224)=300 wide and min(230, 340−80−4)=230 high. Its x is
    // max(4, min(300, 600−300−4))=296, which keeps a 4-pixel margin on the right.
    const int w = qMax(300, tZone->width() + btnZone->width());
    const int h = qMin(230, height() - at.y() - 4);
    cxPanelZone->setGeometry(qMax(4, qMin(at.x(), width() - w - 4)), at.y(), w, h);
    cxPanelZone->show();
    cxPanelZone->raise();
    cxGridZone->setFocus();
}

void TF_PartnerEdit::tZonePropertiesChange() {
    cxGridZone->setFilter(zoneFilter(tZone->text()));
    // Keeps a current row in the filtered grid when one matches, which btnZOKClick and a
    // double-click rely on to pick a region.
    ensureCurrentRow(*cxGridZone);
}

void TF_PartnerEdit::btnZOKClick() {
    // With no current row, e.g. after a filter that matches nothing, the box keeps its text and
    // the panel just closes.
    if (cxGridZone->currentRow() >= 0)
        tZone->setText(variantText(cxGridZone->currentValue(QStringLiteral("z_name"))));
    cxPanelZone->hide();
}

void TF_PartnerEdit::btnZExitClick() {
    cxPanelZone->hide();
}

void TF_PartnerEdit::btnZAddClick() {
    TF_Zone& dialog = windowOnce(F_Zone, this);
    dialog.exec();
    // Requeries after the region window closes, so regions added there appear in the grid.
    openQuery(zoneQuery(), QStringLiteral("select * from jxc_zone order by id"));
    showModel(*cxGridZone, &zoneQuery());
}

void TF_PartnerEdit::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        const bool panel = cxPanelZone->isVisible();
        switch (event->key()) {
        case Qt::Key_F5:
            // While the panel is shown, F5 takes the region and Esc closes only the panel;
            // otherwise the same keys save or cancel the dialog.
            panel ? btnZOKClick() : saveValue();
            return;
        case Qt::Key_F8:
            if (panel)
                btnZAddClick();
            return;
        case Qt::Key_Escape:
            panel ? btnZExitClick() : reject();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Without the panel, Enter moves to the next field instead of pressing a button; with
            // the panel shown it falls through to QDialog's handling.
            if (!panel) {
                focusNextChild();
                return;
            }
            break;
        default:
            break;
        }
        QDialog::keyPressEvent(event);
    });
}

void TF_PartnerEdit::done(int result) {
    // done runs for accept and reject alike, so the region query is closed however the dialog
    // ends.
    zoneQuery().close();
    QDialog::done(result);
}
