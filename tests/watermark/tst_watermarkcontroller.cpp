/*
 * Tests of WatermarkController on its own: its defaults, which view is active for each option, how
 * normalised positions map onto a frame, what opening the panel shows and enables, the PNG writers
 * and their failure paths, colours kept in settings, and how MainInterface wires the editor. Each
 * slot gets a fresh OverlayHost from init(), and cleanup() destroys it. Views created in a test
 * are children of the host's overlay, so they go away with it. The local Controller subclass lets
 * a test pick the option without going through the text or image halves.
 */
#include "common/OverlayHost.h"
#include "common/TestFiles.h"
#include "common/TestMain.h"

#include "core/AppController.h"
#include "core/BorderlessWindow.h"
#include "core/MainInterface.h"
#include "platform/ColorArchive.h"
#include "platform/PrivateTemporaryDirectory.h"
#include "platform/Settings.h"
#include "watermark/CustomImageView.h"
#include "watermark/CustomTextView.h"
#include "watermark/SettingsExtensions.h"
#include "watermark/WatermarkController.h"

#include <QAction>
#include <QMainWindow>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

// Needed so that addColumn and QFETCH can carry WatermarkOption values through the data rows.
Q_DECLARE_METATYPE(WatermarkOption)

namespace {

// The kind is switched by the text and image halves; here it is set directly.
class Controller : public WatermarkController
{
public:
    // Only assigns the protected member, so no view, panel or menu item changes with it; tests
    // that need those changes set them up by hand.
    void setOption(WatermarkOption option) { m_option = option; }
};

// Snapshot of the watermark PNGs in the private temporary folder, so a test can prove that a
// failed write left none behind.
QStringList temporaryPngs()
{
    // QDir::System is included so that entries such as broken symlinks are listed too, not only
    // regular files.
    return QDir(PrivateTemporaryDirectory::path()).entryList({QStringLiteral("Renquil-*.png")}, QDir::Files | QDir::System);
}

} // namespace

class TestWatermarkController : public QObject
{
    Q_OBJECT

    std::unique_ptr<OverlayHost> host;
    // QPointer becomes null once the host deletes its overlay, so a stale pointer never outlives a
    // test.
    QPointer<BorderlessWindow> overlay;

private Q_SLOTS:
    // Stored positions are removed first so that a position dragged or saved in one test cannot
    // shift the layout in the next.
    void init()
    {
        Settings::standard().removeObject(RQImageWatermarkPosition);
        Settings::standard().removeObject(RQTextWatermarkPosition);
        host = std::make_unique<OverlayHost>();
        overlay = host->overlay;
        host->show();
        // Geometry and visibility checks below are only meaningful once the host window is really
        // mapped.
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    }

    // Destroying the host also destroys the overlay and every view the test parented to it.
    void cleanup() { host.reset(); }

    void initialState()
    {
        WatermarkController controller;
        QCOMPARE(controller.option(), WatermarkOptionNone);
        QVERIFY(controller.needsDisplay);
        QCOMPARE(controller.currentTextSize(), 24);
        QCOMPARE(controller.currentStrokeWidth(), 0);
        QCOMPARE(controller.adjustRatio, 0.0);
        QVERIFY(controller.currentText().isEmpty());
        QVERIFY(!controller.currentColor().isValid() && !controller.currentStrokeColor().isValid());
        QVERIFY(!controller.watermarkView());
    }

    // Only the image option selects the image view; every other option, None included, falls back
    // to the text view.
    void watermarkViewFollowsTheKind_data()
    {
        QTest::addColumn<WatermarkOption>("option");
        QTest::addColumn<bool>("image");
        QTest::newRow("none: the text view") << WatermarkOptionNone << false;
        QTest::newRow("text") << WatermarkOptionText << false;
        QTest::newRow("image") << WatermarkOptionImage << true;
    }

