/*
 * Runs the batch delete on the goods handed in by setGoods and shows which ones were kept. Each
 * showing puts the current count in lNum and empties the result box. The confirm button asks once
 * more, passes the list to batchDeleteGoods and lists its refusals one per line. It then empties
 * the list and emits goodsDeleted before reporting how many were deleted.
 */
#include "masterdata/goods/Spxxgl_Dele.h"

#include "engine/widgets/CommandGuard.h"
#include "masterdata/shared/GoodsDialogSupport.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Spxxgl_Dele::TF_Spxxgl_Dele(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl_Dele"));
    setWindowTitle(QStringLiteral("批量删除商品"));
    auto* confirm = new QGroupBox(QStringLiteral("确认信息"), this);
    lNum = newLabel({}, confirm, QStringLiteral("lNum"));
    lNum->setStyleSheet(QStringLiteral("color: blue"));
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(newLabel(QStringLiteral("选择商品个数："), confirm));
    countRow->addWidget(lNum, 1);
    auto* confirmLayout = new QVBoxLayout(confirm);
    confirmLayout->addLayout(countRow);
    for (const char* text : {"已经发生业务的商品不会删除，", "商品删除之后无法恢复，",
                             "请确认无误后点击“确认删除”按钮。"}) {
        QLabel* l = newLabel(QString::fromUtf8(text), confirm);
        l->setStyleSheet(QStringLiteral("color: red"));
        confirmLayout->addWidget(l);
    }
    auto* resultGroup = new QGroupBox(QStringLiteral("删除结果提示"), this);
    tnote = new QPlainTextEdit(resultGroup);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setReadOnly(true);
    (new QVBoxLayout(resultGroup))->addWidget(tnote);
    btnDele = namedButton(this, QStringLiteral("btnDele"), QStringLiteral("确认删除(F5)"));
    btnExit = newExitButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(confirm);
    layout->addWidget(resultGroup, 1);
    layout->addLayout(buttonRow({}, {btnDele, btnExit}));
    resize(520, 420);
    connect(btnDele, &QPushButton::clicked, this, commandSlot(this, &TF_Spxxgl_Dele::btnDeleClick));
    setupDialogKeys(*this, btnDele);
}

void TF_Spxxgl_Dele::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The count is read when the dialog is shown, so setGoods must come first; showing the dialog
    // again after a delete displays 0.
    lNum->setText(QString::number(m_goods.size()));
    tnote->clear();
}

void TF_Spxxgl_Dele::btnDeleClick() {
    if (!appPrompt().ask(QStringLiteral("您确定要删除选中商品信息吗！")))
        return;
    tnote->clear();
    const BatchDeleteResult result = batchDeleteGoods(m_goods);
    tnote->setPlainText(result.refusals.join(QLatin1Char('\n')));
    // Emptied after the run, so a second press hands batchDeleteGoods an empty list until setGoods
    // is called again.
    m_goods.clear();
    // The signal is emitted before the notice, so listeners are told of the delete before the
    // message is shown.
    emit goodsDeleted();
    appPrompt().inform(batchDeleteNotice(result.deleted));
}
