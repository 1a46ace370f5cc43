// Opens the application on a folder of clips, drives it through its main
// screens and saves a PNG screenshot of each (cropped to the windows that
// matter). Meant to run under a virtual X server:
//
//   screenshot-tour CLIPS-FOLDER OUTPUT-FOLDER [SHOT...]
//
// SHOT names which screenshots to take (default: all of them):
//   main, text, image, info, metadata, progress
// Every file is written as OUTPUT-FOLDER/<prefix><shot>.png, with the prefix
// from the environment variable TOUR_PREFIX (empty by default). The clip
// shown is the one whose file name TOUR_SELECT gives, else the first queued.

#include "core/AppController.h"
#include "core/AppDelegate.h"
#include "core/ArrayController.h"
#include "core/BorderlessWindow.h"
#include "core/MainInterface.h"
#include "core/QueuePanel.h"
#include "mediainfo/InspectorController.h"
#include "mediainfo/InspectorPanel.h"
#include "platform/ImageBrowserView.h"
#include "platform/Movie.h"
#include "platform/MovieView.h"
#include "platform/ProcessLocale.h"
#include "platform/Settings.h"
#include "platform/SoundPlayer.h"
#include "platform/ThumbnailCache.h"
#include "player/CustomQTMovie.h"
#include "player/PlayerController.h"
#include "watermark/CustomImageView.h"
#include "watermark/CustomTextView.h"
#include "watermark/WatermarkController.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QLinearGradient>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

// Runs the event loop until the condition holds; false on time-out.
bool waitFor(const std::function<bool()> &condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Lets pending paints and the player's frames reach the screen.
void settle(int milliseconds = 400)
{
    waitFor([] { return false; }, milliseconds);
}

// A plain backdrop under every window, so that the crops show the windows on
// a quiet background rather than the bare root window.
class Desktop : public QWidget
{
public:
    Desktop()
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

    static QColor color() { return QColor(0x5b, 0x6b, 0x7d); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), color()); }
};

// A small logo with alpha: a rounded badge with a play triangle and a word.
QString makeLogo(const QString &folder)
{
    QImage logo(220, 80, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 80);
    fill.setColorAt(0, QColor(255, 255, 255, 210));
    fill.setColorAt(1, QColor(210, 225, 245, 170));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(30, 60, 110, 220), 3));
    painter.drawRoundedRect(QRectF(2, 2, 216, 76), 18, 18);
    QPainterPath triangle;
    triangle.moveTo(24, 20);
    triangle.lineTo(24, 60);
    triangle.lineTo(58, 40);
    triangle.closeSubpath();
    painter.fillPath(triangle, QColor(200, 40, 40, 230));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(30, 60, 110));
    painter.drawText(QRectF(68, 0, 146, 80), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Studio"));
    painter.end();
    const QString path = QDir(folder).filePath(QStringLiteral("logo.png"));
    logo.save(path);
    return path;
}

class Tour
{
public:
    Tour(const QString &clips, const QString &output, const QStringList &shots)
        : m_clips(clips)
        , m_output(output)
        , m_shots(shots)
        , m_prefix(qEnvironmentVariable("TOUR_PREFIX"))
    {
    }

    int run();

private:
    bool wanted(const QString &shot) const { return m_shots.isEmpty() || m_shots.contains(shot); }
    bool save(const QString &shot, const QList<QWidget *> &windows);
    bool fail(const QString &why)
    {
        std::fprintf(stderr, "screenshot-tour: %s\n", qPrintable(why));
        return false;
    }

    QString m_clips;
    QString m_output;
    QStringList m_shots;
    QString m_prefix;
    int m_saved = 0;
};

