/*
 * Tests the thumbnail pipeline and the image browser built on it. ThumbnailCache::makeThumbnail
 * makes one upright image per file, scaled to fit a given side. A ThumbnailCache instance makes
 * thumbnails in the background and tracks each path as Missing, Waiting, Ready or Failed. It
 * reports each arrival with thumbnailReady and the end of its queue with idle, and it drops the
 * least recently drawn images once past its memory limit. ImageBrowserView shows an
 * ArrayController's items as ImageBrowserCell cells and asks its own cache for thumbnails as rows
 * arrive. Zoom, selection, the Delete key, drop positions and the tiled background layer are
 * checked as well.
 */
#include "common/Fixtures.h"
#include "common/TestItems.h"
#include "common/TestMain.h"

#include "core/ArrayController.h"
#include "core/ImageBrowserBackgroundLayer.h"
#include "platform/ImageBrowserCell.h"
#include "platform/ImageBrowserView.h"
#include "platform/ThumbnailCache.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <limits>

using TestItems::itemAt;

class TestImageBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thumbnails_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        // The thumbnail fits a 240 box and keeps the aspect ratio: a 16:9 clip that is 240 wide is
        // 135 high.
        QTest::newRow("plain") << Fixtures::plainClip() << QSize(240, 135);
        // The rotated clip comes out turned upright, so its width and height swap to 135 by 240.
        QTest::newRow("rotated is upright") << Fixtures::rotatedClip() << QSize(135, 240);
        // A clip smaller than the box keeps its own 64 by 48 size.
        QTest::newRow("small is not enlarged") << Fixtures::makeClip(QStringLiteral("tiny.mp4"), 64, 48, 1.0, false)
                                               << QSize(64, 48);
        // A file that is not a video, or one that is missing, gives a null image whose size is 0
        // by 0.
        QTest::newRow("not a video") << Fixtures::notAVideo() << QSize(0, 0);
        QTest::newRow("missing file") << QDir(Fixtures::directory()).filePath(QStringLiteral("gone.mp4")) << QSize(0, 0);
    }

    void thumbnails()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image = ThumbnailCache::makeThumbnail(path, 240);
        QCOMPARE(image.size(), size);
        if (!image.isNull()) {
            // Opaque, so held in three bytes a pixel, upright or turned.
            QCOMPARE(image.format(), QImage::Format_RGB888);
            // A real picture, not an empty buffer.
            QVERIFY(image.pixel(image.width() / 4, image.height() / 4) != image.pixel(3 * image.width() / 4,
                                                                                     image.height() / 2));
        }
    }

    void thumbnailOfAnAwkwardName()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("a [b], c: 'd' \u00e9t\u00e9.mp4"));
        QVERIFY(QFile::copy(Fixtures::plainClip(), path));
        // Brackets, a comma, a colon, quotes and accented letters in the path must not stop
        // decoding. A 100 box gives 100 by 56, since 100 * 9 / 16 = 56.25.
        QCOMPARE(ThumbnailCache::makeThumbnail(path, 100).size(), QSize(100, 56));
    }

    // Thumbnails arrive one by one, each reported, and are cached by path.
    void cacheArrivals()
    {
        ThumbnailCache cache(120);
        const QString good = Fixtures::plainClip();
        const QString bad = Fixtures::notAVideo();
        QSignalSpy ready(&cache, &ThumbnailCache::thumbnailReady);
        QSignalSpy idle(&cache, &ThumbnailCache::idle);
        QVERIFY(cache.thumbnail(good).isNull()); // asked for, not made yet
        cache.request({bad, good, good});
        QCOMPARE(cache.state(good), ThumbnailCache::State::Waiting);
        QVERIFY(idle.wait(20000));
        // Three paths were requested, one of them twice, and ready fires two times.
        QCOMPARE(ready.count(), 2);
        QCOMPARE(cache.state(good), ThumbnailCache::State::Ready);
        QCOMPARE(cache.state(bad), ThumbnailCache::State::Failed);
        // A 120 box gives 120 by 68, since 120 * 135 / 240 = 67.5 rounds up here.
        QCOMPARE(cache.thumbnail(good).size(), QSize(120, 68));
        // A failed file is not tried again.
        cache.request(bad, true);
        QCOMPARE(cache.pendingCount(), 0);
        cache.clear();
        // clear forgets every path, even the failed one, so each one reads Missing again.
        QCOMPARE(cache.state(good), ThumbnailCache::State::Missing);
    }

    // Past the memory bound the least recently drawn thumbnail is let go and
    // made again when it is next asked for.
    void cacheIsBounded()
    {
        ThumbnailCache cache(120);
        cache.setMemoryLimit(50); // two 120 x 68 thumbnails (23 KB each), not three
        const QStringList clips{Fixtures::plainClip(), Fixtures::videoOnlyClip(), Fixtures::rotatedClip()};
        QSignalSpy idle(&cache, &ThumbnailCache::idle);
        cache.request(clips.mid(0, 2));
        QVERIFY(idle.wait(20000));
        // Drawing clip 0 makes clip 1 the least recently drawn, so the third arrival evicts clip 1
        // and keeps clip 0.
        QVERIFY(!cache.thumbnail(clips.at(0)).isNull()); // drawn: now the most recent
        cache.request(clips.at(2), false);
        QVERIFY(idle.wait(20000));
        QCOMPARE(cache.readyCount(), 2);
        QVERIFY(cache.memoryUsed() <= 50);
        QCOMPARE(cache.state(clips.at(1)), ThumbnailCache::State::Missing);
        QCOMPARE(cache.state(clips.at(0)), ThumbnailCache::State::Ready);
        QVERIFY(cache.thumbnail(clips.at(1)).isNull());
        // Asking for an evicted thumbnail returns null and queues it again at once, moving it from
        // Missing to Waiting.
        QCOMPARE(cache.state(clips.at(1)), ThumbnailCache::State::Waiting);
    }

    void browserAsksForThumbnailsOfNewRows()
    {
        ArrayController list;
        ImageBrowserView browser;
        browser.setModel(&list);
        browser.resize(600, 400);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        const QString clip = Fixtures::plainClip();
        list.insertObjects({itemAt(clip), itemAt(Fixtures::videoOnlyClip())}, 0);
        ThumbnailCache *cache = browser.thumbnailCache();
        // Inserting rows is enough for the view to request their thumbnails; the state leaves
        // Missing straight after insertion.
        QVERIFY(cache->state(clip) != ThumbnailCache::State::Missing);
        // Polls for up to 20 seconds until the background work has made both thumbnails.
        QTRY_COMPARE_WITH_TIMEOUT(cache->readyCount(), 2, 20000);
        // The cell draws the colourful thumbnail (not the grey placeholder)
        // fitted in its box, with the background around it.
        const QImage shot = browser.viewport()->grab().toImage();
        // imageFrame is the box in the first cell that is kept for the picture. fittedRect places
        // the thumbnail's size inside it, keeping the aspect ratio.
        const QRect box = browser.cell()->imageFrame(browser.visualRect(list.index(0)));
        const QRect picture = ImageBrowserCell::fittedRect(cache->thumbnail(clip).size(), box);
        QCOMPARE(picture.size(), QSize(240, 135));
        int colourful = 0;
        const int y = picture.top() + picture.height() / 4;
        // Scans one row a quarter of the way down, two pixels in from each edge. A pixel counts as
        // colourful when its saturation is above 100, and more than half the picture's width must
        // count.
        for (int x = picture.left() + 2; x < picture.right() - 1; ++x)
            colourful += shot.pixelColor(x, y).hsvSaturation() > 100 ? 1 : 0;
        QVERIFY2(colourful > picture.width() / 2, qPrintable(QString::number(colourful)));
        // The frame's top edge, above the picture's centre, lies outside the fitted picture, so it
        // shows grey background with zero saturation.
        QCOMPARE(shot.pixelColor(picture.center().x(), box.top()).hsvSaturation(), 0);
    }

    void zoomSetsTheCellSize_data()
    {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<int>("side");
        // Zoom maps 0 to MinimumThumbnailSide and 1 to MaximumThumbnailSide. The rows below show
        // that values under 0 clamp to the minimum and that NaN gives the maximum.
        QTest::newRow("smallest") << 0.0f << ImageBrowserView::MinimumThumbnailSide;
        QTest::newRow("largest") << 1.0f << ImageBrowserView::MaximumThumbnailSide;
        QTest::newRow("half") << 0.5f << 152;
        QTest::newRow("below") << -3.0f << ImageBrowserView::MinimumThumbnailSide;
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << ImageBrowserView::MaximumThumbnailSide;
    }

    void zoomSetsTheCellSize()
    {
        QFETCH(float, zoom);
        QFETCH(int, side);
        ImageBrowserView browser;
        browser.setZoomValue(zoom);
        QCOMPARE(browser.cell()->thumbnailSide(), side);
        // The grid spacing follows the cell size, which is the thumbnail side plus Margin on each
        // side.
        QCOMPARE(browser.gridSize(), browser.cell()->cellSize());
        QCOMPARE(browser.gridSize().width(), side + 2 * ImageBrowserCell::Margin);
    }

    void noEmptySelectionAndDeleteKey()
    {
        ArrayController list;
        list.insertObjects({itemAt("/a.mov"), itemAt("/b.mov")}, 0);
        ImageBrowserView browser;
        browser.setModel(&list);
        browser.resize(800, 500);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        browser.setSelectionIndexes({1}, false);
        // A point 5 pixels inside the viewport's bottom-right corner lies past both items, as the
        // next check confirms.
        const QPoint empty(browser.viewport()->width() - 5, browser.viewport()->height() - 5);
        QVERIFY(!browser.indexAt(empty).isValid());

        browser.setAllowsEmptySelection(false);
        // While empty selection is off, a click on empty space and a Ctrl-click on the only
        // selected item both leave item 1 selected.
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, empty);
        QCOMPARE(browser.selectionIndexes(), QList<qsizetype>{1});
        const QPoint second = browser.visualRect(list.index(1)).center();
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::ControlModifier, second);
        QCOMPARE(browser.selectionIndexes(), QList<qsizetype>{1});

        browser.setAllowsEmptySelection(true);
        // Once empty selection is allowed, the same Ctrl-click clears the selection.
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::ControlModifier, second);
        QVERIFY(browser.selectionIndexes().isEmpty());

        browser.setSelectionIndexes({0, 1}, false);
        QSignalSpy remove(&browser, &ImageBrowserView::removeItemsRequested);
        // Delete does not remove anything itself. It emits removeItemsRequested once, carrying
        // every selected index, here 0 and 1.
        QTest::keyClick(&browser, Qt::Key_Delete);
        QCOMPARE(remove.count(), 1);
        QCOMPARE(remove.at(0).at(0).value<QList<qsizetype>>(), (QList<qsizetype>{0, 1}));
    }

    void dropIndexAtPosition()
    {
        ArrayController list;
        ImageBrowserView browser;
        browser.setModel(&list);
        browser.resize(800, 500);
        // With no items, every point drops at index 0.
        QCOMPARE(browser.dropIndexAtPosition(QPoint(10, 10)), 0);
        list.insertObjects({itemAt("/a.mov"), itemAt("/b.mov"), itemAt("/c.mov")}, 0);
        // Lays out the new rows at once, so visualRect returns their places even though the
        // browser is never shown.
        browser.doItemsLayout();
        const QRect second = browser.visualRect(list.index(1));
        // Left of a cell's centre drops before it, at index 1, and right of it drops after, at 2.
        // Far right on that row, or far below every row, drops at the end, 3.
        QCOMPARE(browser.dropIndexAtPosition(second.center() - QPoint(10, 0)), 1);
        QCOMPARE(browser.dropIndexAtPosition(second.center() + QPoint(10, 0)), 2);
        QCOMPARE(browser.dropIndexAtPosition(QPoint(790, second.center().y())), 3);
        QCOMPARE(browser.dropIndexAtPosition(QPoint(second.center().x(), 490)), 3);
        QCOMPARE(browser.indexAtLocationOfDroppedItem(), 3); // no drop on the browser: the end
    }

    void tileRects_data()
    {
        QTest::addColumn<QRectF>("visible");
        QTest::addColumn<qreal>("boundsHeight");
        QTest::addColumn<QSizeF>("tile");
        QTest::addColumn<QList<QRectF>>("expected");
        const QSizeF tile(40, 40);
        // Tile rows are anchored at the bottom of the bounds and given relative to the visible
        // top. Height 50 minus a 40 tile puts the first row at y 10 and the next at -30. Three
        // 40-wide columns cover the width of 100.
        QTest::newRow("top of the document")
            << QRectF(0, 0, 100, 50) << qreal(50) << tile
            << QList<QRectF>{{0, 10, 40, 40}, {40, 10, 40, 40}, {80, 10, 40, 40},
                             {0, -30, 40, 40}, {40, -30, 40, 40}, {80, -30, 40, 40}};
        // Scrolled down by 15: rows start 15 above the visible top.
        QTest::newRow("scrolled") << QRectF(0, 135, 50, 50) << qreal(200) << tile
                                  << QList<QRectF>{{0, 25, 40, 40}, {40, 25, 40, 40}, {0, -15, 40, 40}, {40, -15, 40, 40}};
        // A tile with no area or a NaN side, and a visible area with no height or no width, each
        // give an empty list.
        QTest::newRow("zero-size tile") << QRectF(0, 0, 100, 50) << qreal(50) << QSizeF(0, 0) << QList<QRectF>{};
        QTest::newRow("zero-height tile") << QRectF(0, 0, 100, 50) << qreal(50) << QSizeF(40, 0) << QList<QRectF>{};
        QTest::newRow("not-a-number tile")
            << QRectF(0, 0, 100, 50) << qreal(50) << QSizeF(std::numeric_limits<qreal>::quiet_NaN(), 40)
            << QList<QRectF>{};
        QTest::newRow("nothing visible") << QRectF(0, 0, 100, 0) << qreal(0) << tile << QList<QRectF>{};
        QTest::newRow("no width") << QRectF(0, 0, 0, 50) << qreal(50) << tile << QList<QRectF>{};
    }

    void tileRects()
    {
        QFETCH(QRectF, visible);
        QFETCH(qreal, boundsHeight);
        QFETCH(QSizeF, tile);
        QFETCH(QList<QRectF>, expected);
        QCOMPARE(ImageBrowserBackgroundLayer::tileRects(visible, boundsHeight, tile), expected);
    }

    void tiledBackgroundIsDrawn()
    {
        const QImage tile = ImageBrowserBackgroundLayer::tileImage();
        QVERIFY(!tile.isNull());
        ImageBrowserView browser;
        browser.resize(300, 200);
        auto layer = std::make_unique<ImageBrowserBackgroundLayer>();
        layer->setOwner(&browser);
        // The browser takes ownership of the layer through the unique_ptr, after setOwner has
        // pointed the layer back at it.
        browser.setBackgroundLayer(std::move(layer));
        const QImage shot = browser.viewport()->grab().toImage();
        // The viewport's top-left corner shows the tile's top-left pixel.
        QCOMPARE(shot.pixelColor(0, 0), tile.pixelColor(0, 0));
        const QPoint p(tile.width() + 5, tile.height() + 7);
        // A point one tile plus (5, 7) in shows tile pixel (5, 7), so the tiles repeat from the
        // viewport origin with no offset.
        QCOMPARE(shot.pixelColor(p), tile.pixelColor(5, 7));
    }
};

RQ_TEST_MAIN(TestImageBrowser)
#include "tst_imagebrowser.moc"
