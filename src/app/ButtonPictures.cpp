/*
 * Builds command-button icons as rounded tiles with a theme icon above a caption. commandPicture
 * wraps a CommandTile icon engine around an icon that themeIcon looks up, and themeIcon sets the
 * icon theme once per process. Each pixmap request redraws the tile through drawTile, and for the
 * disabled mode passes the result through greyed.
 */
#include "app/ButtonPictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <utility>

namespace {

void useIconTheme() {
    // The static initialiser runs once per process. An empty theme name or the bare hicolor theme
    // is replaced by Adwaita, and Adwaita is set as the fallback in every case.
    static const bool done = [] {
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(done);
}

QPixmap drawTile(const QPixmap& icon, const QString& caption, QSize tile, int iconSize) {
    // Drawn at the device pixel ratio so the tile stays sharp; for example, a ratio of 2 turns a
    // 100 by 80 tile into a 200 by 160 pixmap. Without a running application the ratio is 1.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(tile * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Inset by 1.5 px so the 1.2 px border stroke is not clipped at the pixmap's edges.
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
    // A caption wider than the tile less 10 px is given two lines of height, otherwise one; an
    // empty caption takes no height and no gap.
    const int textHeight =
        caption.isEmpty()
            ? 0
            : fm.height() * (fm.horizontalAdvance(caption) > tile.width() - 10 ? 2 : 1);
    const int gap = caption.isEmpty() ? 0 : 6;
    // Icon, gap and text are centred vertically as one block; for example, height 80, icon 32, gap
    // 6 and one 16 px line give top = (80-32-6-16)/2 = 13.
    const int top = (tile.height() - iconSize - gap - textHeight) / 2;
    const QRect iconRect((tile.width() - iconSize) / 2, top, iconSize, iconSize);
    if (!icon.isNull())
        p.drawPixmap(iconRect, icon);
    else
        p.fillRect(iconRect.adjusted(6, 6, -6, -6), QColor(140, 170, 210));
    if (!caption.isEmpty()) {
        p.setFont(f);
        p.setPen(QColor(20, 50, 95));
        // QRect::bottom() is top + height - 1, so the text starts gap - 1 px below the icon; the 2
        // extra px of height keep the last line's descenders.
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
            // Maps grey 0..255 into 150..235 and cuts alpha to three quarters: black becomes 150,
            // white 235 (150 + 255/3).
            const int g = 150 + qGray(c) / 3;
            line[x] = qRgba(g, g, g, qAlpha(c) * 3 / 4);
        }
    }
    QPixmap pm = QPixmap::fromImage(img);
    // The source's ratio is set again so the grey tile draws at the same logical size as the
    // source.
    pm.setDevicePixelRatio(source.devicePixelRatio());
    return pm;
}

// A tile drawn each time it is painted rather than kept: the main window's tiles, kept with
// their grey forms, held several megabytes all day for pictures that take well under a
// millisecond to draw.
class CommandTile final : public QIconEngine {
public:
    CommandTile(QIcon source, QString caption, QSize tile, int iconSize)
        : m_source(std::move(source)), m_caption(std::move(caption)), m_tile(tile),
          m_iconSize(iconSize) {}

    // The requested size and state are ignored. Each request draws the whole tile at its own size,
    // and the source icon is asked for at iconSize.
    QPixmap pixmap(const QSize& /*size*/, QIcon::Mode mode, QIcon::State /*state*/) override {
        const QPixmap icon =
            m_source.isNull() ? QPixmap() : m_source.pixmap(QSize(m_iconSize, m_iconSize));
        const QPixmap tile = drawTile(icon, m_caption, m_tile, m_iconSize);
        return mode == QIcon::Disabled ? greyed(tile) : tile;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    // Reports the tile size, shrunk to fit when the requested size is smaller.
    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        return m_tile.boundedTo(size);
    }
    // A copy holds its own source icon and caption; the class keeps no drawn pixmaps between
    // requests.
    QIconEngine* clone() const override { return new CommandTile(*this); }
    QString key() const override { return QStringLiteral("CommandTile"); }
    // Never null, even without a theme icon, since drawTile then paints the placeholder square.
    bool isNull() override { return false; }

private:
    QIcon m_source;
    QString m_caption;
    QSize m_tile;
    int m_iconSize;
};

} // namespace

QIcon themeIcon(const QString& iconName) {
    useIconTheme();
    return QIcon::fromTheme(iconName);
}

QIcon commandPicture(const QString& iconName, const QString& caption, QSize tile, int iconSize) {
    // QIcon takes ownership of the engine passed to it.
    return QIcon(new CommandTile(themeIcon(iconName), caption, tile, iconSize));
}
