/*
 * Shows the stored picture of one goods item each time the dialog is shown, or an empty preview
 * followed by a notice when that goods item has no picture; setGoods has to come before showing.
 */
#include "masterdata/goods/Spxxgl_Pic2.h"

#include "engine/widgets/CommandGuard.h"
#include "masterdata/goods/GoodsPictures.h"
#include "masterdata/shared/GoodsDialogSupport.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TF_Spxxgl_Pic2::TF_Spxxgl_Pic2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl_Pic2"));
    setWindowTitle(QStringLiteral("图片查看"));
    Image_Pic = newPictureBox(this, QSize(480, 360));
    btnExit = newExitButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image_Pic);
    layout->addLayout(buttonRow({}, {btnExit}));
    setupDialogKeys(*this, nullptr);
}

void TF_Spxxgl_Pic2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The picture is read again on every showing, so one changed between showings is seen the next
    // time.
    runCommand([&] {
        if (hasPicture(m_goodsSn)) {
            showPicture(*Image_Pic, QImage(picturePath(m_goodsSn)));
        } else {
            // Clearing removes the picture of an earlier goods item shown by the same dialog.
            Image_Pic->clear();
            // After the window is up, so that the notice shows over the empty preview.
            QTimer::singleShot(
                0, this, commandSlot([] { appPrompt().inform(QStringLiteral("图片不存在！")); }));
        }
    });
}