// Grabs the screen around the visible windows given and saves it, with
// whatever else shows between them painted over in the backdrop's colour.
bool Tour::save(const QString &shot, const QList<QWidget *> &windows)
{
    QRect area;
    QRegion shown;
    for (QWidget *window : windows) {
        if (window && window->isVisible()) {
            area = area.united(window->frameGeometry());
            shown += window->frameGeometry();
        }
    }
    if (area.isEmpty())
        return fail(QStringLiteral("nothing to show for %1").arg(shot));
    QScreen *screen = QGuiApplication::primaryScreen();
    area = area.adjusted(-12, -12, 12, 12).intersected(screen->geometry());
    QImage image = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                       .toImage()
                       .convertToFormat(QImage::Format_RGB888);
    // The grab is in device pixels, the windows' frames in logical ones: a
    // painter on an image with its pixel ratio draws in logical ones.
    image.setDevicePixelRatio(double(image.width()) / area.width());
    {
        QPainter painter(&image);
        painter.translate(-area.topLeft());
        painter.setClipRegion(QRegion(area) - shown);
        painter.fillRect(area, Desktop::color());
    }
    const QString path = QDir(m_output).filePath(m_prefix + shot + QStringLiteral(".png"));
    if (!image.save(path, "PNG", 9))
        return fail(QStringLiteral("cannot write %1").arg(path));
    std::printf("%s (%dx%d)\n", qPrintable(path), image.width(), image.height());
    ++m_saved;
    return true;
}

