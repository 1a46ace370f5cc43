#include "common/Fixtures.h"
#include "common/TestMain.h"

#include "core/AppController.h"
#include "core/ArrayController.h"
#include "core/BorderlessWindow.h"
#include "core/ExportOptionButton.h"
#include "core/MainInterface.h"
#include "core/QueuePanel.h"
#include "platform/ImageBrowserView.h"
#include "platform/Movie.h"
#include "platform/MovieView.h"
#include "platform/PrivateTemporaryDirectory.h"
#include "platform/SoundPlayer.h"
#include "player/CustomQTMovie.h"
#include "player/PlayerController.h"
#include "watermark/CustomTextView.h"
#include "watermark/WatermarkController.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>

namespace {

// What the screen shows of a widget's rectangle.
QImage onScreen(QWidget *widget, const QRect &rect)
{
    const QPoint origin = widget->mapToGlobal(rect.topLeft());
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, origin.x(), origin.y(), rect.width(), rect.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel that is not (nearly) black.
QRect pictureIn(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 24)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The first frame as ffmpeg decodes it (turned upright).
QImage firstFrame(const QString &video, const QString &png)
{
    if (!Fixtures::runFfmpeg({"-i", video, "-frames:v", "1", png}))
        return {};
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// Where two frames of the same size differ clearly: the bounding box of
// those pixels, and how many there are.
QRect changedPixels(const QImage &a, const QImage &b, int *count)
{
    QRect box;
    *count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 90) {
                box = box.united(QRect(x, y, 1, 1));
                ++*count;
            }
        }
    return box;
}

bool near(const QRect &a, const QRect &b, int slack)
{
    return std::abs(a.left() - b.left()) <= slack && std::abs(a.top() - b.top()) <= slack
        && std::abs(a.right() - b.right()) <= slack && std::abs(a.bottom() - b.bottom()) <= slack;
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A mouse gesture delivered to the top-level window under the widget, as the
// window system would: the window finds the widget under the pointer.
void press(QWidget *widget, const QPoint &local)
{
    QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, {}, widget->mapTo(widget->window(), local));
}
void move(QWidget *widget, const QPoint &local)
{
    QTest::mouseMove(widget->window()->windowHandle(), widget->mapTo(widget->window(), local));
}
void release(QWidget *widget, const QPoint &local)
{
    QTest::mouseRelease(widget->window()->windowHandle(), Qt::LeftButton, {}, widget->mapTo(widget->window(), local));
}

} // namespace