    void watermarkViewFollowsTheKind()
    {
        QFETCH(WatermarkOption, option);
        QFETCH(bool, image);
        Controller controller;
        auto *imageView = new CustomImageView(overlay);
        auto *textView = new CustomTextView(overlay);
        controller.imageView = imageView;
        controller.textView = textView;
        controller.setOption(option);
        // The cast gives both arms of the conditional the common CustomView pointer type.
        QCOMPARE(controller.watermarkView(), image ? static_cast<CustomView *>(imageView) : textView);
    }

    // A positive fraction is measured from the left or bottom edge, and a negative one from the
    // right or top edge with the watermark's own size subtracted. The third argument chooses
    // between y counted down from the top (true) and y counted up from the bottom (false).
    void mappingReadsTheActiveView()
    {
        Controller controller;
        auto *imageView = new CustomImageView(overlay);
        auto *textView = new CustomTextView(overlay);
        controller.imageView = imageView;
        controller.textView = textView;
        imageView->setImagePos(QSizeF(-0.1, -0.05));
        textView->setImagePos(QSizeF(0.1, 0.05));
        const QSizeF size(200, 100), frame(1920, 1080);

        controller.setOption(WatermarkOptionText);
        // Text view at (0.1, 0.05): x = 0.1 * 1920 = 192; y from the top = 1080 - 0.05 * 1080 -
        // 100 = 926, or 54 from the bottom.
        QCOMPARE(controller.calculateWatermarkPosition(size, frame, true), QPointF(192, 926));
        QCOMPARE(controller.calculateWatermarkPosition(size, frame, false), QPointF(192, 54));
        controller.setOption(WatermarkOptionImage);
        // Image view at (-0.1, -0.05): x = 1920 - 192 - 200 = 1528 from the right edge; y = 54
        // from the top, or 1080 - 54 - 100 = 926 from the bottom.
        QCOMPARE(controller.calculateWatermarkPosition(size, frame, true), QPointF(1528, 54));
        QCOMPARE(controller.calculateWatermarkPosition(size, frame, false), QPointF(1528, 926));
    }

