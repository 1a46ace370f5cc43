/*
 * Drives the watermark actions of a full MainInterface: AppController's add-text and add-image
 * actions, its menu items and the watermark option pop-up, checking WatermarkController's option,
 * views and panels. The image file dialog never appears, because imagePanelResponder is replaced
 * by a lambda that records the dialog's title and returns answer, where an empty answer means
 * cancel. Each test starts with one selected 1920×1080 input item and the main window shown, and
 * test images are generated into a temporary directory. The option values are 0 for none, 1 for
 * image and 2 for text, matching the pop-up's entry indices and the menu actions' data tags.
 */
#include "common/TestItems.h"
#include "common/TestMain.h"

#include "core/AppController.h"
#include "core/ArrayController.h"
#include "core/BorderlessWindow.h"
#include "core/MainInterface.h"
#include "platform/Settings.h"
#include "watermark/CustomImageView.h"
#include "watermark/CustomTextView.h"
#include "watermark/SettingsExtensions.h"
#include "watermark/WatermarkController.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QAbstractItemView>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <memory>

namespace {

// Builds a test item of the given pixel size and gives it the ratio for that size; a 0×0 item
// stands for a file without a picture, with ratio 0.
RQObjectPtr item(const QString &path, int width, int height)
{
    RQObjectPtr object = TestItems::sizedItem(path, width, height);
    object->setRatio(RQObject::ratioForSize(width, height));
    return object;
}

// Reads each pop-up entry's check state from Qt::CheckStateRole; an entry without such data
// converts to 0, which is Qt::Unchecked.
QList<Qt::CheckState> marks(QComboBox *button)
{
    QList<Qt::CheckState> states;
    for (int i = 0; i < button->count(); ++i)
        states << Qt::CheckState(button->itemData(i, Qt::CheckStateRole).toInt());
    return states;
}

} // namespace

class TestWatermarkActions : public QObject
{
    Q_OBJECT

    QTemporaryDir files;
    std::unique_ptr<MainInterface> ui;
    AppController *app = nullptr;
    WatermarkController *watermark = nullptr;
    QString answer; // what the image panel answers; empty: cancel
    // Titles of every image panel shown, in order, so tests can count how often the panel opened.
    QStringList panelTitles;

    // Writes a w×h semi-transparent red image, in the format given by the file extension, only if
    // the file is missing. A later call with the same name therefore returns the same path without
    // rewriting the file.
    QString imageFile(const QString &name, int w, int h)
    {
        const QString path = files.filePath(name);
        if (!QFile::exists(path)) {
            QImage image(w, h, QImage::Format_ARGB32);
            image.fill(QColor(200, 40, 40, 200));
            image.save(path);
        }
        return path;
    }

    // Finds a main-window action by object name; returns null if no action has that name.
    QAction *menuItem(const QString &name) const { return ui->mainWindow->findChild<QAction *>(name); }

private Q_SLOTS:
    // Clears the stored watermark positions so every layout starts from the defaults, builds the
    // interface and installs the recording responder. The window must be exposed because the tests
    // check widget visibility.
    void init()
    {
        for (const QString &key : {RQImageWatermarkPosition, RQTextWatermarkPosition})
            Settings::standard().removeObject(key);
        ui = std::make_unique<MainInterface>();
        app = ui->appController;
        watermark = ui->watermarkController;
        answer.clear();
        panelTitles.clear();
        app->imagePanelResponder = [this](QFileDialog &panel) {
            panelTitles << panel.windowTitle();
            return answer;
        };
        app->inputFileArrayController->setArrangedObjects({item(QStringLiteral("/v/hd.mp4"), 1920, 1080)});
        app->inputFileArrayController->setSelectionIndex(0);
        ui->show();
        QVERIFY(QTest::qWaitForWindowExposed(ui->mainWindow));
    }

    void cleanup() { ui.reset(); }

    // Replaces the responder to capture how the panel is set up: its title, the message label
    // found by object name, the name filters and the file mode. Returning an empty string cancels
    // the panel, which must leave no watermark, option 0 and the controller at none.
    void imagePanel()
    {
        QString title, message, filter;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        app->imagePanelResponder = [&](QFileDialog &panel) {
            title = panel.windowTitle();
            if (auto *label = panel.findChild<QLabel *>(QStringLiteral("imagePanelMessage")))
                message = label->text();
            filter = panel.nameFilters().join(QLatin1Char(';'));
            mode = panel.fileMode();
            return QString();
        };
        app->addImageWatermark();
        QCOMPARE(title, QStringLiteral("Image Watermark"));
        QCOMPARE(message, QStringLiteral("Please choose an image file"));
        QCOMPARE(mode, QFileDialog::ExistingFile);
        // Each listed pattern only has to appear somewhere in the joined filter string.
        for (const char *type : {"*.png", "*.jpg", "*.jpeg", "*.bmp", "*.gif"})
            QVERIFY2(filter.contains(QLatin1String(type)), type);
        // Cancelled: nothing changes.
        QVERIFY(!app->isWatermarked());
        QCOMPARE(app->watermarkOption, 0);
        QCOMPARE(watermark->option(), WatermarkOptionNone);
    }

