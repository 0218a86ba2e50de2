/*
 * Shows the stored picture of one goods item, scaled into a fixed 480×360 frame. m_goodsSn must
 * hold the goods number before the dialog is shown, since the picture is loaded again on every
 * showEvent.
 */
#include "masterdata/Spxxgl_Pic2.h"

#include "masterdata/GoodsDialogSupport.h"
#include "masterdata/GoodsPictures.h"
#include "platform/Prompt.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TF_Spxxgl_Pic2::TF_Spxxgl_Pic2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl_Pic2"));
    setWindowTitle(QStringLiteral("图片查看"));
    Image_Pic = newLabel({}, this, QStringLiteral("Image_Pic"));
    Image_Pic->setFixedSize(480, 360);
    Image_Pic->setAlignment(Qt::AlignCenter);
    Image_Pic->setFrameShape(QFrame::Box);
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image_Pic);
    layout->addLayout(buttons);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    setupDialogKeys(*this, nullptr);
}

void TF_Spxxgl_Pic2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Cleared first, so a picture from an earlier showing does not linger when this goods item has
    // none.
    Image_Pic->clear();
    if (hasPicture(m_goodsSn)) {
        const QImage image(picturePath(m_goodsSn));
        // Scaled to the label with the aspect ratio kept, so a 1200×600 photo shows at 480×240.
        Image_Pic->setPixmap(QPixmap::fromImage(
            image.scaled(Image_Pic->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
        // After the window is up, as the original shows it over the empty preview.
        QTimer::singleShot(0, this, [] { appPrompt().inform(QStringLiteral("图片不存在！")); });
    }
}
