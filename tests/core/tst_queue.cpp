/*
 * Exercises the queue side of AppController through its public calls and its ArrayController:
 * reordering by index lists, the search filter with its record of hidden items, selection hand-off
 * to an attached ImageBrowserView, the stored zoom value, which paths may be added, folder scans,
 * duplicate skipping, drops and the guide box. Adding real files is asynchronous, so those tests
 * wait on addingFinished through waitForAdding before reading the list. Files live in a
 * QTemporaryDir per test, mostly made by makeEntry. Items that need no file come from TestItems
 * under the fixed /videos/ prefix and are inserted straight into the list, so no analysis runs for
 * them.
 */
#include "common/Fixtures.h"
#include "common/OffscreenMessages.h"
#include "common/TestItems.h"
#include "common/TestMain.h"

#include "core/AppController.h"
#include "core/ArrayController.h"
#include "core/GuideBox.h"
#include "core/QueueLoader.h"
#include "platform/DraggingInfo.h"
#include "platform/ImageBrowserView.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tests expect the item's title to equal the bare name passed here, which is how titles() lets
// them compare lists by name.
RQObjectPtr item(const QString &name)
{
    return TestItems::itemAt(QStringLiteral("/videos/") + name);
}

QList<RQObjectPtr> items(const QStringList &names)
{
    // Keeps the order of the given names, which the ordering tests rely on.
    QList<RQObjectPtr> list;
    for (const QString &name : names)
        list << item(name);
    return list;
}

QStringList titles(const ArrayController &list)
{
    // Reads arrangedObjects, so it reports only what the filter leaves displayed, in display
    // order; hidden items do not appear.
    QStringList names;
    for (const RQObjectPtr &object : list.arrangedObjects())
        names << object->imageTitle();
    return names;
}

bool waitForAdding(AppController &controller)
{
    // Returns at once when nothing is pending, since the spy would otherwise wait for a signal
    // that has already been sent.
    if (!controller.isAddingFiles())
        return true;
    QSignalSpy finished(&controller, &AppController::addingFinished);
    // The 30-second bound turns a hung analysis into a failed check instead of a blocked run;
    // false means the signal did not come in time.
    return finished.wait(30000);
}

// Offers copy and move by default and has no source object, unlike the browser's own drag in
// dragFromTheBrowserItself.
DraggingInfo dragOf(const QList<QUrl> &urls, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction,
                    QObject *source = nullptr)
{
    QMimeData data;
    data.setUrls(urls);
    return DraggingInfo::fromMimeData(&data, actions, source);
}

// Makes what the kind names at dir/name: "file", "clip" (a real movie),
// "folder", "link" (to a file beside it), "dangling", "loop", "fifo",
// "unreadable", or nothing ("none").
bool makeEntry(const QString &dir, const QString &name, const QString &kind)
{
    const QString path = QDir(dir).filePath(name);
    // The POSIX calls below take the path in the file system's byte encoding, hence encodeName.
    const QByteArray encoded = QFile::encodeName(path);
    // Both kinds write a short body that is not a movie; "unreadable" then clears every permission
    // bit, which still lets the superuser read it, so pathTests skips that row as root.
    if (kind == QLatin1String("file") || kind == QLatin1String("unreadable")) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("not a movie") < 0)
            return false;
        file.close();
        // Returns the write's success for "file" and the permission change's success for
        // "unreadable".
        return kind == QLatin1String("file") || file.setPermissions(QFileDevice::Permissions());
    }
    if (kind == QLatin1String("clip"))
        return QFile::copy(Fixtures::plainClip(), path);
    if (kind == QLatin1String("folder"))
        return QDir(dir).mkdir(name);
    // Makes name.target.mp4 beside it as a plain file first, then a symbolic link at name pointing
    // to it.
    if (kind == QLatin1String("link"))
        return makeEntry(dir, name + QStringLiteral(".target.mp4"), QStringLiteral("file"))
            && QFile::link(path + QStringLiteral(".target.mp4"), path);
    // The target is relative to the link's folder and is never created, so the link resolves to
    // nothing.
    if (kind == QLatin1String("dangling"))
        return ::symlink("nowhere.mp4", encoded.constData()) == 0;
    // The link points at its own path, so resolving it cannot end.
    if (kind == QLatin1String("loop"))
        return ::symlink(encoded.constData(), encoded.constData()) == 0;
    // A named pipe, not a regular file; the path and drop tests expect it to be refused.
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(encoded.constData(), 0600) == 0;
    // Any unknown kind fails, so a typo in a data row shows up as a failed QVERIFY instead of a
    // silently missing entry.
    return kind == QLatin1String("none");
}

// Letters of a single word: "ABCDE" -> A, B, C, D, E.
QStringList letters(const QString &word)
{
    QStringList list;
    for (QChar c : word)
        list << QString(c);
    return list;
}

} // namespace

