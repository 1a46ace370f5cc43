/*
 * Renders bundled SVG images to pixmaps at the screen's pixel ratio and keeps each one in a cache
 * for the life of the process; the icon helpers wrap those pixmaps.
 */
#include "player/PlayerArtwork.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace PlayerArtwork {

QPixmap imageNamed(const QString &name)
{
    static QHash<QString, QPixmap> cache;
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The ratio is part of the key, so the same name on another ratio is rendered anew.
    const QString key = name + QLatin1Char('@') + QString::number(ratio);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    QSvgRenderer renderer(QStringLiteral(":/player/%1.svg").arg(name));
    if (!renderer.isValid())
        return {};
    const QSize points = renderer.defaultSize();
    // The pixel size is the point size times the ratio, rounded up: 15 points at 1.5 give 23
    // pixels.
    QPixmap image(QSize(int(std::ceil(points.width() * ratio)), int(std::ceil(points.height() * ratio))));
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    // With the ratio set, the pixmap lays out at its size in points.
    image.setDevicePixelRatio(ratio);
    cache.insert(key, image);
    return image;
}

QIcon iconNamed(const QString &name)
{
    QIcon icon;
    icon.addPixmap(imageNamed(name));
    return icon;
}

QIcon iconNamed(const QString &off, const QString &on)
{
    QIcon icon;
    icon.addPixmap(imageNamed(off), QIcon::Normal, QIcon::Off);
    icon.addPixmap(imageNamed(on), QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace PlayerArtwork