    // A watermark moved over the 800x450 preview lands at the same place in a
    // 1920x1080 frame.
    void dragInPreviewLandsAtTheSamePlaceInTheFrame()
    {
        Controller controller;
        auto *view = new CustomImageView(overlay);
        controller.imageView = view;
        controller.setOption(WatermarkOptionImage);
        const double ratio = 1920.0 / 800.0;
        // The view shows the bitmap at 1/2.4 of its frame size, so imageSize() is 150 * 2.4 by 60
        // * 2.4.
        view->setRatio(ratio);
        QImage bitmap(150, 60, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::white);
        view->setImageRep(bitmap);
        QCOMPARE(view->imageSize(), QSizeF(360, 144));

        // Drag the body from (75, 420) to (655, 40), y downward.
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(75, 420) - view->pos());
        // Moves are built by hand so that each event reports the left button as held, which is
        // what makes the view treat them as a drag.
        for (QPoint p : {QPoint(300, 300), QPoint(500, 100), QPoint(655, 40)}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(p - view->pos()), view->mapToGlobal(QPointF(p - view->pos())),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &move);
        }
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(655, 40) - view->pos());
        const QRect onScreen = view->geometry();
        // Geometry is in top-down widget coordinates: the body ends 580 from the left and 10 below
        // the top.
        QCOMPARE(onScreen, QRect(580, 0 + 10, 150, 60));

        // Laid out again over the same preview, it comes back where it was.
        const QPointF preview = controller.calculateWatermarkPosition(QSizeF(150, 60), QSizeF(800, 450), false);
        // The same spot counted up from the bottom: 450 - 10 - 60 = 380.
        QCOMPARE(preview, QPointF(580, 450 - 10 - 60));
        // In the exported frame: the same place at 2.4 pixels per point.
        const QPointF exported = controller.calculateWatermarkPosition(view->imageSize(), QSizeF(1920, 1080), true);
        // 580 * 2.4 = 1392 and 10 * 2.4 = 24 in the 1920x1080 frame, with y counted down from the
        // top.
        QCOMPARE(exported, QPointF(onScreen.x() * ratio, onScreen.y() * ratio));
    }

    void openWatermarkPanel_data()
    {
        QTest::addColumn<WatermarkOption>("option");
        QTest::newRow("text") << WatermarkOptionText;
        QTest::newRow("image") << WatermarkOptionImage;
        QTest::newRow("none") << WatermarkOptionNone;
    }

    // Before the call the text view and text panel are visible and the image ones hidden, so the
    // image row also proves that the text side is hidden again.
    void openWatermarkPanel()
    {
        QFETCH(WatermarkOption, option);
        Controller controller;
        QAction imageWindowItem, textWindowItem, textWatermarkItem;
        auto *imageView = new CustomImageView(overlay);
        auto *textView = new CustomTextView(overlay);
        imageView->hide();
        textView->show();
        // The panels are Qt::Tool windows owned by the host, as MainInterface builds them.
        QWidget imagePanel(host.get(), Qt::Tool), textPanel(host.get(), Qt::Tool);
        textPanel.show();
        controller.imageWindowMenuItem = &imageWindowItem;
        controller.textWindowMenuItem = &textWindowItem;
        controller.textWatermarkMenuItem = &textWatermarkItem;
        controller.imageView = imageView;
        controller.textView = textView;
        controller.imageWatermarkPanel = &imagePanel;
        controller.textWatermarkPanel = &textPanel;
        controller.setOption(option);

        controller.openWatermarkPanel();

        const bool text = option == WatermarkOptionText;
        const bool image = option == WatermarkOptionImage;
        if (option == WatermarkOptionNone) {
            // Nothing changes.
            QVERIFY(imageWindowItem.isEnabled() && textWindowItem.isEnabled() && textWatermarkItem.isEnabled());
            QVERIFY(!imageView->isVisible() && textView->isVisible());
            QVERIFY(!imagePanel.isVisible() && textPanel.isVisible());
            return;
        }
        // Text: only the text window item is enabled. Image: the image window item and the text
        // watermark item are enabled.
        QCOMPARE(imageWindowItem.isEnabled(), image);
        QCOMPARE(textWindowItem.isEnabled(), text);
        QCOMPARE(textWatermarkItem.isEnabled(), image);
        QCOMPARE(imageView->isVisible(), image);
        QCOMPARE(textView->isVisible(), text);
        QCOMPARE(imagePanel.isVisible(), image);
        QCOMPARE(textPanel.isVisible(), text);
    }

    // Round trip through the default PNG writer, including a half-transparent pixel stored
    // premultiplied.
    void pngWriter()
    {
        QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setPixelColor(1, 1, QColor(255, 0, 0, 128)); // half-transparent red
        image.setPixelColor(2, 2, QColor(0, 0, 255));

        const QString first = WatermarkController::writeCGImageToFile(image);
        const QString second = WatermarkController::writeCGImageToFile(image);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        // Each call creates a new file; a second write of the same image must not reuse or
        // overwrite the first.
        QVERIFY(first != second);
        const QFileInfo info(first);
        // In the application's private temporary folder.
        QCOMPARE(info.absolutePath(), QFileInfo(PrivateTemporaryDirectory::path()).absoluteFilePath());
        QVERIFY(info.fileName().startsWith(QStringLiteral("Renquil-")) && info.fileName().endsWith(QStringLiteral(".png")));
        // The UUID in upper case.
        QCOMPARE(info.fileName(), info.fileName().left(8) + info.fileName().mid(8, 36).toUpper() + QStringLiteral(".png"));

        QImageReader reader(first);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage back = reader.read().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(back.size(), QSize(4, 3));
        QCOMPARE(qAlpha(back.pixel(1, 1)), 128);
        // Un-premultiplying an alpha of 128 can round the red channel, so 254 is accepted as well
        // as 255.
        QVERIFY(qRed(back.pixel(1, 1)) >= 254 && qGreen(back.pixel(1, 1)) == 0);
        QCOMPARE(back.pixel(2, 2), qRgba(0, 0, 255, 255));
        QCOMPARE(qAlpha(back.pixel(0, 0)), 0);
        // Both files are removed so that later snapshots from temporaryPngs() start clean.
        QFile::remove(first);
        QFile::remove(second);
    }

    void pngWriterFailures()
    {
        // A null image: no path, no file.
        const QStringList before = temporaryPngs();
        QVERIFY(WatermarkController::writeCGImageToFile(QImage()).isEmpty());
        QCOMPARE(temporaryPngs(), before);

        QTemporaryDir dir;
        QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::green);

        // A file that is already there is neither replaced nor removed.
        const QString taken = dir.filePath(QStringLiteral("taken.png"));
        {
            QFile file(taken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        // The write must fail rather than truncate or replace the existing file.
        QVERIFY(!WatermarkController::writePngFile(image, taken));
        QFile kept(taken);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));

        // A link placed at the path is not followed.
        const QString target = dir.filePath(QStringLiteral("target"));
        const QString link = dir.filePath(QStringLiteral("link.png"));
        // A dangling link: had the writer followed it, "target" would now exist.
        QVERIFY(QFile::link(target, link));
        QVERIFY(!WatermarkController::writePngFile(image, link));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QFileInfo(link).isSymLink());

        // A folder that cannot be written: nothing is left behind.
        const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.png"));
        QString error;
        QVERIFY(!WatermarkController::writePngFile(image, missing, &error));
        // The reason is the system error text for a missing path component.
        QCOMPARE(error, QStringLiteral("No such file or directory"));

        // A temporary folder that cannot be used: the reason names it and
        // says why.
        const QByteArray savedTemporary = qgetenv("TMPDIR");
        const auto writtenWithTemporaryFolder = [&](const QString &folder) {
            PrivateTemporaryDirectory::remove();
            qputenv("TMPDIR", QFile::encodeName(folder));
            error.clear();
            const QString written = WatermarkController::writeCGImageToFile(image, &error);
            // TMPDIR is put back before returning, so a failed check afterwards cannot leave it
            // pointing at the broken folder.
            qputenv("TMPDIR", savedTemporary);
            PrivateTemporaryDirectory::remove();
            return written;
        };
        const QString reason = QStringLiteral("The watermark image could not be written to the temporary folder \"%1\": %2.");
        const QString file = dir.filePath(QStringLiteral("file"));
        QVERIFY(TestFiles::write(file, "not a folder"));
        // A regular file where the folder should be gives "Not a directory" in the reason.
        QVERIFY(writtenWithTemporaryFolder(file).isEmpty());
        QCOMPARE(error, reason.arg(file, QStringLiteral("Not a directory")));
        const QString gone = dir.filePath(QStringLiteral("gone"));
        QVERIFY(writtenWithTemporaryFolder(gone).isEmpty());
        QCOMPARE(error, reason.arg(gone, QStringLiteral("No such file or directory")));
        // Root ignores permission bits, so the locked-folder case would succeed and is skipped.
        if (::geteuid() != 0) {
            const QString locked = dir.filePath(QStringLiteral("locked"));
            QVERIFY(QDir().mkdir(locked));
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QVERIFY(!WatermarkController::writePngFile(image, locked + QStringLiteral("/x.png")));
            QVERIFY(!QFileInfo::exists(locked + QStringLiteral("/x.png")));
            // Write permission is given back so that QTemporaryDir can delete the folder.
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }

    // Checks that a write failing after the file was opened removes the partial file instead of
    // leaving a truncated PNG.
    void pngWriterLeavesNoPartialFileWhenAWriteFails()
    {
        // A file-size limit makes the write fail once the file is created.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.png"));
        QImage noise(256, 256, QImage::Format_ARGB32_Premultiplied);
        // A fixed seed makes the noise the same on every run. Noise keeps PNG compression from
        // shrinking the image under the 4096-byte limit.
        quint32 seed = 12345;
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The top byte is forced to 0xff so every pixel is opaque.
                noise.setPixel(x, y, seed | 0xff000000u);
            }
        }
        struct rlimit saved {};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // Going past RLIMIT_FSIZE raises SIGXFSZ, which would kill the test; with it ignored the
        // write fails with an error instead.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = saved;
        limited.rlim_cur = 4096;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);
        const bool written = WatermarkController::writePngFile(noise, path);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(!written);
        QVERIFY(!QFileInfo::exists(path));
        // Without the limit the same image is written.
        QVERIFY(WatermarkController::writePngFile(noise, path));
        // Confirms that it was the limit that made the earlier write fail: the image really is
        // bigger than 4096 bytes.
        QVERIFY(QFileInfo(path).size() > 4096);
    }

    void colours()
    {
        const QString key = QStringLiteral("RQTestColor");
        // A key that was never set reads as no colour, not as an invalid QColor.
        QVERIFY(!SettingsExtensions::colorForKey(key));

        const QColor halfRed = QColor::fromRgbF(1.0f, 0.0f, 0.0f, 0.5f);
        SettingsExtensions::setColor(halfRed, key);
        const std::optional<QColor> back = SettingsExtensions::colorForKey(key);
        QVERIFY(back);
        // rgba64 compares at 16 bits per channel, so the archive must keep the half alpha exactly.
        QCOMPARE(back->rgba64(), halfRed.rgba64());

        // Data that is not a colour's archive reads as no colour.
        Settings::standard().setObject(QByteArray("not a colour"), key);
        // Bytes that do not decode and a value stored as a string both read as empty optionals
        // rather than as default colours.
        QVERIFY(!SettingsExtensions::colorForKey(key));
        Settings::standard().setString(QStringLiteral("text"), key);
        QVERIFY(!SettingsExtensions::colorForKey(key));
        Settings::standard().removeObject(key);

        // The registered defaults: gray text, black stroke, opaque.
        const auto text = SettingsExtensions::colorForKey(RQTextColor);
        const auto stroke = SettingsExtensions::colorForKey(RQStrokeColor);
        QVERIFY(text && stroke);
        QCOMPARE(text->alphaF(), 1.0f);
        QCOMPARE(stroke->rgba(), qRgba(0, 0, 0, 255));
        // The registered default is stored as an archived colour, so archiving the value read back
        // gives the same bytes.
        QCOMPARE(ColorArchive::archive(*text), Settings::standard().registeredDefault(RQTextColor).toByteArray());
    }

    // MainInterface must share one controller with AppController and parent both views to the
    // overlay window and both panels, as tool windows, to the main window.
    void mainInterfaceBuildsTheEditor()
    {
        MainInterface ui;
        WatermarkController *controller = ui.watermarkController;
        QVERIFY(controller);
        QCOMPARE(ui.appController->watermarkController.data(), controller);
        QCOMPARE(ui.appController->imageView.data(), controller->imageView.data());
        QVERIFY(controller->imageView && controller->textView);
        QCOMPARE(controller->imageView->parentWidget(), static_cast<QWidget *>(ui.overlayWindow));
        QCOMPARE(controller->textView->parentWidget(), static_cast<QWidget *>(ui.overlayWindow));
        for (QWidget *panel : {controller->imageWatermarkPanel.data(), controller->textWatermarkPanel.data()}) {
            QVERIFY(panel);
            QVERIFY(panel->isWindow());
            QCOMPARE(panel->windowType(), Qt::Tool);
            QCOMPARE(panel->parentWidget(), static_cast<QWidget *>(ui.mainWindow));
        }
        ui.show();
        // Showing the interface does not show any watermark view or panel until a watermark is
        // added.
        QVERIFY(!controller->imageView->isVisible() && !controller->textView->isVisible());
        QVERIFY(!controller->imageWatermarkPanel->isVisible() && !controller->textWatermarkPanel->isVisible());
    }
};

RQ_TEST_MAIN(TestWatermarkController)
#include "tst_watermarkcontroller.moc"