    // Adding text sets option 2, shows the text view and its panel, keeps the image view hidden
    // and checks only the third pop-up entry.
    void addingTextTwice()
    {
        app->addTextWatermark();
        QCOMPARE(watermark->option(), WatermarkOptionText);
        QCOMPARE(app->watermarkOption, 2);
        QVERIFY(app->isWatermarked());
        QVERIFY(watermark->textView->isVisible() && watermark->textWatermarkPanel->isVisible());
        QVERIFY(!watermark->imageView->isVisible());
        QCOMPARE(marks(app->watermarkOptionButton), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked, Qt::Checked}));

        // The second time skips the set-up: the face chosen since stays.
        watermark->setSelectedFontTypeIndex(1);
        watermark->textWatermarkPanel->hide();
        app->addTextWatermark();
        QCOMPARE(watermark->selectedFontTypeIndex(), 1);
        QVERIFY(watermark->textWatermarkPanel->isVisible());
        QVERIFY(ui->overlayWindow->isVisible());
    }

    // The screen width is the image's pixel width divided by the item ratio, and for the 1920-wide
    // item that ratio is 1920 / 800 = 2.4. So 400 px shows as 167 after rounding and 240 px as
    // exactly 100. The second image replaces the first entirely, and each add opens the panel,
    // hence two recorded titles.
    void imagesReplaceEachOther()
    {
        answer = imageFile("first.png", 400, 200);
        app->addImageWatermark();
        QCOMPARE(watermark->option(), WatermarkOptionImage);
        QCOMPARE(app->watermarkFile, answer);
        QCOMPARE(watermark->imageView->originalImageSize(), QSizeF(400, 200));
        QCOMPARE(watermark->screenWidth, 167.0); // 400 / 2.4
        QVERIFY(watermark->imageView->isVisible() && watermark->imageWatermarkPanel->isVisible());

        answer = imageFile("second.png", 240, 120);
        app->addImageWatermark();
        QCOMPARE(app->watermarkFile, answer);
        QCOMPARE(watermark->imageView->originalImageSize(), QSizeF(240, 120));
        QCOMPARE(watermark->screenWidth, 100.0);
        QCOMPARE(app->watermarkOption, 1);
        QCOMPARE(marks(app->watermarkOptionButton), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
        QCOMPARE(panelTitles.size(), 2);
    }

    // Switching kinds hides the other kind's view and panel; going back to image opens the panel
    // again, which answers the same file.
    void switchingKinds()
    {
        answer = imageFile("first.png", 400, 200);
        app->addImageWatermark();
        app->addTextWatermark();
        QCOMPARE(app->watermarkOption, 2);
        QCOMPARE(watermark->option(), WatermarkOptionText);
        QVERIFY(!watermark->imageView->isVisible() && watermark->textView->isVisible());
        QVERIFY(!watermark->imageWatermarkPanel->isVisible());

        app->addImageWatermark();
        QCOMPARE(app->watermarkOption, 1);
        QCOMPARE(watermark->option(), WatermarkOptionImage);
        QVERIFY(watermark->imageView->isVisible() && !watermark->textView->isVisible());
    }

    // The menu actions carry their option as data. The text item is disabled once text is added
    // and enabled again by the image item, even when its panel is cancelled.
    void menuEnablesTheTextItem()
    {
        QAction *addText = menuItem(QStringLiteral("addTextWatermarkAction"));
        QAction *addImage = menuItem(QStringLiteral("addImageWatermarkAction"));
        QVERIFY(addText && addImage);
        QCOMPARE(addImage->data().toInt(), 1);
        QCOMPARE(addText->data().toInt(), 2);

        addText->trigger();
        QCOMPARE(watermark->option(), WatermarkOptionText);
        QVERIFY(!addText->isEnabled());
        // The image item enables text again, even when its panel is cancelled.
        answer.clear();
        addImage->trigger();
        QCOMPARE(watermark->option(), WatermarkOptionText);
        QVERIFY(addText->isEnabled());

        // Any other tag adds text and enables the text item.
        QMenu menu;
        QAction *other = menu.addAction(QStringLiteral("other"));
        other->setData(7);
        QAction *text = menu.addAction(QStringLiteral("text"));
        text->setData(2);
        text->setEnabled(false);
        // The action enabled is the one tagged 2 in the local menu that holds other, not the main
        // window's text item.
        app->insertMenuAction(other);
        QVERIFY(text->isEnabled());
        QCOMPARE(watermark->option(), WatermarkOptionText);
    }

    // Activating a pop-up entry dispatches its action, but the shown index goes back to 0; the
    // chosen option is shown by check marks instead.
    void popupDispatchesAndMarks()
    {
        QComboBox *button = app->watermarkOptionButton;
        QCOMPARE(button->count(), 3);
        answer = imageFile("first.png", 400, 200);
        Q_EMIT button->activated(1);
        QCOMPARE(watermark->option(), WatermarkOptionImage);
        QCOMPARE(button->currentIndex(), 0);
        Q_EMIT button->activated(2);
        QCOMPARE(watermark->option(), WatermarkOptionText);
        QCOMPARE(marks(button), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked, Qt::Checked}));

        // A pop-up of two items: the image marks item 1, text marks none.
        QComboBox two;
        two.addItems({QStringLiteral("a"), QStringLiteral("b")});
        // With a two-entry pop-up, option 2 has no entry to mark, so all marks are cleared while
        // the option is still stored; with no pop-up at all, setWatermarkOption still stores the
        // option.
        app->watermarkOptionButton = &two;
        app->setWatermarkOption(1);
        QCOMPARE(marks(&two), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked}));
        app->setWatermarkOption(2);
        QCOMPARE(marks(&two), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked}));
        QCOMPARE(app->watermarkOption, 2);
        app->watermarkOptionButton = nullptr;
        app->setWatermarkOption(1);
        QCOMPARE(app->watermarkOption, 1);
    }

    // Moving through the pop-up does nothing; an entry acts when it is
    // chosen with Return or Space in the open list.
    void popupActsOnlyWhenAnEntryIsChosen()
    {
        QComboBox *button = app->watermarkOptionButton;
        button->setFocus();
        // Each of these keys would change a closed combo box's selection. Here the pop-up opens
        // its list instead and acts on nothing, and Escape closes the list before the next key.
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_PageDown, Qt::Key_T}) {
            QTest::keyClick(button, key);
            QVERIFY(panelTitles.isEmpty());
            QCOMPARE(watermark->option(), WatermarkOptionNone);
            QTRY_VERIFY(button->view()->isVisible()); // opened instead
            QTest::keyClick(button->view(), Qt::Key_Escape);
            QTRY_VERIFY(!button->view()->isVisible());
        }
        // A downward wheel step over the button would normally move to the next entry; here the
        // index must stay 0 and no panel may open.
        QWheelEvent wheel(QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(button, &wheel);
        QCOMPARE(button->currentIndex(), 0);
        QVERIFY(panelTitles.isEmpty());

        // Down to the image entry and Return: its panel (cancelled here).
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_VERIFY(button->view()->isVisible());
        QTest::keyClick(button->view(), Qt::Key_Down);
        // Highlighting the image entry alone opens nothing; only Return chooses it, and the panel,
        // cancelled by the empty answer, records its title.
        QVERIFY(panelTitles.isEmpty());
        QTest::keyClick(button->view(), Qt::Key_Return);
        QCOMPARE(panelTitles, QStringList{"Image Watermark"});
        // Down twice to the text entry and Space.
        QTest::keyClick(button, Qt::Key_Down);
        QTRY_VERIFY(button->view()->isVisible());
        QTest::keyClick(button->view(), Qt::Key_Down);
        QTest::keyClick(button->view(), Qt::Key_Down);
        // Moving to the text entry still leaves the option at none; Space then chooses it, and the
        // shown index goes back to 0.
        QCOMPARE(watermark->option(), WatermarkOptionNone);
        QTest::keyClick(button->view(), Qt::Key_Space);
        QCOMPARE(watermark->option(), WatermarkOptionText);
        QCOMPARE(button->currentIndex(), 0);
    }

    // Once a text watermark exists (the menu's text item disabled), the
    // pop-up's Text still lays it out again and brings its panel back.
    void popupTextAgainShowsTheTextWatermark()
    {
        // Activating Text a second time, after its view and panel were hidden, must show both
        // again and keep the marks on Text.
        QComboBox *button = app->watermarkOptionButton;
        Q_EMIT button->activated(2);
        QVERIFY(!menuItem(QStringLiteral("addTextWatermarkAction"))->isEnabled());
        watermark->textWatermarkPanel->hide();
        watermark->textView->hide();
        Q_EMIT button->activated(2);
        QVERIFY(watermark->textWatermarkPanel->isVisible());
        QVERIFY(watermark->textView->isVisible());
        QCOMPARE(watermark->option(), WatermarkOptionText);
        QCOMPARE(marks(button), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked, Qt::Checked}));
    }

    // With no input items, the chosen image is stored on the app as its file and option 1. The
    // controller stays at none with its panel hidden, since there is no item to lay the image out
    // against.
    void imageChosenWithAnEmptyQueueIsLaidOutAtTheFirstSelection()
    {
        app->inputFileArrayController->setArrangedObjects({});
        answer = imageFile("first.png", 400, 200);
        app->addImageWatermark();
        QVERIFY(app->isWatermarked());
        QCOMPARE(app->watermarkOption, 1);
        QCOMPARE(app->watermarkFile, answer);
        QCOMPARE(watermark->option(), WatermarkOptionNone);
        QVERIFY(!watermark->imageWatermarkPanel->isVisible());

        // The first selection re-lays the watermark: the mark says image.
        app->inputFileArrayController->setArrangedObjects({item(QStringLiteral("/v/small.mp4"), 800, 450)});
        app->inputFileArrayController->setSelectionIndex(0);
        // For the 800×450 item the ratio is 800 / 800 = 1, so the 400-pixel image keeps a screen
        // width of 400.
        app->updateWatermarkView();
        QCOMPARE(watermark->option(), WatermarkOptionImage);
        QCOMPARE(watermark->screenWidth, 400.0);
        QVERIFY(watermark->imageView->isVisible() && watermark->imageWatermarkPanel->isVisible());
    }

    // A file that does not decode, or decodes only in part (whatever part
    // decodes would be overlaid), is refused with a message.
    void undecodableImageIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // Builds a 300×200 image whose pixels vary with x and y, then encodes it in memory in the
        // given format.
        const auto encoded = [](const char *format) {
            QImage image(300, 200, QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, 255));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, format);
            return bytes;
        };
        const QByteArray png = encoded("PNG");
        const QByteArray jpeg = encoded("JPEG");
        QByteArray corrupt = png;
        // The XOR changes the middle byte, so the file keeps its full length but no longer matches
        // its encoded content.
        corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x55);
        QTest::newRow("not an image") << "broken.jpg" << QByteArray("not an image");
        // Keeping the first two thirds of each encoding gives a file whose start is intact but
        // whose end is missing.
        QTest::newRow("truncated PNG") << "cut.png" << png.left(png.size() * 2 / 3);
        QTest::newRow("PNG with a damaged chunk") << "damaged.png" << corrupt;
        QTest::newRow("truncated JPEG") << "cut.jpg" << jpeg.left(jpeg.size() * 2 / 3);
    }

    // A good image is loaded first. Adding the broken file must keep that image's file, its
    // 400×200 size and its screen width of 167, and post a message naming the broken file.
    void undecodableImageIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        answer = imageFile("first.png", 400, 200);
        app->addImageWatermark();
        const QString broken = files.filePath(name);
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        answer = broken;
        app->addImageWatermark();
        // imageFile returns the existing path without rewriting the file, so here it serves as the
        // first image's path.
        QCOMPARE(app->watermarkFile, imageFile("first.png", 400, 200));
        QCOMPARE(watermark->imageView->originalImageSize(), QSizeF(400, 200));
        QVERIFY(app->watermarkMessage());
        QVERIFY(app->watermarkMessage()->text().contains(name));
        QCOMPARE(watermark->screenWidth, 167.0);
    }

    // A selected item with ratio 0 must not re-lay the image: the frame stays, and so does the
    // ratio from the 1920-wide item, 1920 / 800.
    void itemWithoutPictureLeavesTheLayout()
    {
        answer = imageFile("first.png", 400, 200);
        app->addImageWatermark();
        const CustomView::Rect frame = watermark->imageView->frame();
        // A file that is not a movie: ratio 0.
        app->inputFileArrayController->setArrangedObjects({item(QStringLiteral("/v/notes.mp4"), 0, 0)});
        app->inputFileArrayController->setSelectionIndex(0);
        app->updateWatermarkView();
        QCOMPARE(watermark->imageView->frame(), frame);
        QCOMPARE(watermark->imageView->ratio(), 1920.0 / 800.0);
    }

    // Checks the built main window: a watermark menu in the menu bar, and the controller's text
    // menu item being the main window's add-text action. Both window menu items must exist, and
    // the pop-up must sit visible in the bottom bar.
    void mainWindowHasTheMenuAndThePopup()
    {
        auto *menu = ui->mainWindow->menuBar()->findChild<QMenu *>(QStringLiteral("watermarkMenu"));
        QVERIFY(menu);
        QCOMPARE(watermark->textWatermarkMenuItem.data(), menuItem(QStringLiteral("addTextWatermarkAction")));
        QVERIFY(watermark->imageWindowMenuItem && watermark->textWindowMenuItem);
        QVERIFY(app->watermarkOptionButton);
        QCOMPARE(app->watermarkOptionButton->parentWidget(), ui->bottomBar);
        QVERIFY(app->watermarkOptionButton->isVisible());
    }
};

RQ_TEST_MAIN(TestWatermarkActions)
#include "tst_watermarkactions.moc"
