/*
 * Builds and runs the sales-price picker. The constructor lays out six read-only price fields,
 * each with a tick button. setGoods records the goods number, and showEvent reloads the six prices
 * from goodsSalesPrices each time the dialog appears, so setGoods must come before exec. A click
 * on a tick button and a double click on a field (caught by eventFilter) both end in choose, which
 * stores the price and accepts. The caller then reads the result through chosenPrice.
 */
#include "masterdata/goods/Price.h"

#include "engine/DisplayFormats.h"
#include "engine/widgets/CommandGuard.h"
#include "masterdata/goods/SpxxglLogic.h"
#include "masterdata/shared/GoodsDialogSupport.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Price::TF_Price(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Price"));
    setWindowTitle(QStringLiteral("商品售价选择"));
    gsn = newLabel({}, this, QStringLiteral("gsn"));
    gname = newLabel({}, this, QStringLiteral("gname"));
    // Indexed like tspsj and btnSpsj: 0 is the preset sales price, 1 to 5 the level prices.
    static const char* captions[] = {"0.预设售价：",   "1.一级批发价：", "2.二级批发价：",
                                     "3.三级批发价：", "4.四级批发价：", "5.五级批发价："};
    auto* grid = new QGridLayout;
    grid->addWidget(newLabel(QStringLiteral("商品编号："), this), 0, 0, Qt::AlignRight);
    grid->addWidget(gsn, 0, 1, 1, 2);
    grid->addWidget(newLabel(QStringLiteral("商品名称："), this), 1, 0, Qt::AlignRight);
    grid->addWidget(gname, 1, 1, 1, 2);
    for (int i = 0; i < 6; ++i) {
        // Index 0 keeps the bare object names tspsj and btnSpsj; the others get the digit, e.g.
        // tspsj3 and btnSpsj3.
        const QString suffix = i == 0 ? QString() : QString::number(i);
        tspsj[i] = new QLineEdit(this);
        tspsj[i]->setObjectName(QStringLiteral("tspsj") + suffix);
        // Read-only so a price can only be picked, not edited; the event filter installed on each
        // field catches its double click.
        tspsj[i]->setReadOnly(true);
        tspsj[i]->setAlignment(Qt::AlignRight);
        tspsj[i]->installEventFilter(this);
        btnSpsj[i] = new QPushButton(QStringLiteral("√"), this);
        btnSpsj[i]->setObjectName(QStringLiteral("btnSpsj") + suffix);
        btnSpsj[i]->setFlat(true);
        btnSpsj[i]->setFixedWidth(28);
        grid->addWidget(newLabel(QString::fromUtf8(captions[i]), this), i + 2, 0, Qt::AlignRight);
        grid->addWidget(tspsj[i], i + 2, 1);
        grid->addWidget(btnSpsj[i], i + 2, 2);
        // i is captured by value, so each button picks its own level.
        connect(btnSpsj[i], &QPushButton::clicked, this, commandSlot([this, i] { choose(i); }));
    }
    // The text's carriage returns are its line breaks.
    auto* hint = newLabel(
        QStringLiteral("双击价格或点\r\r击对应的按钮\r\r选择价格").replace(u'\r', u'\n'), this);
    hint->setStyleSheet(QStringLiteral("color: blue"));
    // Spans rows 2 to 7 of column 3, beside the six price rows.
    grid->addWidget(hint, 2, 3, 6, 1);
    btnCancel = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    setupDialogKeys(*this, nullptr);
}

void TF_Price::setGoods(const QString& goodsSn, const QString& goodsName) {
    m_goodsSn = goodsSn;
    gsn->setText(goodsSn);
    gname->setText(goodsName);
}

void TF_Price::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([&] {
        // Cleared on every show, so a price chosen in an earlier use of the dialog does not
        // survive a later cancel.
        m_chosen.reset();
        const SalesPrices p = goodsSalesPrices(m_goodsSn);
        for (int i = 0; i < 6; ++i) {
            // m_prices keeps the stored values unrounded, while the fields show them through
            // formatAmount, so the price handed back may carry more decimals than are displayed.
            m_prices[i] = p.price[i];
            tspsj[i]->setText(formatAmount(p.price[i]));
        }
    });
}

void TF_Price::choose(int level) {
    // An index outside 0 to 5 leaves the dialog open and the result empty.
    if (level < 0 || level > 5)
        return;
    m_chosen = m_prices[level];
    accept();
}

bool TF_Price::eventFilter(QObject* watched, QEvent* event) {
    // Only a double click on one of the six price fields is consumed; every other event and widget
    // goes on to QDialog.
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int i = 0; i < 6; ++i)
            if (watched == tspsj[i]) {
                runCommand([this, i] { choose(i); });
                return true;
            }
    return QDialog::eventFilter(watched, event);
}
