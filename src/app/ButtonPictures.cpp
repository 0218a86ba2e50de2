#include "app/ButtonPictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

void useIconTheme() {
    static const bool done = [] {
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(done);
}

QPixmap drawTile(const QPixmap& icon, const QString& caption, QSize tile, int iconSize) {
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(tile * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = QRectF(QPointF(0, 0), QSizeF(tile)).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath path;
    path.addRoundedRect(frame, 10, 10);
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, QColor(255, 255, 255, 235));
    fill.setColorAt(1, QColor(222, 234, 247, 235));
    p.fillPath(path, fill);
    p.setPen(QPen(QColor(120, 150, 190), 1.2));
    p.drawPath(path);

    QFont f = qApp ? qApp->font() : QFont();
    f.setPixelSize(tile.height() >= 90 ? 15 : 13);
    f.setBold(true);
    const QFontMetrics fm(f);
    const int textHeight =
        caption.isEmpty()
            ? 0
            : fm.height() * (fm.horizontalAdvance(caption) > tile.width() - 10 ? 2 : 1);
    const int gap = caption.isEmpty() ? 0 : 6;
    const int top = (tile.height() - iconSize - gap - textHeight) / 2;
    const QRect iconRect((tile.width() - iconSize) / 2, top, iconSize, iconSize);
    if (!icon.isNull())
        p.drawPixmap(iconRect, icon);
    else
        p.fillRect(iconRect.adjusted(6, 6, -6, -6), QColor(140, 170, 210));
    if (!caption.isEmpty()) {
        p.setFont(f);
        p.setPen(QColor(20, 50, 95));
        const QRect textRect(5, iconRect.bottom() + gap, tile.width() - 10, textHeight + 2);
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
    }
    return pm;
}

QPixmap greyed(const QPixmap& source) {
    QImage img = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            const int g = 150 + qGray(c) / 3;
            line[x] = qRgba(g, g, g, qAlpha(c) * 3 / 4);
        }
    }
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(source.devicePixelRatio());
    return pm;
}

} // namespace

QIcon themeIcon(const QString& iconName) {
    useIconTheme();
    return QIcon::fromTheme(iconName);
}

QIcon commandPicture(const QString& iconName, const QString& caption, QSize tile, int iconSize) {
    const QIcon source = themeIcon(iconName);
    const QPixmap iconPm = source.isNull() ? QPixmap() : source.pixmap(QSize(iconSize, iconSize));
    const QPixmap normal = drawTile(iconPm, caption, tile, iconSize);
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(normal, QIcon::Active);
    icon.addPixmap(greyed(normal), QIcon::Disabled);
    return icon;
}
