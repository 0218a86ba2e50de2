/*
 * A clickable question-mark picture and an explanatory panel drawn over its window. The picture
 * paints its own 22-pixel circle and emits clicked on a left-button release; openFrom connects
 * that signal to showing and raising the panel. The panel starts hidden and follows its window's
 * resizes to stay inset by the given margins. It hides from its close button or through
 * closeIfShown, which lets the window's Esc close the panel before the window.
 */
#include "admin/BackupNote.h"

#include "engine/widgets/CommandGuard.h"
#include "platform/widgets/DialogKit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

BackupNotePicture::BackupNotePicture(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("Image1"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("说明"));
    QPixmap pix(22, 22);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a, 0x6f, 0xbd));
    p.drawEllipse(1, 1, 20, 20);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(15);
    p.setFont(f);
    p.drawText(QRect(1, 1, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
    p.end();
    setPixmap(pix);
}

// Releases of any other button are ignored.
void BackupNotePicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

BackupNotePanel::BackupNotePanel(QWidget* window, const QMargins& inset)
    : QFrame(window), m_inset(inset) {
    setObjectName(QStringLiteral("RzPanel_Msg"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setStyleSheet(
        QStringLiteral("#RzPanel_Msg { background: #fffbe6; border: 1px solid #e0c060; }"));
    auto* title = new QLabel(QStringLiteral("说明："), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* text =
        new QLabel(QStringLiteral("自动备份的间隔时间从程序启动时开始计算，按程序运行的"
                                  "时间累计；程序重新启动后，间隔时间将从零开始重新计算。"),
                   this);
    text->setWordWrap(true);
    btnClose = namedButton(this, QStringLiteral("btnClose"), QStringLiteral("关闭(Esc)"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch();
    layout->addWidget(btnClose, 0, Qt::AlignRight);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);
    hide();
    // The panel filters its window's events; the window is also its parent, which eventFilter
    // matches through parentWidget().
    window->installEventFilter(this);
}

bool BackupNotePanel::eventFilter(QObject* watched, QEvent* event) {
    // For example, a 460×280 window with the 30,30,30,50 inset gives a 400×200 panel at (30,30).
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect().marginsRemoved(m_inset));
    // The base result is returned, so the resize still reaches the window.
    return QFrame::eventFilter(watched, event);
}

bool BackupNotePanel::closeIfShown() {
    if (!isVisible())
        return false;
    hide();
    return true;
}

void BackupNotePanel::openFrom(BackupNotePicture* picture) {
    connect(picture, &BackupNotePicture::clicked, this, commandSlot([this] {
                show();
                // raise is needed because page widgets created after the panel would otherwise lie
                // above it.
                raise();
            }));
}
