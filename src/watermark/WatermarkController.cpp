/*
 * Picks the image or text placement view by the active watermark option. It maps that view's
 * anchored position into frame coordinates and switches the visible view, panel and menu items to
 * the active kind. It also writes rendered watermark images to fresh PNG files. writeCGImageToFile
 * gets a new temporary path and hands it to writePngFile, which creates the file exclusively and
 * removes it on any failure, so a failed call leaves no file behind.
 */
#include "watermark/WatermarkController.h"

#include "core/String+Extensions.h"
#include "platform/PathExtensions.h"
#include "watermark/CustomImageView.h"
#include "watermark/CustomTextView.h"
#include "watermark/PlacementGeometry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QUuid>
#include <QWidget>

WatermarkController::WatermarkController(QObject *parent)
    : QObject(parent)
{
}

WatermarkController::~WatermarkController() = default;

CustomView *WatermarkController::watermarkView() const
{
    // Every option other than image, WatermarkOptionNone included, yields the text view; either
    // QPointer may be null when its view was never set or has been destroyed.
    if (m_option == WatermarkOptionImage)
        return imageView.data();
    return textView.data();
}

QPointF WatermarkController::calculateWatermarkPosition(QSizeF size, QSizeF videoSize, bool onExport) const
{
    const CustomView *view = watermarkView();
    // Without a view the position is computed from a zero anchored position instead of failing.
    const QSizeF imagePos = view ? view->imagePos() : QSizeF(0.0, 0.0);
    return PlacementGeometry::watermarkPosition(imagePos, size, videoSize, onExport);
}

void WatermarkController::openWatermarkPanel()
{
    const auto setEnabled = [](QAction *item, bool enabled) {
        if (item)
            item->setEnabled(enabled);
    };
    const auto hide = [](QWidget *widget) {
        if (widget)
            widget->hide();
    };
    const auto show = [](QWidget *widget) {
        if (widget)
            widget->show();
    };
    // Ordering a panel front does not make it key.
    const auto orderFront = [](QWidget *panel) {
        if (!panel)
            return;
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
        panel->show();
        panel->raise();
    };

    // Each case hides the other kind's view and panel before showing its own, so at most one kind
    // is on screen.
    switch (m_option) {
    case WatermarkOptionText:
        setEnabled(imageWindowMenuItem, false);
        setEnabled(textWindowMenuItem, true);
        setEnabled(textWatermarkMenuItem, false);
        hide(imageView);
        hide(imageWatermarkPanel);
        show(textView);
        orderFront(textWatermarkPanel);
        break;
    case WatermarkOptionImage:
        setEnabled(textWindowMenuItem, false);
        setEnabled(imageWindowMenuItem, true);
        setEnabled(textWatermarkMenuItem, true);
        hide(textView);
        hide(textWatermarkPanel);
        show(imageView);
        orderFront(imageWatermarkPanel);
        break;
    case WatermarkOptionNone:
        break;
    }
}

QString WatermarkController::freshTemporaryPngPath(QString *error)
{
    // "Renquil-<UUID>.png" in the application's private temporary folder.
    return StringExtensions::tempFilePath(error);
}

bool WatermarkController::writePngFile(const QImage &image, const QString &path, QString *error)
{
    if (image.isNull() || path.isEmpty())
        return false;
    QFile file(path);
    // Exclusive creation: fails on any existing entry, a link included.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "png");
    // zlib's fastest level: the file is read once, by ffmpeg, and deleted.
    writer.setQuality(80);
    bool written = writer.write(image);
    // flush() is called first so it runs even after a failed write; close() and the error check
    // after it catch what the device reports last.
    written = file.flush() && written;
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    if (!written) {
        if (error)
            *error = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        // Removing the partly written file means a failed write leaves nothing at the path.
        file.remove();
    }
    return written;
}

QString WatermarkController::writeCGImageToFile(const QImage &image, QString *error)
{
    if (image.isNull())
        return {};
    QString reason;
    QString path = freshTemporaryPngPath(&reason);
    // When no path could be made, reason already holds freshTemporaryPngPath's error; only a
    // failed write is prefixed with the folder, as "<folder>": <reason>.
    if (!path.isEmpty() && !writePngFile(image, path, &reason)) {
        reason = QStringLiteral("\"%1\": %2").arg(PathExtensions::deletingLastPathComponent(path), reason);
        path.clear();
    }
    if (path.isEmpty() && error)
        *error = tr("The watermark image could not be written to the temporary folder %1.").arg(reason);
    return path;
}
