#include "core/WatermarkInterface.h"

#include "core/AppController.h"
#include "platform/KeyboardAccess.h"
#include "platform/PullDownButton.h"
#include "watermark/WatermarkController.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace WatermarkInterface {

namespace {

QMenu *findMenu(QMenuBar *bar, const QString &objectName)
{
    return bar->findChild<QMenu *>(objectName);
}

} // namespace

void build(AppController *appController, WatermarkController *watermarkController, QMainWindow *window,
           QWidget *bottomBar)
{
    QMenuBar *bar = window->menuBar();

    // The "Watermark" menu, before "Window" (or "Help").
    auto *menu = new QMenu(QObject::tr("W&atermark"), bar);
    menu->setObjectName(QStringLiteral("watermarkMenu"));
    QAction *before = nullptr;
    if (QMenu *windowMenu = findMenu(bar, QStringLiteral("windowMenu")))
        before = windowMenu->menuAction();
    else if (!bar->actions().isEmpty() && bar->actions().last()->text() == QObject::tr("&Help"))
        before = bar->actions().last();
    bar->insertMenu(before, menu);

    QAction *addImage = menu->addAction(QObject::tr("Add &Image Watermark\u2026"));
    addImage->setObjectName(QStringLiteral("addImageWatermarkAction"));
    addImage->setData(1);
    QAction *addText = menu->addAction(QObject::tr("Add &Text Watermark"));
    addText->setObjectName(QStringLiteral("addTextWatermarkAction"));
    addText->setData(2);
    addText->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    // The menu item and the pop-up's entry add the same way; the panel of
    // the watermark added then takes the keyboard. The pop-up calls the
    // action itself rather than triggering the menu item, which adding the
    // text watermark has disabled.
    const auto add = [appController, watermarkController](QAction *item) {
        if (!appController->insertMenuAction(item))
            return; // nothing added (a cancelled choice, a file that does not decode)
        const bool image = item->data().toInt() == 1;
        QWidget *panel = image ? watermarkController->imageWatermarkPanel : watermarkController->textWatermarkPanel;
        if (panel && panel->isVisible())
            KeyboardAccess::activatePanel(panel);
    };
    for (QAction *item : {addImage, addText})
        QObject::connect(item, &QAction::triggered, appController, [add, item] { add(item); });
    watermarkController->textWatermarkMenuItem = addText;

    // The panels' items, enabled while their kind is shown.
    menu->addSeparator();
    QAction *imagePanel = menu->addAction(QObject::tr("I&mage Watermark Panel"));
    imagePanel->setObjectName(QStringLiteral("imageWindowMenuItem"));
    QAction *textPanel = menu->addAction(QObject::tr("Te&xt Watermark Panel"));
    textPanel->setObjectName(QStringLiteral("textWindowMenuItem"));
    for (QAction *item : {imagePanel, textPanel}) {
        item->setEnabled(false);
        const bool image = item == imagePanel;
        QObject::connect(item, &QAction::triggered, watermarkController, [watermarkController, image] {
            QWidget *panel = image ? watermarkController->imageWatermarkPanel : watermarkController->textWatermarkPanel;
            KeyboardAccess::activatePanel(panel);
        });
    }
    watermarkController->imageWindowMenuItem = imagePanel;
    watermarkController->textWindowMenuItem = textPanel;

    // The pop-up: index 0 is its title, 1 the image item, 2 the text item;
    // the mark shows the watermark last added.
    auto *popup = new PullDownButton(bottomBar);
    popup->setObjectName(QStringLiteral("watermarkOptionButton"));
    popup->addItem(QObject::tr("Watermark"));
    popup->addItem(QObject::tr("Image\u2026"));
    popup->addItem(QObject::tr("Text"));
    popup->setToolTip(QObject::tr("Add a watermark"));
    // Room for the marks beside the titles.
    popup->view()->setMinimumWidth(popup->sizeHint().width() + 4 * popup->fontMetrics().averageCharWidth() + 24);
    QObject::connect(popup, &QComboBox::activated, appController, [popup, add, addImage, addText](int index) {
        popup->setCurrentIndex(0);
        if (index == 1)
            add(addImage);
        else if (index == 2)
            add(addText);
    });
    auto *layout = qobject_cast<QBoxLayout *>(bottomBar->layout());
    if (!layout) {
        layout = new QHBoxLayout(bottomBar);
        layout->setContentsMargins(12, 0, 12, 0);
    }
    layout->addWidget(popup);
    appController->watermarkOptionButton = popup;
    appController->setWatermarkOption(appController->watermarkOption);
}

} // namespace WatermarkInterface
