// The watermark actions: adding a text or an image watermark, the watermark
// menu and pop-up, laying the active watermark out again over the selected
// item, and the watermark's part of each exported item's ffmpeg command.

#include "core/AppController.h"

#include "core/BorderlessWindow.h"
#include "core/WatermarkGraph.h"
#include "platform/Image.h"
#include "platform/MessageSheet.h"
#include "platform/PathExtensions.h"
#include "watermark/CustomImageView.h"
#include "watermark/ImageExtensions.h"
#include "watermark/WatermarkController.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QStandardPaths>

#include <cmath>

namespace {

const QString IMAGE_PANEL_TITLE = QStringLiteral("Image Watermark");
const QString IMAGE_PANEL_MESSAGE = QStringLiteral("Please choose an image file");

constexpr int ImageItemTag = 1;
constexpr int TextItemTag = 2;

bool positiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

} // namespace

// ---------------------------------------------------------------------------
// Menu and pop-up

bool AppController::insertMenuAction(QAction *sender)
{
    const int tag = sender ? sender->data().toInt() : 0;
    bool added = true;
    if (tag == ImageItemTag)
        added = addImageWatermark();
    else
        addTextWatermark();

    if (!sender)
        return added;
    if (tag == TextItemTag) {
        sender->setEnabled(false);
        return added;
    }
    for (QObject *owner : sender->associatedObjects()) {
        auto *menu = qobject_cast<QMenu *>(owner);
        if (!menu)
            continue;
        for (QAction *item : menu->actions()) {
            if (item->data().toInt() == TextItemTag)
                item->setEnabled(true);
        }
    }
    return added;
}

