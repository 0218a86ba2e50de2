/*
 * Settings dialog with two tabs: company details and system parameters. The parameter tab's check
 * boxes, radio buttons and combo boxes are generated from the xtcsFlags and xtcsChoices tables and
 * kept in hashes keyed by column name, so loading and saving walk those hashes rather than named
 * fields. Each showing runs FormActivate, which reloads every control from loadXtcsValues. OK or
 * F5 gathers the controls into an XtcsValues for saveXtcsValues and closes only when that
 * succeeds. The defaults button restores the defaults and reloads the controls while the dialog
 * stays open.
 */
#include "admin/Xtcs.h"

#include "admin/XtcsLogic.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

QPointer<TF_Xtcs> F_Xtcs;

namespace {

// Spin box for a count of decimals, limited to 0 through 9.
QSpinBox* digitBox(QWidget* parent, const char* name) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, 9);
    box->setFixedWidth(60);
    return box;
}

// Grey hint label placed beside a field.
QLabel* note(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #5a6b80;"));
    return label;
}

} // namespace

TF_Xtcs::TF_Xtcs(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Xtcs"), QStringLiteral("系统设置"));
    resize(905, 532);

    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxTab1 = buildCompanyPage();
    cxTab2 = buildParameterPage();
    cxPage->addTab(cxTab1, QStringLiteral("公司信息"));
    cxPage->addTab(cxTab2, QStringLiteral("系统参数"));

    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    btnDefault =
        namedButton(this, QStringLiteral("btnDefault"), QStringLiteral("恢复默认系统设置"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPage, 1);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Xtcs::saveValue));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    connect(btnDefault, &QPushButton::clicked, this, commandSlot(this, &TF_Xtcs::btnDefaultClick));
    // F5 runs the same save as OK; the lambda discards saveValue's bool result.
    bindKey(this, Qt::Key_F5, commandSlot([this] { saveValue(); }));
}

QWidget* TF_Xtcs::buildCompanyPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("cxTab1"));
    tname = namedEdit(page, QStringLiteral("tname"), 32);
    tjc = namedEdit(page, QStringLiteral("tjc"), 16);
    ttele = namedEdit(page, QStringLiteral("ttele"), 32);
    taddress = namedEdit(page, QStringLiteral("taddress"), 100);
    for (QLineEdit* e : {tname, tjc, ttele, taddress}) {
        e->setMinimumWidth(420);
        enterMovesOn(e);
    }
    auto* form = new QFormLayout;
    form->setVerticalSpacing(18);
    form->addRow(QStringLiteral("公司全名："), tname);
    form->addRow(QStringLiteral("公司简名："), tjc);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("联系地址："), taddress);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(120, 60, 120, 20);
    outer->addLayout(form);
    outer->addStretch();
    return page;
}