int Tour::run()
{
    QTemporaryDir scratch;
    QTemporaryDir exports;
    Settings::standard().useFile(scratch.filePath(QStringLiteral("settings.ini")));
    AppDelegate::initialize();
    Movie::setAudioOutput("null");
    SoundPlayer::standard().setAudioOutput(QStringLiteral("null"));

    Desktop desktop;
    desktop.show();

    MainInterface ui;
    AppController *app = ui.appController;
    ArrayController *queue = app->inputFileArrayController;
    ui.mainWindow->move(40, 40);
    ui.show();
    if (!waitFor([&] { return ui.mainWindow->isVisible() && ui.queuePanel->isVisible(); }, 5000))
        return fail(QStringLiteral("the main window did not show")), 1;

    // Queue the folder, thumbnails made.
    bool added = false;
    QObject::connect(app, &AppController::addingFinished, [&added] { added = true; });
    app->addImagesFromDirectory(m_clips);
    if (!waitFor([&] { return added; }, 60000) || queue->count() == 0)
        return fail(QStringLiteral("no clips queued from %1").arg(m_clips)), 1;
    ThumbnailCache *thumbnails = ui.queuePanel->browserView()->thumbnailCache();
    waitFor([&] { return thumbnails->pendingCount() == 0 && thumbnails->readyCount() > 0; }, 20000);
    app->setZoomValue(0.45);

    // Select a clip with the browser (the one named by TOUR_SELECT, else the
    // first), and stop on a frame a moment in.
    qsizetype chosen = 0;
    const QString select = qEnvironmentVariable("TOUR_SELECT");
    for (qsizetype i = 0; i < queue->count(); ++i)
        if (!select.isEmpty() && queue->objectAt(i)->filename() == select)
            chosen = i;
    ui.queuePanel->browserView()->setSelectionIndexes({chosen}, false);
    if (!waitFor([&] { return queue->selectionIndex() == chosen; }, 5000))
        return fail(QStringLiteral("the selection did not follow the browser")), 1;
    CustomQTMovie *movie = app->playerController->currentPlayingMovie();
    if (movie) {
        waitFor([&] { return movie->isLoaded(); }, 5000);
        settle(500);
        // Played for a moment, then paused, as with the play button.
        app->playerController->playPause();
        waitFor([&] { return movie->currentTime().seconds() >= 1.6; }, 5000);
        app->playerController->playPause();
        settle(600);
    }
    if (wanted(QStringLiteral("main")))
        save(QStringLiteral("main"), {ui.mainWindow, ui.queuePanel});

    // A text watermark, moved to the lower right of the picture.
    WatermarkController *watermark = ui.watermarkController;
    if (wanted(QStringLiteral("text")) || wanted(QStringLiteral("progress"))) {
        watermark->textView->setImagePos(QSizeF(-0.03, 0.05));
        if (QAction *addText = ui.mainWindow->findChild<QAction *>(QStringLiteral("addTextWatermarkAction")))
            addText->trigger();
        else
            app->addTextWatermark();
        watermark->setInputText(QStringLiteral("© 2024 Studio"));
        watermark->setCurrentTextSize(32);
        watermark->setCurrentColor(QColor(255, 255, 255, 230));
        watermark->setCurrentStrokeWidth(-3); // filled and outlined
        watermark->updateTextView(); // laid at its anchored place again at its new size
        settle();
        if (wanted(QStringLiteral("text")))
            save(QStringLiteral("text"), {ui.mainWindow, ui.queuePanel, watermark->textWatermarkPanel});
    }

    // A real export, caught while a file is under way.
    if (wanted(QStringLiteral("progress"))) {
        app->setExportOption(2);
        app->savePanelResponder = [&](QFileDialog &, const QString &) {
            return QDir(exports.path()).filePath(QStringLiteral("Filename (watermarked)"));
        };
        app->exportVideo();
        if (app->isExporting()) {
            // A moment when the bar stands part way along, still shown as
            // painted when the screen is read.
            bool caught = false;
            for (int attempt = 0; attempt < 20 && !caught && app->isExporting(); ++attempt) {
                waitFor([&] { return app->progressValue() > 0.25 && app->progressValue() < 0.8; }, 30000);
                const quint64 item = app->currentExportIndex();
                settle(60);
                caught = app->isExporting() && app->currentExportIndex() == item && app->progressValue() > 0.25;
            }
            if (caught)
                save(QStringLiteral("progress"), {ui.mainWindow, app->progressSheet});
            else
                fail(QStringLiteral("the export ran too fast to be caught part way"));
            app->terminateExport();
            settle();
        } else {
            fail(QStringLiteral("the export did not start"));
        }
    }

    // An image watermark: a logo with alpha in the upper right corner.
    if (wanted(QStringLiteral("image"))) {
        const QString logo = makeLogo(scratch.path());
        watermark->imageView->setImagePos(QSizeF(-0.04, -0.05));
        app->imagePanelResponder = [logo](QFileDialog &) { return logo; };
        if (QAction *addImage = ui.mainWindow->findChild<QAction *>(QStringLiteral("addImageWatermarkAction")))
            addImage->trigger();
        else
            app->addImageWatermark();
        settle();
        save(QStringLiteral("image"), {ui.mainWindow, ui.queuePanel, watermark->imageWatermarkPanel});
    }

    // The inspector, on each of its tabs.
    InspectorController *inspector = ui.inspectorController;
    const auto analysed = [inspector] {
        return inspector->progressIndicator && inspector->progressIndicator->maximum() != 0;
    };
    if (wanted(QStringLiteral("info"))) {
        app->displayInfo();
        waitFor(analysed, 10000);
        settle();
        save(QStringLiteral("info"), {inspector->inspectorPanel});
    }
    if (wanted(QStringLiteral("metadata"))) {
        app->editMetadata();
        waitFor(analysed, 10000);
        const QList<QLineEdit *> fields = inspector->metadataFields();
        const QStringList sample{QStringLiteral("Jane Doe"), QStringLiteral("© 2024 Studio"),
                                 QStringLiteral("Fractal zoom"), QStringLiteral("A slow zoom into the set"),
                                 QStringLiteral("Samples"), QStringLiteral("2"), QStringLiteral("Abstract"),
                                 QString()};
        for (int i = 0; i < fields.size() && i < sample.size(); ++i)
            if (fields.at(i))
                fields.at(i)->setText(sample.at(i));
        settle();
        save(QStringLiteral("metadata"), {inspector->inspectorPanel});
    }

    return m_saved > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    ProcessLocale::prepareCharacterType();
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VideoWatermarkTour"));
    QApplication::setApplicationName(QStringLiteral("VideoWatermarkTour"));
    QApplication::setApplicationDisplayName(QStringLiteral("Video Watermark"));
    ProcessLocale::prepareAfterApplication();

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: screenshot-tour CLIPS-FOLDER OUTPUT-FOLDER [main|text|image|info|metadata|progress...]\n");
        return 2;
    }
    const QString output = arguments.at(2);
    if (!QDir().mkpath(output)) {
        std::fprintf(stderr, "screenshot-tour: cannot make %s\n", qPrintable(output));
        return 1;
    }
    Tour tour(arguments.at(1), output, arguments.mid(3));
    return tour.run();
}