void AppController::setWatermarkOption(std::int64_t option)
{
    watermarkOption = option;
    QComboBox *button = watermarkOptionButton;
    if (!button)
        return;
    for (int i = 0; i < button->count(); ++i)
        button->setItemData(i, i == option ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// ---------------------------------------------------------------------------
// Adding a watermark

void AppController::addTextWatermark()
{
    if (watermarkOption != TextItemTag) {
        setIsWatermarked(true);
        setWatermarkOption(TextItemTag);
        if (watermarkController)
            watermarkController->setInitialTextView();
    }
    updateTextView();
}

QString AppController::imageFileFilter()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns.removeDuplicates();
    return QObject::tr("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

bool AppController::addImageWatermark()
{
    QFileDialog panel(parentWindow, IMAGE_PANEL_TITLE);
    panel.setObjectName(QStringLiteral("imageWatermarkOpenPanel"));
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setNameFilter(imageFileFilter());
    QString folder = watermarkFile.isEmpty() ? QString() : PathExtensions::deletingLastPathComponent(watermarkFile);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        panel.setDirectory(folder);
    if (auto *grid = qobject_cast<QGridLayout *>(panel.layout())) {
        auto *message = new QLabel(IMAGE_PANEL_MESSAGE, &panel);
        message->setObjectName(QStringLiteral("imagePanelMessage"));
        message->setTextFormat(Qt::PlainText);
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }

    QString chosen;
    if (imagePanelResponder)
        chosen = imagePanelResponder(panel);
    else if (panel.exec() == QDialog::Accepted)
        chosen = panel.selectedFiles().value(0);
    if (chosen.isEmpty())
        return false;

    // A file that does not decode, or only in part, is refused: the previous
    // watermark stays.
    const Image image = ImageExtensions::imageWithContentsOfFile(chosen);
    if (image.isNull()) {
        if (m_watermarkMessage)
            m_watermarkMessage->close();
        const QString text = tr("The image \"%1\" could not be opened.").arg(PathExtensions::lastPathComponent(chosen));
        const QString informative = tr("The file may be damaged or incomplete, or in a format that cannot be read. "
                                       "Choose an image file such as a PNG or JPEG.");
        m_watermarkMessage = MessageSheet::open(parentWindow, QStringLiteral("watermarkMessage"), QMessageBox::Warning,
                                                text, informative);
        Q_EMIT watermarkMessageShown(text, informative);
        return false;
    }

    watermarkFile = chosen;
    if (imageView)
        imageView->setOriginalImageSize(image.size());
    setIsWatermarked(true);
    if (watermarkOption != ImageItemTag)
        setWatermarkOption(ImageItemTag);
    updateImageView();
    return true;
}

QMessageBox *AppController::watermarkMessage() const
{
    return m_watermarkMessage;
}

// ---------------------------------------------------------------------------
// Laying the watermark out again

void AppController::updateWatermarkView()
{
    if (!watermarkController)
        return;
    const WatermarkOption kind = watermarkController->option();
    // An image chosen while the queue was empty has not been laid out yet:
    // the editor holds no kind, the pop-up's mark says which.
    const bool image = kind == WatermarkOptionImage || (kind == WatermarkOptionNone && watermarkOption == ImageItemTag);
    if (image)
        updateImageView();
    else
        updateTextView();
}

void AppController::updateTextView()
{
    if (!watermarkController)
        return;
    watermarkController->updateTextView();
    watermarkController->openWatermarkPanel();
    if (overlayWindow)
        overlayWindow->makeKeyAndOrderFront();
}

void AppController::updateImageView()
{
    const RQObjectPtr item = currentImportedObject();
    if (!item || !watermarkController)
        return;
    // An item without a picture cannot take the layout: the image is laid
    // out again as it was (at the ratio of its last layout), so that the
    // filter chain holds the preview's image. A layout that cannot be made at
    // all (an overlay without area, a file that no longer decodes) leaves
    // everything as it was.
    if (!watermarkController->setInitialImageView(watermarkFile, item->ratio())
        && !(imageView && watermarkController->setInitialImageView(watermarkFile, imageView->ratio())))
        return;
    watermarkController->openWatermarkPanel();
    if (overlayWindow)
        overlayWindow->makeKeyAndOrderFront();
}

void AppController::restoreWatermarkAfterExport()
{
    if (!watermarkController)
        return;
    watermarkController->needsDisplay = true;
    if (watermarkController->option() != WatermarkOptionImage)
        return;
    if (currentImportedObject())
        updateImageView();
    else if (imageView) // the queue was emptied meanwhile: the last layout again
        watermarkController->setInitialImageView(watermarkFile, imageView->ratio());
}

// ---------------------------------------------------------------------------
// The watermark's part of an exported item's command

QStringList AppController::watermarkArgumentsForItem(const RQObjectPtr &item, QString *failure)
{
    const auto fail = [failure](const QString &reason) {
        if (failure)
            *failure = reason;
        return QStringList();
    };
    WatermarkController *controller = watermarkController;
    if (!controller || !item)
        return fail(tr("The watermark could not be prepared for this file."));
    // The picture as the preview showed it: at square pixels.
    const double W = double(item->displayWidth());
    const double H = double(item->displayHeight());
    if (!positiveFinite(W) || !positiveFinite(H) || !positiveFinite(item->ratio()))
        return fail(tr("The file has no video picture to place the watermark on."));

    // Render the watermark for this item.
    QString reason;
    QString png;
    if (controller->option() == WatermarkOptionImage) {
        controller->needsDisplay = false;
        png = controller->retrieveFinalImage(watermarkFile, &reason);
    } else {
        png = controller->retrieveFinalText(item->ratio(), &reason);
    }
    if (png.isEmpty())
        return fail(reason.isEmpty() ? tr("The watermark could not be rendered.") : reason);
    tempFileName = png;
    if (QFileInfo(png).size() <= 0)
        return fail(tr("The watermark image is empty."));

    // Its size and place in the item's own pixels.
    CustomView *view = controller->watermarkView();
    const QSizeF size = view ? view->imageSize() : QSizeF();
    if (!positiveFinite(size.width()) || !positiveFinite(size.height()))
        return fail(tr("The watermark has no usable size for this file."));
    const QPointF position = controller->calculateWatermarkPosition(size, QSizeF(W, H), true);
    if (!std::isfinite(position.x()) || !std::isfinite(position.y()))
        return fail(tr("The watermark's position could not be worked out for this file."));
    if (position.x() >= W || position.y() >= H || position.x() + size.width() <= 0 || position.y() + size.height() <= 0)
        return fail(tr("The watermark would fall outside the picture of this file."));

    // ffmpeg turns a rotated input upright before the graph sees it, and the
    // item's width and height are those of the upright picture. A picture of
    // non-square pixels is first scaled to square ones, as the preview showed
    // it, whatever pixel shapes the output format can carry.
    const bool squarePixels = item->displayWidth() == item->width() && item->displayHeight() == item->height();
    const QSize picture{int(W), int(H)};
    const QString graph = WatermarkGraph::filterGraph(png, item->rotation(), position, true,
                                                      pictureStepsForItem(picture), squarePixels ? QSize() : picture);
    return {QStringLiteral("-vf"), graph, outputFilePath};
}
