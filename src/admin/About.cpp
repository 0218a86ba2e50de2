/*
 * Draws the about dialog, a frameless, fixed-size modal window. Its upper part is a painted
 * product picture and its lower strip is a link label with the maker's web address. The label's
 * text is filled only when the dialog is shown, by FormActivate run through runCommand. A
 * left-button release anywhere on the dialog accepts it, and the picture lets mouse events through
 * so such a click reaches the dialog.
 */
#include "admin/About.h"

#include "dataaccess/ProductInfo.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/widgets/Backdrop.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// The one about dialog, held by a guarded pointer so it reads null once the dialog is destroyed.
QPointer<TF_About> F_About;

namespace {

// The product picture, drawn to the size of the window.
class AboutPicture : public QWidget {
public:
    explicit AboutPicture(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image1"));
        // Mouse events pass through to the dialog, so a click on the picture still reaches
        // TF_About::mouseReleaseEvent and closes it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintBackdrop(p, rect(),
                      {.top = QColor(0x2a, 0x6f, 0xbd),
                       .bottom = QColor(0x0a, 0x2c, 0x5c),
                       .diagonal = true,
                       .stripeAlpha = 25,
                       .stripeStep = 26});
        QFont f = font();
        f.setPixelSize(40);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // Each text line is centred across the full width in its own band: the brand word at y 50,
        // the subtitle at 112, the version at 160 and the product title at 188.
        p.drawText(QRect(0, 50, width(), 60), Qt::AlignCenter, brandWord);
        f.setPixelSize(24);
        p.setFont(f);
        p.drawText(QRect(0, 112, width(), 40), Qt::AlignCenter, QStringLiteral("进销存管理系统"));
        f.setPixelSize(15);
        f.setBold(false);
        p.setFont(f);
        p.setPen(QColor(0xc8, 0xdc, 0xf2));
        p.drawText(QRect(0, 160, width(), 30), Qt::AlignCenter,
                   QStringLiteral("版本 ") + versionText);
        p.drawText(QRect(0, 188, width(), 30), Qt::AlignCenter, productTitle);
    }
};

} // namespace

TF_About::TF_About(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_About"));
    setWindowTitle(QStringLiteral("关于软件"));
    setModal(true);
    setFixedSize(460, 290);
    Image1 = new AboutPicture(this);
    homeUrl = new QLabel(this);
    homeUrl->setObjectName(QStringLiteral("homeUrl"));
    homeUrl->setOpenExternalLinks(true);
    homeUrl->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Image1, 1);
    layout->addWidget(homeUrl);
    homeUrl->setStyleSheet(QStringLiteral("background: #0a2c5c; padding: 8px;"));
}

void TF_About::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_About::FormActivate() {
    // The same escaped address serves as both the link target and its visible text.
    homeUrl->setText(QStringLiteral("<a style='color:#ffffff' href='%1'>%2</a>")
                         .arg(makerWebAddress.toHtmlEscaped(), makerWebAddress.toHtmlEscaped()));
}

void TF_About::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        accept();
}