// The application as a user drives it: a folder of clips queued, one picked
// in the browser, a text watermark dragged to the lower right corner of the
// preview, and everything exported as mp4.
class TestApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Movie::setAudioOutput("null");
        SoundPlayer::standard().setAudioOutput(QStringLiteral("null"));
    }

    void watermarkAFolderOfClips()
    {
        // A folder of small clips: a wide one with a space in its name, a
        // portrait one and a copy of the wide one flagged as turned a quarter.
        QTemporaryDir clips;
        QTemporaryDir out;
        const QString wide = Fixtures::makeClip(QStringLiteral("wide clip.mp4"), 320, 180, 1.5, true, clips.path());
        const QString tall = Fixtures::makeClip(QStringLiteral("tall.mp4"), 240, 320, 1.0, true, clips.path());
        const QString turned = QDir(clips.path()).filePath(QStringLiteral("turned.mp4"));
        QVERIFY(!wide.isEmpty() && !tall.isEmpty());
        QVERIFY(Fixtures::runFfmpeg({"-i", wide, "-c", "copy", "-metadata:s:v", "rotate=90", turned}));

        MainInterface ui;
        AppController *app = ui.appController;
        ArrayController *queue = app->inputFileArrayController;
        ui.show();
        QVERIFY(QTest::qWaitForWindowExposed(ui.mainWindow));

        // Queue the folder.
        QSignalSpy added(app, &AppController::addingFinished);
        app->addImagesFromDirectory(clips.path());
        QVERIFY(added.wait(30000));
        QCOMPARE(queue->count(), 3);
        QTRY_VERIFY(ui.queuePanel->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(ui.queuePanel));

        // Pick the portrait clip with a click on its thumbnail.
        ImageBrowserView *browser = ui.queuePanel->browserView();
        qsizetype tallRow = -1;
        for (qsizetype i = 0; i < queue->count(); ++i)
            if (queue->objectAt(i)->path() == tall)
                tallRow = i;
        QVERIFY(tallRow >= 0);
        const auto clickThumbnail = [&](qsizetype row) {
            const QModelIndex index = browser->model()->index(int(row), 0);
            browser->scrollTo(index); // as the user scrolls to it
            const QRect cell = browser->visualRect(index);
            QVERIFY(browser->viewport()->rect().contains(cell.center()));
            QTest::mouseClick(ui.queuePanel->windowHandle(), Qt::LeftButton, {},
                              browser->viewport()->mapTo(ui.queuePanel, cell.center()));
        };
        if (queue->selectionIndex() == tallRow) { // selected when queued: pick another one first
            clickThumbnail((tallRow + 1) % queue->count());
            QTRY_VERIFY(queue->selectionIndex() != tallRow);
        }
        clickThumbnail(tallRow);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(queue->selectionIndex(), tallRow);
        QCOMPARE(browser->selectionIndexes(), QList<qsizetype>{tallRow});

        // The preview shows it, and the overlay lies exactly on its picture.
        CustomQTMovie *movie = app->playerController->currentPlayingMovie();
        QVERIFY(movie);
        QCOMPARE(movie->path(), tall);
        QCOMPARE(ui.mainWindow->windowFilePath(), tall);
        MovieView *view = app->moviePlayer;
        const QRect fitted(QPoint(qRound((800 - 240 * 450 / 320.0) / 2), 0), QSize(qRound(240 * 450 / 320.0), 450));
        QTRY_VERIFY2(near(ui.overlayWindow->geometry(), fitted, 1), qPrintable(describe(ui.overlayWindow->geometry())));
        QVERIFY(ui.overlayWindow->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(view->movieBounds() != view->rect(), 20000);
        QVERIFY2(near(view->movieBounds(), ui.overlayWindow->geometry(), 1), qPrintable(describe(view->movieBounds())));
        // What the screen shows: the picture, between black bars, under the overlay.
        QTRY_VERIFY2_WITH_TIMEOUT(near(pictureIn(onScreen(view, view->rect())), ui.overlayWindow->geometry(), 2),
                                  qPrintable(describe(pictureIn(onScreen(view, view->rect())))), 20000);

        // A text watermark, from the Watermark menu.
        QMenu *watermarkMenu = ui.mainWindow->menuBar()->findChild<QMenu *>(QStringLiteral("watermarkMenu"));
        QVERIFY(watermarkMenu);
        QAction *addText = ui.mainWindow->findChild<QAction *>(QStringLiteral("addTextWatermarkAction"));
        QVERIFY(addText && watermarkMenu->actions().contains(addText));
        QVERIFY(addText->isEnabled());
        addText->trigger();
        CustomTextView *text = ui.watermarkController->textView;
        QVERIFY(text);
        QTRY_VERIFY(text->isVisible());
        QCOMPARE(ui.watermarkController->option(), WatermarkOptionText);
        QVERIFY(!addText->isEnabled());
        QVERIFY(ui.watermarkController->textWatermarkPanel->isVisible());

        // Dragged by its middle, in small steps as a hand moves, to the lower
        // right corner of the overlay and a little beyond: it stops at the edges.
        BorderlessWindow *overlay = ui.overlayWindow;
        const QRect overlayRect = overlay->rect();
        const QRect before = text->geometry();
        QVERIFY(overlayRect.contains(before));
        const QPoint grab = before.center();
        const QPoint target = grab + (overlayRect.bottomRight() - before.bottomRight()) + QPoint(30, 30);
        const int steps = std::max(std::abs(target.x() - grab.x()), std::abs(target.y() - grab.y())) / 2;
        press(overlay, grab);
        for (int step = 1; step <= steps; ++step)
            move(overlay, grab + (target - grab) * step / steps);
        release(overlay, target);
        const QRect after = text->geometry();
        QVERIFY2(overlayRect.contains(after), qPrintable(describe(after)));
        QVERIFY2(after.right() >= overlayRect.right() - 3 && after.bottom() >= overlayRect.bottom() - 3,
                 qPrintable(describe(after)));
        QCOMPARE(after.size(), before.size());
        // Anchored to the right and bottom edges.
        const QSizeF anchor = text->imagePos();
        QVERIFY2(std::signbit(anchor.width()) && anchor.width() > -0.01 && anchor.height() >= 0.0 && anchor.height() < 0.01,
                 qPrintable(QStringLiteral("%1, %2").arg(anchor.width()).arg(anchor.height())));

        // mp4, chosen in the export-option control's pop-up.
        auto *format = ui.mainWindow->findChild<ExportOptionButton *>(QStringLiteral("exportOptionButton"));
        QVERIFY(format);
        int mp4 = -1;
        for (int i = 0; i < format->count(); ++i)
            if (format->itemText(i).contains(QLatin1String("(.mp4)")))
                mp4 = i;
        QVERIFY(mp4 >= 0);
        format->showPopup();
        QAbstractItemView *list = format->view();
        QTRY_VERIFY(list->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        const QRect entry = list->visualRect(list->model()->index(mp4, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
        QTRY_COMPARE(app->exportOption(), 2);
        QCOMPARE(format->currentIndex(), mp4);

        // Export everything; the save panel is answered with a "Filename" name.
        QMap<QString, qint64> inputSizes;
        for (const QString &input : {wide, tall, turned})
            inputSizes.insert(input, QFileInfo(input).size());
        QStringList proposals;
        app->savePanelResponder = [&](QFileDialog &, const QString &proposed) {
            proposals << proposed;
            return QDir(out.path()).filePath(QStringLiteral("Filename (marked)"));
        };
        QSignalSpy finished(app, &AppController::exportBatchFinished);
        auto *exportButton = ui.mainWindow->findChild<QPushButton *>(QStringLiteral("exportButton"));
        QVERIFY(exportButton && exportButton->isEnabled());
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QCOMPARE(proposals, QStringList{QStringLiteral("Filename(watermarked)")});
        QVERIFY(app->isExporting());
        QVERIFY(finished.wait(120000));
        QCOMPARE(app->exportResults().size(), 3);
        for (const AppController::ExportResult &result : app->exportResults())
            QVERIFY2(result.status == AppController::ExportResult::Succeeded, qPrintable(result.error));

        // Every output: upright size, the input's length, decodes cleanly,
        // and the watermark in its lower right corner only.
        const struct {
            QString input;
            QSize size;
            double seconds;
        } expected[] = {
            {wide, QSize(320, 180), 1.5},
            {tall, QSize(240, 320), 1.0},
            {turned, QSize(180, 320), 1.5},
        };
        for (const auto &e : expected) {
            const QString output =
                QDir(out.path()).filePath(QFileInfo(e.input).completeBaseName() + QStringLiteral(" (marked).mp4"));
            QVERIFY2(QFileInfo(output).size() > 0, qPrintable(output));
            QCOMPARE(Fixtures::probe(output, QStringLiteral("width")).toInt(), e.size.width());
            QCOMPARE(Fixtures::probe(output, QStringLiteral("height")).toInt(), e.size.height());
            QCOMPARE(Fixtures::probe(output, QStringLiteral("codec_name")), QStringLiteral("h264"));
            const double seconds = Fixtures::probe(output, QStringLiteral("format=duration")).toDouble();
            QVERIFY2(std::abs(seconds - e.seconds) < 0.15, qPrintable(QString::number(seconds)));
            QString errors;
            QVERIFY(Fixtures::runFfmpeg({"-i", output, "-f", "null", "-"}, &errors));
            QVERIFY2(errors.trimmed().isEmpty(), qPrintable(errors));

            const QImage marked = firstFrame(output, out.filePath(QStringLiteral("marked.png")));
            const QImage plain = firstFrame(e.input, out.filePath(QStringLiteral("plain.png")));
            QCOMPARE(marked.size(), e.size);
            QCOMPARE(plain.size(), e.size);
            // The watermark's pixels, and nothing else, differ from the input:
            // a text about as wide as in the preview, in the lower right corner.
            int count = 0;
            const QRect mark = changedPixels(marked, plain, &count);
            const QString where = output + QStringLiteral(": ") + describe(mark);
            QVERIFY2(count > 100, qPrintable(where));
            const double textWidth = after.width() * RQObject::ratioForSize(e.size.width(), e.size.height());
            QVERIFY2(mark.width() > 0.6 * textWidth && mark.width() < 1.15 * textWidth + 2, qPrintable(where));
            QVERIFY2(mark.height() < e.size.height() / 5, qPrintable(where));
            QVERIFY2(mark.right() >= e.size.width() - 8 && mark.bottom() >= e.size.height() - 8, qPrintable(where));
        }

        // Each item's temporary watermark PNG is gone.
        const QString temporary = PrivateTemporaryDirectory::path();
        QVERIFY(app->tempFileName.startsWith(temporary));
        QCOMPARE(QDir(temporary).entryList({QStringLiteral("Renquil-*.png")}, QDir::Files | QDir::Hidden), QStringList());
        // The inputs are untouched, and there is one video per input.
        QCOMPARE(QDir(clips.path()).entryList(QDir::Files).size(), 3);
        for (auto it = inputSizes.cbegin(); it != inputSizes.cend(); ++it)
            QCOMPARE(QFileInfo(it.key()).size(), it.value());
        QCOMPARE(QDir(out.path()).entryList({QStringLiteral("*.mp4")}, QDir::Files).size(), 3);
    }
};

RQ_TEST_MAIN(TestApplication)
#include "xtst_application.moc"