QWidget* TF_Xtcs::buildParameterPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("cxTab2"));
    // Every radio flag joins this one button group, whose buttons are exclusive by default. At
    // most one of cs_spbh and cs_pyjm can therefore be checked, and checking one unchecks the
    // other.
    auto* numbering = new QButtonGroup(page);
    for (const XtcsFlag& f : xtcsFlags()) {
        QAbstractButton* b = nullptr;
        if (f.radio) {
            b = new QRadioButton(f.caption, page);
            numbering->addButton(b);
        } else {
            b = new QCheckBox(f.caption, page);
        }
        b->setObjectName(f.control);
        // Each control is keyed by its column, the same key that the flag maps of loadXtcsValues
        // and saveXtcsValues use.
        flagControls.insert(f.column, b);
    }

    // Flags in three columns, the numbering radio buttons on a row of their own first and
    // the flags of a value beside that value below.
    const QStringList placedApart = {QStringLiteral("cs_zjews"), QStringLiteral("cs_jhzk"),
                                     QStringLiteral("cs_wxzf")};
    auto* flags = new QGridLayout;
    flags->setVerticalSpacing(4);
    // Radio buttons fill row 0 from left to right, with n % 3 as the column; the two radio flags
    // take columns 0 and 1.
    int n = 0;
    for (const XtcsFlag& f : xtcsFlags()) {
        if (f.radio) {
            flags->addWidget(flagControls.value(f.column), 0, n % 3);
            ++n;
        }
    }
    // Starting at n = 3 puts the first check box at row 1, column 0, and each later one moves one
    // cell right, wrapping every three. For example, the fifth one placed (n = 7) lands at row 2,
    // column 1.
    n = 3;
    for (const XtcsFlag& f : xtcsFlags()) {
        // The three placedApart columns are skipped here and placed later beside what they govern:
        // cs_zjews beside the total decimals, cs_jhzk beside the minimum discount, and cs_wxzf
        // inside the scan-pay group.
        if (f.radio || placedApart.contains(f.column))
            continue;
        flags->addWidget(flagControls.value(f.column), n / 3, n % 3);
        ++n;
    }

    auto* choices = new QGridLayout;
    choices->setVerticalSpacing(4);
    // Combo boxes go three to a grid row through c / 3 and c % 3. The item index is the stored
    // integer, so the item order must match the stored values.
    int c = 0;
    for (const XtcsChoice& ch : xtcsChoices()) {
        auto* combo = new QComboBox(page);
        combo->setObjectName(ch.control);
        combo->addItems(ch.items);
        choiceControls.insert(ch.column, combo);
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(ch.label, page));
        line->addWidget(combo);
        // Only the cs_xsjgts line gets a trailing label after its combo box.
        if (ch.column == QLatin1String("cs_xsjgts"))
            line->addWidget(new QLabel(QStringLiteral("平衡"), page));
        line->addStretch();
        choices->addLayout(line, c / 3, c % 3);
        ++c;
    }

    tXsws = digitBox(page, "tXsws");
    tCbjs = digitBox(page, "tCbjs");
    tzjews = digitBox(page, "tzjews");
    tzdzk = new QDoubleSpinBox(page);
    tzdzk->setObjectName(QStringLiteral("tzdzk"));
    tzdzk->setDecimals(2);
    // The range admits negative discounts, but saveXtcsValues stores 0 unless the value is
    // positive and cs_jhzk is checked.
    tzdzk->setRange(-99999.99, 999999.99);
    tzdzk->setFixedWidth(90);
    chkCgyh = new QCheckBox(QStringLiteral("操作员与仓库绑定"), page);
    chkCgyh->setObjectName(QStringLiteral("chkCgyh"));

    auto* numbers = new QHBoxLayout;
    numbers->addWidget(new QLabel(QStringLiteral("系统金额小数位数："), page));
    numbers->addWidget(tXsws);
    numbers->addSpacing(16);
    numbers->addWidget(new QLabel(QStringLiteral("系统数量小数位数："), page));
    numbers->addWidget(tCbjs);
    numbers->addSpacing(16);
    numbers->addWidget(flagControls.value(QStringLiteral("cs_zjews")));
    numbers->addWidget(tzjews);
    numbers->addWidget(new QLabel(QStringLiteral("位小数，单价位数不变"), page));
    numbers->addStretch();

    auto* discount = new QHBoxLayout;
    discount->addWidget(flagControls.value(QStringLiteral("cs_jhzk")));
    discount->addSpacing(16);
    discount->addWidget(new QLabel(QStringLiteral("最低销售折扣："), page));
    discount->addWidget(tzdzk);
    discount->addWidget(note(page, QStringLiteral("1为不打折,0.8为打8折")));
    discount->addSpacing(24);
    discount->addWidget(chkCgyh);
    discount->addStretch();

    RzGroupBox_Wx = new QGroupBox(QStringLiteral("微信支付宝参数"), page);
    RzGroupBox_Wx->setObjectName(QStringLiteral("RzGroupBox_Wx"));
    tmchid = namedEdit(RzGroupBox_Wx, QStringLiteral("tmchid"), 50);
    tkey = namedEdit(RzGroupBox_Wx, QStringLiteral("tkey"), 50);
    tkey->setEchoMode(QLineEdit::Password);
    auto* wx = new QGridLayout(RzGroupBox_Wx);
    wx->addWidget(flagControls.value(QStringLiteral("cs_wxzf")), 0, 0, 1, 2);
    wx->addWidget(note(RzGroupBox_Wx, QStringLiteral("微信支付宝参数只有系统管理员可以使用")), 0,
                  2);
    wx->addWidget(new QLabel(QStringLiteral("商户ID："), RzGroupBox_Wx), 1, 0);
    wx->addWidget(tmchid, 1, 1);
    wx->addWidget(note(RzGroupBox_Wx, QStringLiteral("申请微信支付时由微信服务商分配的商户号")), 1,
                  2);
    wx->addWidget(new QLabel(QStringLiteral("商户KEY："), RzGroupBox_Wx), 2, 0);
    wx->addWidget(tkey, 2, 1);
    wx->addWidget(note(RzGroupBox_Wx, QStringLiteral("申请微信支付时由微信服务商分配的商户密钥")),
                  2, 2);

    auto* outer = new QVBoxLayout(page);
    outer->addLayout(flags);
    outer->addSpacing(6);
    outer->addLayout(choices);
    outer->addSpacing(6);
    outer->addLayout(numbers);
    outer->addLayout(discount);
    outer->addWidget(RzGroupBox_Wx);
    outer->addStretch();
    return page;
}