// Qt test object: each private slot is one test, and a slot named X_data supplies the rows that X
// reads with QFETCH.
class TestQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { OffscreenMessages::silenceUnsupportedRequests(); }

    // Each row moves the items at the given indexes of ABCDE to a target position in the original
    // list. Worked: for {0,1} to 4, A and B are taken out and put back in front of E, the item
    // that stood at 4, giving CDABE. A target equal to a moved index leaves the order unchanged,
    // and a target at or past the count means the end.
    void moveTable_data()
    {
        QTest::addColumn<QList<qsizetype>>("indexes");
        QTest::addColumn<qsizetype>("target");
        QTest::addColumn<QString>("expected");
        QTest::newRow("{3} to 1") << QList<qsizetype>{3} << qsizetype(1) << "ADBCE";
        QTest::newRow("{0,1} to 4") << QList<qsizetype>{0, 1} << qsizetype(4) << "CDABE";
        QTest::newRow("{4} to 0") << QList<qsizetype>{4} << qsizetype(0) << "EABCD";
        QTest::newRow("{0} to the end") << QList<qsizetype>{0} << qsizetype(5) << "BCDEA";
        QTest::newRow("{0,2} to the end") << QList<qsizetype>{0, 2} << qsizetype(5) << "BDEAC";
        QTest::newRow("{1,3} to 2") << QList<qsizetype>{1, 3} << qsizetype(2) << "ABDCE";
        QTest::newRow("onto itself") << QList<qsizetype>{2} << qsizetype(2) << "ABCDE";
        QTest::newRow("target past the end") << QList<qsizetype>{0} << qsizetype(99) << "BCDEA";
        // Duplicates and the index past the end are dropped and the rest taken in ascending order,
        // so this row behaves as {0,1} to 4.
        QTest::newRow("unsorted, repeated, out of range") << QList<qsizetype>{1, 9, 0, 1} << qsizetype(4) << "CDABE";
    }

    void moveTable()
    {
        QFETCH(QList<qsizetype>, indexes);
        QFETCH(qsizetype, target);
        QFETCH(QString, expected);

        // The controller owns the list; filling it through inputFileArrayController skips file
        // analysis entirely.
        AppController controller;
        ArrayController &list = *controller.inputFileArrayController;
        list.insertObjects(items(letters("ABCDE")), 0);
        list.setSelectionIndex(2); // C
        const RQObjectPtr selected = list.selectedObject();
        // A move only reorders, so no change of the displayed count may be announced.
        QSignalSpy counts(&controller, &AppController::numberOfDisplayedItemsChanged);

        // A null view is passed; every row, the no-op included, must report success.
        QVERIFY(controller.imageBrowser(nullptr, indexes, target));
        QCOMPARE(titles(list).join(QString()), expected);
        // The selected item stays selected wherever it went; the counts stay.
        QCOMPARE(list.selectedObject(), selected);
        QCOMPARE(counts.count(), 0);
    }

    void filterTable_data()
    {
        // Each step: the search text, then the displayed names after it, the
        // hidden names with their recorded indexes, and the flags.
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("searches");
        QTest::addColumn<QStringList>("expectedDisplayed"); // one joined list per step
        QTest::addColumn<QStringList>("expectedHiddenIndexes");

        // The search ignores case: MOV keeps A.mov and B.mov and hides C.mp4, recorded at its
        // index 2; clearing the search brings it back and empties the record.
        QTest::newRow("hide then clear")
            << QStringList{"A.mov", "B.mov", "C.mp4"} << QStringList{"MOV", ""}
            << QStringList{"A.mov B.mov", "A.mov B.mov C.mp4"} << QStringList{"2", ""};
        // Each search starts again from the full list: "d" shows dog.mp4 although the "c" step had
        // hidden it. Recorded indexes are positions in the full list, in ascending order: "d"
        // hides cat.mov at 0 and cow.mov at 2.
        QTest::newRow("never cumulative")
            << QStringList{"cat.mov", "dog.mp4", "cow.mov"} << QStringList{"c", "d", "ow"}
            << QStringList{"cat.mov cow.mov", "dog.mp4", "cow.mov"} << QStringList{"1", "0 2", "0 1"};
        // A search that hides everything leaves an empty display, so the loop below expects
        // NotFound as the selection.
        QTest::newRow("nothing matches")
            << QStringList{"a.mov", "b.mov"} << QStringList{"zzz", ""}
            << QStringList{"", "a.mov b.mov"} << QStringList{"0 1", ""};
        // Matching tells e from é: the accented search hides cafe.mov at 0.
        QTest::newRow("accents are not ignored")
            << QStringList{"cafe.mov", QStringLiteral("caf\u00e9.mov")} << QStringList{QStringLiteral("caf\u00e9")}
            << QStringList{QStringLiteral("caf\u00e9.mov")} << QStringList{"0"};
        // The search holds a precomposed capital É while the title has e followed by a combining
        // accent, so the match has to see past both the case and the composed or decomposed form.
        QTest::newRow("composed text finds decomposed title")
            << QStringList{QStringLiteral("cafe\u0301.mov"), "tea.mov"} << QStringList{QStringLiteral("CAF\u00c9")}
            << QStringList{QStringLiteral("cafe\u0301.mov")} << QStringList{"1"};
    }

    void filterTable()
    {
        QFETCH(QStringList, start);
        QFETCH(QStringList, searches);
        QFETCH(QStringList, expectedDisplayed);
        QFETCH(QStringList, expectedHiddenIndexes);

        AppController controller;
        ArrayController &list = *controller.inputFileArrayController;
        list.insertObjects(items(start), 0);
        // All steps run on one controller in order, so each row also checks that a new search
        // undoes the one before.
        for (qsizetype step = 0; step < searches.size(); ++step) {
            controller.changeSearchField(searches.at(step));
            QCOMPARE(titles(list).join(QLatin1Char(' ')), expectedDisplayed.at(step));
            QStringList recorded;
            // filteredOutIndexes is a public field, read here in the order the controller stored
            // it.
            for (qsizetype index : controller.filteredOutIndexes)
                recorded << QString::number(index);
            QCOMPARE(recorded.join(QLatin1Char(' ')), expectedHiddenIndexes.at(step));
            // Hidden items still count toward the total, so it stays at the starting size on every
            // step.
            QCOMPARE(controller.totalNumberOfItems(), int(start.size()));
            QCOMPARE(controller.numberOfDisplayedItems(), int(list.count()));
            // The flag must agree with whether filteredOutImages holds anything.
            QCOMPARE(controller.hasFilteredItems(), !controller.filteredOutImages.isEmpty());
            // The first displayed item is selected.
            QCOMPARE(list.selectionIndex(), list.count() > 0 ? 0 : ArrayController::NotFound);
        }
    }

    void filterRestoresToTheFrontWhenTheListChanged()
    {
        AppController controller;
        ArrayController &list = *controller.inputFileArrayController;
        list.insertObjects(items({"a.mov", "b.mov", "c.mp4", "d.mov"}), 0);
        controller.changeSearchField(QStringLiteral("mov")); // hides c.mp4 at 2
        QCOMPARE(controller.filteredOutIndexes, QList<qsizetype>{2});
        // Removing two displayed items leaves the record as it was...
        controller.removeItemsFromImageBrowserAtIndexes({0, 1});
        QCOMPARE(controller.filteredOutIndexes, QList<qsizetype>{2});
        // Worked: 4 items minus the 2 removed leaves c.mp4, hidden, and d.mov, displayed; the
        // total counts both.
        QCOMPARE(controller.totalNumberOfItems(), 2);
        // ...and 2 is no longer below 1 + 1: the hidden item goes to the front.
        controller.changeSearchField(QString());
        // Putting c.mp4 back at its recorded index would have placed it after d.mov; the expected
        // order puts it first.
        QCOMPARE(titles(list), QStringList({"c.mp4", "d.mov"}));
        QVERIFY(!controller.hasFilteredItems());
    }

    void filterAnnouncesCounts()
    {
        AppController controller;
        controller.inputFileArrayController->insertObjects(items({"A.mov", "B.mov", "C.mp4"}), 0);
        QSignalSpy displayed(&controller, &AppController::numberOfDisplayedItemsChanged);
        QSignalSpy filtered(&controller, &AppController::hasFilteredItemsChanged);
        QSignalSpy total(&controller, &AppController::totalNumberOfItemsChanged);
        controller.changeSearchField(QStringLiteral("MOV"));
        // One search announces each changed count once, with the new value as the first signal
        // argument.
        QCOMPARE(displayed.count(), 1);
        QCOMPARE(displayed.last().at(0).toInt(), 2);
        QCOMPARE(filtered.count(), 1);
        QCOMPARE(filtered.last().at(0).toBool(), true);
        QCOMPARE(controller.totalNumberOfItems(), 3);
        controller.changeSearchField(QString());
        // Clearing the search reverses both announcements: no filtered items, and three displayed.
        QCOMPARE(filtered.last().at(0).toBool(), false);
        QCOMPARE(displayed.last().at(0).toInt(), 3);
    }

    // The selected item changes while its index stays 0: observers must hear it.
    void selectionChangeIsAnnouncedWhenOnlyTheItemChanges_data()
    {
        QTest::addColumn<bool>("viaFilter");
        QTest::newRow("selected first item removed") << false;
        QTest::newRow("filter hides the selected first item") << true;
    }

    void selectionChangeIsAnnouncedWhenOnlyTheItemChanges()
    {
        QFETCH(bool, viaFilter);
        // Each row runs once without and once with an attached browser, on a fresh controller and
        // view each time so the passes stay apart.
        for (bool withBrowser : {false, true}) {
            AppController controller;
            ImageBrowserView browser;
            if (withBrowser)
                controller.attachImageBrowser(&browser);
            ArrayController &list = *controller.inputFileArrayController;
            list.insertObjects(items({"gone.mp4", "kept.mov"}), 0);
            // Selects the first displayed item before the spy starts, so only the change below is
            // counted.
            controller.setImageBrowserSelection();
            QCOMPARE(list.selectionIndex(), 0);
            QSignalSpy spy(&list, &ArrayController::selectionIndexChanged);
            if (viaFilter)
                controller.changeSearchField(QStringLiteral("kept"));
            else
                controller.removeItemsFromImageBrowserAtIndexes({0});
            // The index reads 0 before and after, so the spy passes only if the list signals a
            // change of the selected object even when the index is equal.
            QCOMPARE(list.selectionIndex(), 0);
            QCOMPARE(list.selectedObject()->imageTitle(), QStringLiteral("kept.mov"));
            QVERIFY2(spy.count() >= 1, withBrowser ? "with a browser" : "without a browser");
            // With a browser attached, its view must show the same single selection.
            if (withBrowser)
                QCOMPARE(browser.selectionIndexes(), QList<qsizetype>{0});
        }
    }

    void removingTheLastItemLeavesNoSelection()
    {
        AppController controller;
        ImageBrowserView browser;
        controller.attachImageBrowser(&browser);
        ArrayController &list = *controller.inputFileArrayController;
        list.insertObjects(items({"a.mov", "b.mov"}), 0);
        controller.setImageBrowserSelection();
        // Both rows are selected in the browser, so removeInputFile removes both.
        browser.setSelectionIndexes({0, 1}, false);
        QSignalSpy spy(&list, &ArrayController::selectionIndexChanged);
        controller.removeInputFile(); // both selected items
        QCOMPARE(list.count(), 0);
        // An emptied list reports NotFound rather than a stale 0, and there is no current item
        // left.
        QCOMPARE(list.selectionIndex(), ArrayController::NotFound);
        QVERIFY(!controller.currentImportedObject());
        QVERIFY(spy.count() >= 1);
        QCOMPARE(controller.numberOfDisplayedItems(), 0);
    }

    void browserSelectionDrivesTheList()
    {
        AppController controller;
        ImageBrowserView browser;
        controller.attachImageBrowser(&browser);
        controller.inputFileArrayController->insertObjects(items(letters("ABCD")), 0);
        // The browser's indexes are given out of order; the list still settles on 1.
        browser.setSelectionIndexes({3, 1}, false);
        // The list holds one selection: the lowest of the browser's.
        QCOMPARE(controller.inputFileArrayController->selectionIndex(), 1);
    }

    void zoomIsClampedAndStored_data()
    {
        // Stored values are clamped to 0..1; NaN and infinity both come out as 1, the upper end.
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("expected");
        QTest::newRow("in range") << 0.25 << 0.25;
        QTest::newRow("below") << -0.5 << 0.0;
        QTest::newRow("above") << 7.0 << 1.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0;
    }

    void zoomIsClampedAndStored()
    {
        QFETCH(double, stored);
        QFETCH(double, expected);
        AppController controller;
        ImageBrowserView browser;
        controller.attachImageBrowser(&browser);
        QSignalSpy spy(&controller, &AppController::zoomValueChanged);
        // One call sets the controller's value, the attached browser's float zoom and the stored
        // setting, and announces once.
        controller.setZoomValue(stored);
        QCOMPARE(controller.zoomValue(), expected);
        QCOMPARE(browser.zoomValue(), float(expected));
        // The setting under RQBrowserZoom holds the value as a float, so it is compared as one.
        QCOMPARE(Settings::standard().floatForKey(QStringLiteral("RQBrowserZoom")), float(expected));
        QCOMPARE(spy.count(), 1);
    }

    void zoomActions()
    {
        AppController controller;
        // Works with no browser attached; the two actions set the ends of the range and store them
        // the same way setZoomValue does.
        controller.minimizeZoomValue();
        QCOMPARE(controller.zoomValue(), 0.0);
        QCOMPARE(Settings::standard().floatForKey(QStringLiteral("RQBrowserZoom")), 0.0f);
        controller.maximizeZoomValue();
        QCOMPARE(controller.zoomValue(), 1.0);
        QCOMPARE(Settings::standard().floatForKey(QStringLiteral("RQBrowserZoom")), 1.0f);
    }

    void pathTests_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // what stands at the name
        QTest::addColumn<bool>("accepted");
        // Acceptance needs a movie extension in any case, a name not starting with a full stop,
        // and a readable regular file or a link that resolves to one; each refused row breaks
        // exactly one of these.
        QTest::newRow("movie") << "clip.mp4" << "file" << true;
        QTest::newRow("upper case") << "CLIP.MOV" << "file" << true;
        QTest::newRow("hidden") << ".hidden.mov" << "file" << false;
        QTest::newRow("text") << "notes.txt" << "file" << false;
        QTest::newRow("no extension") << "movie" << "file" << false;
        QTest::newRow("spaces, brackets, non-ASCII") << QStringLiteral("a [b], c: \u00e9t\u00e9.mkv") << "file" << true;
        QTest::newRow("link to a file") << "link.mp4" << "link" << true;
        QTest::newRow("folder named like a movie") << "x.mp4" << "folder" << false;
        QTest::newRow("dangling link") << "gone.mp4" << "dangling" << false;
        QTest::newRow("link loop") << "loop.mp4" << "loop" << false;
        QTest::newRow("pipe") << "pipe.mp4" << "fifo" << false;
        QTest::newRow("unreadable") << "locked.mp4" << "unreadable" << false;
        QTest::newRow("missing") << "missing.mp4" << "none" << false;
    }

    void pathTests()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        // Permission bits do not stop the superuser, so as root the row could not show a refusal
        // and is skipped.
        if (kind == QLatin1String("unreadable") && ::geteuid() == 0)
            QSKIP("the superuser reads every file");
        // A fresh folder per row keeps entries made for one row away from the next.
        QTemporaryDir dir;
        QVERIFY(makeEntry(dir.path(), name, kind));
        // acceptsPathForAdding is static: the answer depends on the path alone, not on any queue.
        QCOMPARE(AppController::acceptsPathForAdding(QDir(dir.path()).filePath(name)), accepted);
    }

    // A folder adds its direct entries that are readable files with an
    // openable extension and a name that does not start with a full stop.
    void folderScan()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString clip = Fixtures::plainClip();
        QVERIFY(!clip.isEmpty());
        QDir folder(dir.path());
        // All are copies of the real clip, so only the name decides which of them are taken.
        for (const QString &name : {QStringLiteral("CLIP.MOV"), QStringLiteral("b c.mp4"), QStringLiteral(".hidden.mp4"),
                                    QStringLiteral("notes.txt"), QStringLiteral("noextension")})
            QVERIFY(QFile::copy(clip, folder.filePath(name)));
        // sub/deep.mp4 shows that the scan does not descend into subfolders.
        QVERIFY(folder.mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::copy(clip, folder.filePath(QStringLiteral("sub/deep.mp4"))));
        // Names of movies that are not files.
        QVERIFY(makeEntry(dir.path(), QStringLiteral("x.mp4"), QStringLiteral("folder")));
        QVERIFY(makeEntry(dir.path(), QStringLiteral("gone.mp4"), QStringLiteral("dangling")));
        QVERIFY(makeEntry(dir.path(), QStringLiteral("loop.mp4"), QStringLiteral("loop")));

        AppController controller;
        QSignalSpy total(&controller, &AppController::totalNumberOfItemsChanged);
        // The call returns before analysis ends; the wait makes the list final.
        controller.addImagesFromDirectory(dir.path());
        QVERIFY(waitForAdding(controller));
        QStringList added = titles(*controller.inputFileArrayController);
        // Sorted, since the order in which the folder's entries are listed is not fixed.
        added.sort();
        QCOMPARE(added, QStringList({"CLIP.MOV", "b c.mp4"}));
        QCOMPARE(controller.numberOfDisplayedItems(), 2);
        QVERIFY(total.count() >= 1);
        // The items carry what the analysis found.
        const RQObjectPtr first = controller.inputFileArrayController->objectAt(0);
        // The plain clip's picture size as the analysis reports it.
        QCOMPARE(first->width(), 320);
        QCOMPARE(first->height(), 180);
        // The first added item becomes the selection.
        QCOMPARE(controller.inputFileArrayController->selectionIndex(), 0);

        // An unlistable folder and a rejected single file add nothing.
        controller.addImagesFromDirectory(dir.filePath(QStringLiteral("missing")));
        // A refused path gives false at once, before any analysis is queued.
        QVERIFY(!controller.addImageWithPath(folder.filePath(QStringLiteral("notes.txt"))));
        QVERIFY(waitForAdding(controller));
        QCOMPARE(controller.numberOfDisplayedItems(), 2);
    }

    // Files analysed in parallel still arrive in the order they were added.
    void manyFilesKeepTheirOrder()
    {
        QTemporaryDir dir;
        const QString clip = Fixtures::plainClip();
        QStringList expected;
        AppController controller;
        // The order check only means something when two or more workers analyse files side by
        // side.
        QVERIFY(controller.queueLoader()->workerCount() >= 2);
        for (int i = 0; i < 40; ++i) {
            // Names count down from 39 to 00, so the expected order is the adding order, not the
            // alphabetical one, and a sort would be caught.
            const QString name = QStringLiteral("%1.mp4").arg(39 - i, 2, 10, QLatin1Char('0'));
            const QString path = QDir(dir.path()).filePath(name);
            // Every other file is no movie at all, so analyses take unequal times.
            if (i % 2)
                QVERIFY(QFile::copy(clip, path));
            else {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("not a movie");
            }
            expected << name;
        }
        QSignalSpy progress(&controller, &AppController::addingProgress);
        // All 40 adds are issued before the wait, so several analyses are in flight together.
        for (const QString &name : expected)
            QVERIFY(controller.addImageWithPath(QDir(dir.path()).filePath(name)));
        // Adding is still under way right after the calls return.
        QVERIFY(controller.isAddingFiles());
        QVERIFY(waitForAdding(controller));
        QCOMPARE(titles(*controller.inputFileArrayController), expected);
        QVERIFY(!progress.isEmpty());
        // Both arguments of the last progress report read 40 once every file is through.
        QCOMPARE(progress.last().at(0).toULongLong(), 40u);
        QCOMPARE(progress.last().at(1).toULongLong(), 40u);
        // A file that is no movie is queued all the same, without a picture size.
        QCOMPARE(controller.inputFileArrayController->objectAt(0)->width(), 0);
        QCOMPARE(controller.inputFileArrayController->objectAt(1)->width(), 320);
    }

    // A file already queued, under any of its names, is not queued again;
    // also while it is still being analysed, and while the filter hides it.
    void alreadyQueuedFilesAreSkipped_data()
    {
        // Paths are relative to a folder that holds clips/a.mp4, clips/b.mp4,
        // links/ with a hard link and a symbolic link to clips/a.mp4 and a
        // copy of it, and other/a.mp4, another copy.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("skipped");
        // Each row gives the total queued and the skip count after both adds. A folder twice:
        // clips holds a.mp4 and b.mp4, so the second add skips both.
        QTest::newRow("a folder twice") << "clips" << "clips" << 2 << 2;
        // The second add skips a.mp4 and adds b.mp4: total 2, one skip.
        QTest::newRow("a file, then its folder") << "clips/a.mp4" << "clips" << 2 << 1;
        // The doubled slash and the dot name the same file, so the path must be normalised before
        // comparing.
        QTest::newRow("the same path written otherwise") << "clips/a.mp4" << "clips//./a.mp4" << 1 << 1;
        // A hard link and a symbolic link both reach the file already queued as clips/a.mp4, so
        // sameness is decided by the file, not by the path text.
        QTest::newRow("a hard link") << "clips/a.mp4" << "links/hard.mp4" << 1 << 1;
        QTest::newRow("a symbolic link") << "clips/a.mp4" << "links/soft.mp4" << 1 << 1;
        // A copy has the same contents but is a separate file, so it is queued.
        QTest::newRow("a copy is another file") << "clips/a.mp4" << "links/copy.mp4" << 2 << 0;
        QTest::newRow("another file of the same name") << "clips/a.mp4" << "other/a.mp4" << 2 << 0;
        // links holds hard, soft and copy: the two links are skipped and copy is added, giving a
        // total of 2 with 2 skips.
        QTest::newRow("a folder of links to a queued file") << "clips/a.mp4" << "links" << 2 << 2;
    }

    void alreadyQueuedFilesAreSkipped()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, total);
        QFETCH(int, skipped);

        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkdir(QStringLiteral("clips")) && root.mkdir(QStringLiteral("links")) && root.mkdir(QStringLiteral("other")));
        const QString a = root.filePath(QStringLiteral("clips/a.mp4"));
        for (const QString &name : {QStringLiteral("clips/a.mp4"), QStringLiteral("clips/b.mp4"), QStringLiteral("links/copy.mp4"),
                                    QStringLiteral("other/a.mp4")})
            QVERIFY(QFile::copy(Fixtures::plainClip(), root.filePath(name)));
        const QByteArray hard = QFile::encodeName(root.filePath(QStringLiteral("links/hard.mp4")));
        // ::link makes the hard link; QFile::link below makes the symbolic one.
        QCOMPARE(::link(QFile::encodeName(a).constData(), hard.constData()), 0);
        QVERIFY(QFile::link(a, root.filePath(QStringLiteral("links/soft.mp4"))));

        // Each variant uses a new controller: the second add comes while the first analysis may
        // still run, after it finished, or after a search hides everything.
        for (const char *when : {"while the first is analysed", "after the first", "while the filter hides it"}) {
            const QByteArray variant(when);
            AppController controller;
            controller.addImagesFromDirectory(root.filePath(first));
            // In the first variant nothing is awaited, so the duplicate check has to cover files
            // still being analysed.
            if (variant != "while the first is analysed")
                QVERIFY(waitForAdding(controller));
            if (variant == "while the filter hides it")
                controller.changeSearchField(QStringLiteral("nothing matches this"));
            controller.addImagesFromDirectory(root.filePath(second));
            QVERIFY(waitForAdding(controller));
            // QVERIFY2 carries the variant's name into the failure message.
            QVERIFY2(controller.totalNumberOfItems() == total, when);
            QVERIFY2(controller.skippedFileCount() == skipped, when);
        }
    }

    // A name that is not UTF-8 cannot be handed on under its own name: the
    // file is refused when it is added, and a message names it.
    void undecodableNamesAreRefusedWithAMessage_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("in a folder") << false;
        QTest::newRow("dropped") << true;
    }

    void undecodableNamesAreRefusedWithAMessage()
    {
        QFETCH(bool, dropped);
        QTemporaryDir dir;
        // Raw bytes of the folder path with a trailing slash, so a name that QString cannot hold
        // can be appended.
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        // std::filesystem takes the bytes as they are, which QFile with a QString name cannot do
        // here.
        const std::string undecodableName = (folder + "caf\xe9.mp4").toStdString();
        std::filesystem::copy_file(Fixtures::plainClip().toStdString(), undecodableName);
        // QDir cannot see the name, so the folder's clean-up would leave it.
        const auto removeIt = qScopeGuard([&undecodableName] { std::filesystem::remove(undecodableName); });
        // A valid name that holds the replacement character itself.
        const QString valid = QDir(dir.path()).filePath(QStringLiteral("ok\ufffd.mp4"));
        QVERIFY(QFile::copy(Fixtures::plainClip(), valid));

        AppController controller;
        QSignalSpy shown(&controller, &AppController::queueMessageShown);
        if (dropped) {
            // The address is built by hand, percent-encoding the folder and appending the name's
            // byte in escaped form, because QUrl::fromLocalFile takes a QString that cannot carry
            // it.
            const QByteArray address = "file://" + QUrl::toPercentEncoding(QString::fromLatin1(folder), "/") + "caf%E9.mp4";
            const QUrl undecodable = QUrl::fromEncoded(address);
            // The valid file comes first, since a drag is answered by its first entry (see
            // dropTable).
            const DraggingInfo drop = dragOf({QUrl::fromLocalFile(valid), undecodable});
            QCOMPARE(controller.draggingEntered(drop), quint64(DraggingInfo::OperationCopy));
            QVERIFY(controller.performDragOperation(drop));
        } else {
            controller.addImagesFromDirectory(dir.path());
        }
        QVERIFY(waitForAdding(controller));
        // Only the valid name is queued, replacement character and all.
        QCOMPARE(titles(*controller.inputFileArrayController), QStringList{QStringLiteral("ok\ufffd.mp4")});
        // One message for the one refused file, naming it with the replacement character in place
        // of the undecodable byte.
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.first().at(0).toString(), QStringLiteral("\"caf\ufffd.mp4\" was not added to the queue."));
        QVERIFY(shown.first().at(1).toString().contains(QLatin1String("not valid UTF-8")));
        // The message also stays on the controller, with the same text as the signal carried.
        QVERIFY(controller.queueMessage());
        QCOMPARE(controller.queueMessage()->text(), shown.first().at(0).toString());
    }

    void dropTable_data()
    {
        // Each dragged entry is a file name, "kind name" for something else
        // at the name (see makeEntry), or a full address.
        QTest::addColumn<QStringList>("dragged");
        QTest::addColumn<int>("actions");
        QTest::addColumn<quint64>("operation");
        QTest::addColumn<QStringList>("expected"); // queue after the drop
        QTest::addColumn<int>("skipped");
        // Worked: expected lists show accepted files landing after x.mov in reverse of their drag
        // order, so a, b.txt, c gives x.mov, c.mov, a.mov.
        const int copyMove = int(Qt::CopyAction | Qt::MoveAction);
        const quint64 copy = DraggingInfo::OperationCopy;
        const quint64 none = DraggingInfo::OperationNone;
        // The answer depends on the first entry alone: a movie first gives copy even though b.txt
        // behind it is refused.
        QTest::newRow("mixed files, movie first")
            << QStringList{"a.mov", "b.txt", "c.mov"} << copyMove << copy << QStringList{"x.mov", "c.mov", "a.mov"}
            << 0;
        QTest::newRow("upper-case extension") << QStringList{"A.MOV"} << copyMove << copy
                                              << QStringList{"x.mov", "A.MOV"} << 0;
        // A refused first entry turns the whole drag down, even with a movie behind it.
        QTest::newRow("refused first file") << QStringList{"b.txt", "c.mov"} << copyMove << none
                                            << QStringList{"x.mov"} << 0;
        QTest::newRow("no extension") << QStringList{"movie"} << copyMove << none << QStringList{"x.mov"} << 0;
        // An address that is not a local file, when first, also turns the drag down.
        QTest::newRow("web address first")
            << QStringList{"https://example.org/a.mov", "c.mov"} << copyMove << none << QStringList{"x.mov"} << 0;
        // The same address later on is left out and does not count as a skip.
        QTest::newRow("web address later is left out")
            << QStringList{"a.mov", "https://example.org/b.mov"} << copyMove << copy
            << QStringList{"x.mov", "a.mov"} << 0;
        // Without copy among the source's actions the answer is none.
        QTest::newRow("source allows only move and link")
            << QStringList{"a.mov"} << int(Qt::MoveAction | Qt::LinkAction) << none << QStringList{"x.mov"} << 0;
        // After an accepted movie, entries that are not readable movie files are dropped quietly,
        // with no skip counted.
        QTest::newRow("things that are not files, after a movie")
            << QStringList{"a.mov", "folder x.mp4", "dangling gone.mp4", "loop loop.mp4", "file .hidden.mov"} << copyMove
            << copy << QStringList{"x.mov", "a.mov"} << 0;
        // The same path dragged twice is queued once and counted as one skip.
        QTest::newRow("the same file twice") << QStringList{"a.mov", "a.mov"} << copyMove << copy
                                             << QStringList{"x.mov", "a.mov"} << 1;
        // x.mov is queued before the drag, so it counts as a skip and only c.mov is added.
        QTest::newRow("a file already queued") << QStringList{"x.mov", "c.mov"} << copyMove << copy
                                               << QStringList{"x.mov", "c.mov"} << 1;
    }

    void dropTable()
    {
        QFETCH(QStringList, dragged);
        QFETCH(int, actions);
        QFETCH(quint64, operation);
        QFETCH(QStringList, expected);
        QFETCH(int, skipped);

        QTemporaryDir dir;
        QList<QUrl> urls;
        for (const QString &entry : dragged) {
            // Full addresses go in unchanged.
            if (entry.contains(QLatin1String("://"))) {
                urls << QUrl(entry);
                continue;
            }
            const QStringList parts = entry.split(QLatin1Char(' '));
            const QString name = parts.last();
            const QString path = QDir(dir.path()).filePath(name);
            // A name may appear twice in a row and is made once; isSymLink makes dangling and
            // looping links count as already made.
            if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
                QVERIFY(makeEntry(dir.path(), name, parts.size() > 1 ? parts.first() : QStringLiteral("file")));
            urls << QUrl::fromLocalFile(path);
        }
        const DraggingInfo drag = dragOf(urls, Qt::DropActions(actions));

        AppController controller;
        // x.mov stands for an item queued before the drag; it is made as a real file here unless a
        // row already made it.
        const QString queued = QDir(dir.path()).filePath(QStringLiteral("x.mov"));
        if (!QFileInfo::exists(queued))
            QVERIFY(makeEntry(dir.path(), QStringLiteral("x.mov"), QStringLiteral("file")));
        // Inserted directly, so it needs no analysis and the wait below covers only the dropped
        // files.
        controller.inputFileArrayController->insertObjects({TestItems::itemAt(queued)}, 0);
        QCOMPARE(controller.draggingEntered(drag), operation);
        QCOMPARE(controller.draggingUpdated(drag), operation);
        // dragOperation keeps the last answer given.
        QCOMPARE(controller.dragOperation, operation);
        // The platform drops only after a copy answer.
        if (operation) {
            // performDragOperation only starts the adding; the wait makes the list final.
            QVERIFY(controller.performDragOperation(drag));
            QVERIFY(waitForAdding(controller));
        }
        QCOMPARE(titles(*controller.inputFileArrayController), expected);
        QCOMPARE(controller.skippedFileCount(), skipped);
    }

    void dropWithoutFilesIsTakenAndAddsNothing()
    {
        AppController controller;
        QMimeData text;
        text.setText(QStringLiteral("hello"));
        // Text without URLs is still taken, but starts no adding and queues nothing.
        QVERIFY(controller.performDragOperation(DraggingInfo::fromMimeData(&text, Qt::CopyAction)));
        QVERIFY(!controller.isAddingFiles());
        QCOMPARE(controller.numberOfDisplayedItems(), 0);
    }

    void dropIndexPastTheEndIsClamped()
    {
        AppController controller;
        ImageBrowserView browser;
        controller.attachImageBrowser(&browser);
        ArrayController &list = *controller.inputFileArrayController;
        list.insertObjects(items(letters("ABCD")), 0);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("new.mov"));
        QVERIFY(makeEntry(dir.path(), QStringLiteral("new.mov"), QStringLiteral("file")));
        const DraggingInfo drop = dragOf({QUrl::fromLocalFile(path)});
        // A drop made elsewhere (the drop guide's) goes to the end.
        QVERIFY(controller.performDragOperation(drop));
        // The list shrinks before the analysed file comes back.
        controller.removeItemsFromImageBrowserAtIndexes({0, 1, 2});
        QVERIFY(waitForAdding(controller));
        // Whatever position the drop came with, only D is left when the analysed file arrives, so
        // new.mov goes after it.
        QCOMPARE(titles(list), QStringList({"D", "new.mov"}));
    }

    void dragFromTheBrowserItself()
    {
        AppController controller;
        ImageBrowserView browser;
        controller.attachImageBrowser(&browser);
        controller.inputFileArrayController->insertObjects(items(letters("AB")), 0);
        QMimeData data;
        // The browser's internal drag type with an empty payload and the browser as source marks a
        // reorder inside the view.
        data.setData(ImageBrowserView::InternalDragType, QByteArray());
        const DraggingInfo drag = DraggingInfo::fromMimeData(&data, Qt::MoveAction, &browser);
        QCOMPARE(controller.draggingEntered(drag), quint64(DraggingInfo::OperationMove));
        // Entering answers move but leaves dragOperation at 0, unlike the outside drags in
        // dropTable.
        QCOMPARE(controller.dragOperation, quint64(0));
        QCOMPARE(controller.draggingUpdated(drag), quint64(DraggingInfo::OperationMove));
        // The drop itself is refused and starts no adding.
        QVERIFY(!controller.performDragOperation(drag));
        QVERIFY(!controller.isAddingFiles());
    }

    void guideDropReachesTheQueue()
    {
        AppController controller;
        GuideBox guide;
        // Set by hand so videoDidDrop can tell its own guide from another one.
        controller.guideView = &guide;
        // The guide signals the drop and the controller's slot does the adding.
        connect(&guide, &GuideBox::videoDropped, &controller, &AppController::videoDidDrop);
        const QString clip = Fixtures::plainClip();
        const DraggingInfo drop = dragOf({QUrl::fromLocalFile(clip)});
        QCOMPARE(guide.draggingEntered(drop), quint64(DraggingInfo::OperationCopy));
        QVERIFY(guide.performDragOperation(drop));
        QVERIFY(waitForAdding(controller));
        QCOMPARE(controller.numberOfDisplayedItems(), 1);
        // The queued item keeps the path exactly as dropped.
        QCOMPARE(controller.inputFileArrayController->objectAt(0)->path(), clip);

        // Another guide's notification is not the controller's.
        GuideBox other;
        // The drag travels in userInfo under GuideBoxDraggingInfoKey, wrapped in a QVariant.
        QVariantMap userInfo{{GuideBoxDraggingInfoKey, QVariant::fromValue(drop)}};
        controller.videoDidDrop(&other, userInfo);
        QVERIFY(!controller.isAddingFiles());
        QCOMPARE(controller.numberOfDisplayedItems(), 1);
    }

    void destroyingTheControllerWhileAddingIsSafe()
    {
        QTemporaryDir dir;
        const QString clip = Fixtures::plainClip();
        // Held in a unique_ptr so it can be destroyed while analyses are still pending.
        auto controller = std::make_unique<AppController>();
        for (int i = 0; i < 30; ++i) {
            const QString path = QDir(dir.path()).filePath(QStringLiteral("c%1.mp4").arg(i));
            QVERIFY(QFile::copy(clip, path));
            controller->addImageWithPath(path);
        }
        controller.reset(); // waits for the workers; late results go nowhere
        // Runs any events posted before the teardown, so a late result would be delivered now and
        // must find no controller to reach.
        QCoreApplication::processEvents();
        // The files the analyses read are still there after the teardown.
        QVERIFY(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("c0.mp4"))));
    }
};

// tst_queue.moc, included below, carries the meta-object code that Q_OBJECT needs for a class
// defined in a .cpp file.
RQ_TEST_MAIN(TestQueue)
#include "tst_queue.moc"
