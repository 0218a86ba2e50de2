/*
 * Adds or edits one bill-of-materials line. setContext loads the component's goods record into
 * read-only labels and primes the quantity box. btnOKClick hands the quantity to addBomLine or
 * modifyBomLine and closes only when that call succeeds. The same instance serves both cases, so
 * setContext must run before every exec.
 */
#include "masterdata/Spxxgl_Sele.h"

#include "dataaccess/DataAccess.h"
#include "engine/DisplayFormats.h"
#include "masterdata/GoodsDialogSupport.h"
#include "platform/Prompt.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

TF_Spxxgl_Sele::TF_Spxxgl_Sele(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl_Sele"));
    setWindowTitle(QStringLiteral("修改配料"));
    auto* form = new QFormLayout;
    // Each value label gets the object name passed in and a minimum width, so long names do not
    // squeeze the form.
    auto value = [&](const QString& caption, const QString& name) {
        QLabel* l = newLabel({}, this, name);
        l->setMinimumWidth(220);
        form->addRow(caption, l);
        return l;
    };
    gsn = value(QStringLiteral("商品编号："), QStringLiteral("gsn"));
    gname = value(QStringLiteral("商品名称："), QStringLiteral("gname"));
    ggname = value(QStringLiteral("规格型号："), QStringLiteral("ggname"));
    dwname = value(QStringLiteral("单        位："), QStringLiteral("dwname"));
    gsccs = value(QStringLiteral("生产厂商："), QStringLiteral("gsccs"));
    colorname = value(QStringLiteral("颜        色："), QStringLiteral("colorname"));
    gkc = value(QStringLiteral("当前库存："), QStringLiteral("gkc"));
    gbz = value(QStringLiteral("备        注："), QStringLiteral("gbz"));
    tsl = newQtyBox(this, QStringLiteral("tsl"));
    // The box admits negatives, but addBomLine and modifyBomLine refuse any quantity that rounds
    // to 0 or below, so those are caught on confirmation.
    tsl->setRange(-999999, 9999999);
    form->addRow(QStringLiteral("配料数量："), tsl);
    auto* note =
        newLabel(QStringLiteral("注：配料选择后，生产或销售产品时配料数量将从库存中减去"), this);
    note->setStyleSheet(QStringLiteral("color: blue"));
    note->setWordWrap(true);

    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TF_Spxxgl_Sele::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setupDialogKeys(*this, btnOK);
}

void TF_Spxxgl_Sele::setContext(const BomLineContext& context) {
    m_context = context;
    // Labels are cleared first, so an unknown component number shows blanks instead of the
    // previous item's details.
    for (QLabel* l : {gsn, gname, ggname, dwname, gsccs, colorname, gkc, gbz})
        l->clear();
    const auto rows =
        selectRecords(QStringLiteral("select * from jxc_goods where g_sn=?"), {context.component});
    if (!rows.isEmpty()) {
        const QSqlRecord& r = rows.first();
        auto text = [&](const char* f) { return variantText(r.value(QString::fromUtf8(f))); };
        gsn->setText(text("g_sn"));
        gname->setText(text("g_name"));
        ggname->setText(text("gg_name"));
        dwname->setText(text("dw_name"));
        gsccs->setText(text("g_sccs"));
        colorname->setText(text("color_name"));
        // Stock goes through formatQty instead of variantText, so it shows in the quantity format
        // rather than as the raw stored value.
        gkc->setText(formatQty(r.value(QStringLiteral("g_kc")).toDouble()));
        gbz->setText(text("g_bz"));
    }
    applyQtyFormat(*tsl);
    setWindowTitle(context.add ? QStringLiteral("添加配料") : QStringLiteral("修改配料"));
    // A new line starts at 1 and an edit at the line's stored quantity; focus and select-all let
    // the first keystroke replace it.
    tsl->setValue(context.add ? 1 : context.quantity);
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Spxxgl_Sele::btnOKClick() {
    const bool ok =
        m_context.add ? addBomLine(m_context.owner, m_context.component, tsl->value(), appPrompt())
                      : modifyBomLine(m_context.lineId, tsl->value(), appPrompt());
    // On refusal the add or modify call has already shown its message, so the dialog simply stays
    // open for another try.
    if (ok)
        accept();
}
