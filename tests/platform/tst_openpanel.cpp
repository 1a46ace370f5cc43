/*
 * Tests the movie file type check and the open panel dialog. The type check judges an extension in
 * any case and accepts only local file URLs. The panel is given a message, the movie types and a
 * directory; it then lists folders and movie files, turns a multi-row selection into full paths on
 * accept and emits pathsChosen once. In its detail view, the columns and the sidebar must be wide
 * enough for their texts. Each test builds its files in a QTemporaryDir, which is removed when the
 * test returns.
 */
#include "common/TestMain.h"

#include "platform/MovieFileTypes.h"
#include "platform/OpenPanel.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>

class TestOpenPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void movieTypes()
    {
        // Every listed extension must be accepted, and the type string is the failure message, so
        // a failing run names the extension.
        for (const char *type : {"avi", "mp4", "flv", "mkv", "m4v", "mpg", "wmv", "webm", "mov"})
            QVERIFY2(MovieFileTypes::isMovieFileType(QString::fromLatin1(type)), type);
        QVERIFY(MovieFileTypes::isMovieFileType(QStringLiteral("MOV")));
        QVERIFY(!MovieFileTypes::isMovieFileType(QString()));
        QVERIFY(!MovieFileTypes::isMovieFileType(QStringLiteral("txt")));
        // A path with a space and an extra dot in the name still counts by its suffix, written in
        // upper case.
        QVERIFY(MovieFileTypes::isMovieFileURL(QUrl::fromLocalFile(QStringLiteral("/a b/c.d.MKV"))));
        // A remote URL is refused even when its name ends in a movie suffix.
        QVERIFY(!MovieFileTypes::isMovieFileURL(QUrl(QStringLiteral("https://example.org/c.mkv"))));
        // Only the file's own suffix counts: a folder in the path named like a movie does not make
        // its extensionless file one.
        QVERIFY(!MovieFileTypes::isMovieFileURL(QUrl::fromLocalFile(QStringLiteral("/a.mov/noextension"))));
    }

    // Files and folders are chosen together, several at once.
    void choosesFilesAndFolders()
    {
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkdir(QStringLiteral("clips")));
        // Both files are empty; they need only exist, because the listing is filtered by suffix
        // and the text file must be left out.
        for (const QString &name : {QStringLiteral("a.mp4"), QStringLiteral("notes.txt")}) {
            QFile file(root.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        OpenPanel panel;
        panel.setMessage(QStringLiteral("Please choose one or more video files or folders"));
        panel.setAllowedFileTypes(MovieFileTypes::movieFileTypes());
        panel.setDirectory(dir.path());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // The message set before show appears in the label named openPanelMessage.
        QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("openPanelMessage"))->text(), panel.message());

        auto *view = panel.findChild<QListView *>(QStringLiteral("listView"));
        QVERIFY(view);
        // Collects the names of the rows under the view's root and sorts them, so the compare does
        // not depend on the model's row order.
        auto rowsShown = [view] {
            QStringList names;
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                names << view->model()->index(row, 0, root).data().toString();
            names.sort();
            return names;
        };
        // Only movie files are listed, beside the folders.
        QTRY_COMPARE(rowsShown(), QStringList({"a.mp4", "clips"}));

        // Every row, folder and file alike, goes into one selection, and ClearAndSelect replaces
        // whatever the panel had selected.
        const QModelIndex rootIndex = view->rootIndex();
        QItemSelection selection;
        for (int row = 0; row < view->model()->rowCount(rootIndex); ++row) {
            const QModelIndex index = view->model()->index(row, 0, rootIndex);
            selection.select(index, index);
        }
        view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        QSignalSpy chosen(&panel, &OpenPanel::pathsChosen);
        // With both rows selected, accepting emits pathsChosen once and returns full paths under
        // the temporary directory; the sort removes row order from the compare.
        panel.accept();
        QCOMPARE(chosen.count(), 1);
        QStringList paths = panel.chosenPaths();
        paths.sort();
        QCOMPARE(paths, QStringList({root.filePath(QStringLiteral("a.mp4")), root.filePath(QStringLiteral("clips"))}));
        QCOMPARE(panel.result(), int(QDialog::Accepted));
    }

    // The sidebar and every column of the detail view show their texts
    // whole, also when the panel opens in the list view (the dialog
    // remembers the last one). The offscreen screen, 800 points wide, is as
    // wide as a 1600 x 1200 screen at twice the scale.
    void columnsAreWideEnough_data()
    {
        // Both rows run the same checks; opensInList changes only the view that is shown first.
        QTest::addColumn<bool>("opensInList");
        QTest::newRow("opens in the detail view") << false;
        QTest::newRow("opens in the list view") << true;
    }

    void columnsAreWideEnough()
    {
        QFETCH(bool, opensInList);
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkdir(QStringLiteral("A folder")));
        // A long name fills the name column, and the 5000 bytes written to each file give the size
        // column a nonzero value to show.
        for (const QString &name : {QStringLiteral("Holiday at the sea, day one.mp4"), QStringLiteral("b.mov"),
                                    QStringLiteral("c.mkv"), QStringLiteral("d.3g2"), QStringLiteral("e.m2ts")}) {
            QFile file(root.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(5000, 'x'));
        }

        OpenPanel panel;
        panel.setAllowedFileTypes(MovieFileTypes::movieFileTypes());
        panel.setDirectory(dir.path());
        // The start view is set before show and Detail is set after the window is exposed, so a
        // panel opened in List must size its columns on the switch.
        panel.setViewMode(opensInList ? QFileDialog::List : QFileDialog::Detail);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.setViewMode(QFileDialog::Detail);
        auto *tree = panel.findChild<QTreeView *>(QStringLiteral("treeView"));
        auto *sidebar = panel.findChild<QListView *>(QStringLiteral("sidebar"));
        QVERIFY(tree && sidebar && tree->isVisible());
        // Six rows means the folder plus all five files, so the 3g2 and m2ts files are listed as
        // movies too.
        QTRY_COMPARE(tree->model()->rowCount(tree->rootIndex()), 6);
        // QTRY waits until the whole header fits inside the viewport, because column widths can
        // settle after the rows arrive.
        QTRY_VERIFY(tree->header()->length() <= tree->viewport()->width());
        // Starting from column 1, each section must be at least as wide as its widest cell and as
        // its header hint; the header title is the failure message.
        for (int column = 1; column < tree->header()->count(); ++column) {
            const QByteArray title = tree->model()->headerData(column, Qt::Horizontal).toString().toUtf8();
            const int shown = static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(column);
            QVERIFY2(tree->header()->sectionSize(column) >= shown, title.constData());
            QVERIFY2(tree->header()->sectionSize(column) >= tree->header()->sectionSizeHint(column), title.constData());
        }
        QVERIFY(sidebar->viewport()->width() >= sidebar->sizeHintForColumn(0));
        // The frame must also fit within the screen's available width.
        QVERIFY(panel.frameGeometry().width() <= panel.screen()->availableGeometry().width());
    }
};

RQ_TEST_MAIN(TestOpenPanel)
#include "tst_openpanel.moc"
