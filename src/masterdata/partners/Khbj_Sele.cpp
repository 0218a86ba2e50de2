/*
 * Adds or changes one customer quote. setAdd or setModify fills in the mode, customer, goods and
 * quote id. Each showing then runs FormActivate, which shows the goods through GoodsInfoDialog and
 * fills in the price and the note. 确定 or F5 sends these to addQuote or modifyQuote, depending on
 * the mode. A refused save keeps the dialog open with the message the logic shows, and only a
 * stored quote accepts.
 */
#include "masterdata/partners/Khbj_Sele.h"

#include "dataaccess/DataAccess.h"
#include "engine/DisplayFormats.h"
#include "engine/Parameters.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "masterdata/partners/KhbjLogic.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

QPointer<TF_Khbj_Sele> F_Khbj_Sele;

TF_Khbj_Sele::TF_Khbj_Sele(QWidget* parent) : GoodsInfoDialog(parent) {
    setObjectName(QStringLiteral("F_Khbj_Sele"));
    setWindowTitle(QStringLiteral("修改报价"));
    auto* group = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* info = new QGridLayout(group);
    info->setVerticalSpacing(8);
    const std::pair<const char*, QLabel*> rows[] = {
        {"商品编号：", gsn},      {"商品名称：", gname}, {"规格型号：", ggname},
        {"单      位：", dwname}, {"生产厂商：", gsccs}, {"颜      色：", colorname},
        {"当前库存：", gkc},      {"备      注：", gbz}};
    // The eight rows go two to a grid row: entry i takes row i / 2, its caption takes column (i %
    // 2) * 2 and its value the next column. Entry 5, the colour, therefore lands in row 2, in
    // columns 2 and 3.
    int i = 0;
    for (const auto& [caption, value] : rows) {
        info->addWidget(new QLabel(QString::fromUtf8(caption), group), i / 2, (i % 2) * 2,
                        Qt::AlignRight);
        value->setStyleSheet(QStringLiteral("color: #0b3d91;"));
        info->addWidget(value, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    // Columns 1 and 3 hold the values and take the spare width.
    info->setColumnStretch(1, 1);
    info->setColumnStretch(3, 1);

    tbj = new NumberEdit(this);
    tbj->setObjectName(QStringLiteral("tbj"));
    tbj->setMinimum(0);
    tbj->setAlignment(Qt::AlignRight);
    tnote = namedEdit(this, QStringLiteral("tnote"), 32);
    auto* input = new QGridLayout;
    input->addWidget(new QLabel(QStringLiteral("商品价格："), this), 0, 0, Qt::AlignRight);
    input->addWidget(tbj, 0, 1);
    input->addWidget(new QLabel(QStringLiteral("备      注："), this), 1, 0, Qt::AlignRight);
    input->addWidget(tnote, 1, 1);
    input->setColumnStretch(1, 1);

    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(input);
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
    setMinimumWidth(460);

    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Khbj_Sele::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    bindKey(this, Qt::Key_F5, commandSlot([this] { btnOKClick(); }));
}

void TF_Khbj_Sele::setAdd(const QString& customerSn, const QString& goodsSn) {
    // Add mode clears the quote id, and the goods and customer are the ones passed in.
    m_mode = QStringLiteral("add");
    m_customer = customerSn;
    m_goods = goodsSn;
    m_quote = 0;
}

void TF_Khbj_Sele::setModify(qint64 quoteId) {
    m_mode = QStringLiteral("modi");
    m_quote = quoteId;
    const QSqlRecord r =
        selectRecords(QStringLiteral("select g_sn,kh_sn from jxc_khbj where id=?"), {quoteId})
            .value(0);
    // value(0) and value(1) follow the select order: g_sn, then kh_sn.
    m_goods = variantText(r.value(0));
    m_customer = variantText(r.value(1));
}

void TF_Khbj_Sele::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormActivate runs on each showing, so a reused dialog reloads its fields every time it
    // opens.
    runCommand([this] { FormActivate(); });
}

void TF_Khbj_Sele::FormActivate() {
    showGoods(m_goods);
    setAmountEditFormat(*tbj);
    // The goods' purchase price is the proposal in add mode. In modify mode the stored price below
    // overwrites it.
    tbj->setValue(proposedQuotePrice(m_goods));
    if (m_mode == u"add") {
        setWindowTitle(QStringLiteral("添加报价"));
        tnote->clear();
    } else {
        setWindowTitle(QStringLiteral("修改报价"));
        const QSqlRecord q =
            selectRecords(QStringLiteral("select kb_dj,kb_note from jxc_khbj where id=?"),
                          {m_quote})
                .value(0);
        tbj->setValue(q.value(0).toDouble());
        tnote->setText(variantText(q.value(1)));
    }
    // The price is selected and focused so that typing replaces it.
    tbj->selectAll();
    tbj->setFocus();
}

void TF_Khbj_Sele::btnOKClick() {
    const bool saved = m_mode == u"add"
                           ? addQuote(m_customer, m_goods, tbj->value(), tnote->text(), appPrompt())
                           : modifyQuote(m_quote, tbj->value(), tnote->text(), appPrompt());
    if (saved)
        accept();
}