void TF_Xtcs::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Xtcs::FormActivate() {
    // The scan-to-pay parameters are the administrator's alone.
    RzGroupBox_Wx->setVisible(mayEditScanPay());
    // Each activation opens on the company tab.
    cxPage->setCurrentWidget(cxTab1);
    choiceControls.value(QStringLiteral("cs_xsjgts"))->setEnabled(true);
    loadControls();
}

void TF_Xtcs::loadControls() {
    const XtcsValues v = loadXtcsValues();
    tname->setText(v.companyName);
    tjc->setText(v.companyShortName);
    ttele->setText(v.companyTele);
    taddress->setText(v.companyAddress);
    // The employ date has no control; it is held here so that saveValue writes back the value that
    // was read.
    m_employDate = v.employDate;
    for (auto it = flagControls.cbegin(); it != flagControls.cend(); ++it)
        it.value()->setChecked(v.flags.value(it.key()));
    for (auto it = choiceControls.cbegin(); it != choiceControls.cend(); ++it)
        it.value()->setCurrentIndex(v.choices.value(it.key()));
    tXsws->setValue(v.amountDecimals);
    tCbjs->setValue(v.qtyDecimals);
    tzjews->setValue(v.totalDecimals);
    tzdzk->setValue(v.minDiscount);
    chkCgyh->setChecked(v.warehouseBinding);
    tmchid->setText(v.merchantId);
    // The stored key is never put back into the window.
    tkey->clear();
    // Only whether a key is stored is shown, as placeholder text.
    tkey->setPlaceholderText(v.merchantKeyStored ? QStringLiteral("已设置，不显示；留空则保持不变")
                                                 : QString());
}

bool TF_Xtcs::saveValue() {
    XtcsValues v;
    v.companyName = tname->text();
    v.companyShortName = tjc->text();
    v.companyTele = ttele->text();
    v.companyAddress = taddress->text();
    for (auto it = flagControls.cbegin(); it != flagControls.cend(); ++it)
        v.flags.insert(it.key(), it.value()->isChecked());
    for (auto it = choiceControls.cbegin(); it != choiceControls.cend(); ++it)
        v.choices.insert(it.key(), std::max(0, it.value()->currentIndex()));
    v.amountDecimals = tXsws->value();
    v.qtyDecimals = tCbjs->value();
    v.totalDecimals = tzjews->value();
    v.minDiscount = tzdzk->value();
    v.warehouseBinding = chkCgyh->isChecked();
    v.merchantId = tmchid->text();
    v.newMerchantKey = tkey->text();
    v.employDate = m_employDate;
    // A refusal is reported through the prompt, and the dialog stays open with the edits intact.
    if (!saveXtcsValues(v, appPrompt()))
        return false;
    // The typed key is removed from the field once it has been stored.
    tkey->clear();
    accept();
    return true;
}

void TF_Xtcs::btnDefaultClick() {
    if (!restoreXtcsDefaults(appPrompt()))
        return;
    // The controls reload from the restored row, and the parameter tab comes to the front, since
    // that is where the restored values show.
    loadControls();
    cxPage->setCurrentWidget(cxTab2);
}
