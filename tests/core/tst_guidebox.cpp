/*
 * Checks GuideBox, the drop target for videos: its texts, how it judges a drag by its first URL
 * and the offered actions, what it emits on a drop, and how it paints. Drag builds Qt drag events
 * around one QMimeData and sends them straight to the widget, so state changes can be checked
 * without a real drag. Every test that drags or paints calls awakeFromNib before any events.
 * Painting is checked by grabbing the widget and sampling pixels within a tolerance.
 */
#include "common/TestImages.h"
#include "common/TestMain.h"

#include "core/GuideBox.h"
#include "platform/DraggingInfo.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>

using TestImages::near;

namespace {

// Drag events as the platform sends them over the guide.
struct Drag
{
    // Holds the URLs or text the drag offers; every event points at it, so it must outlive them.
    QMimeData data;
    // The actions the source offers; each test sets them before entering.
    Qt::DropActions actions;
    // The centre of the 800 by 450 size the tests give the guide.
    QPoint position{400, 225};

    bool enter(GuideBox &guide)
    {
        QDragEnterEvent event(position, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&guide, &event);
        // Accepted means the guide took the drag at all, which can differ from whether a drop is
        // possible.
        return event.isAccepted();
    }
    // Whether a drop may follow at this position.
    bool move(GuideBox &guide)
    {
        QDragMoveEvent event(position, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&guide, &event);
        // A move can be accepted with IgnoreAction and still rule out a drop, so both conditions
        // are required.
        return event.isAccepted() && event.dropAction() != Qt::IgnoreAction;
    }
    void leave(GuideBox &guide)
    {
        QDragLeaveEvent event;
        QApplication::sendEvent(&guide, &event);
    }
    bool drop(GuideBox &guide)
    {
        QDropEvent event(position, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&guide, &event);
        return event.isAccepted();
    }
};

} // namespace

class TestGuideBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void prompt()
    {
        QCOMPARE(GuideBox::promptText(),
                 QStringLiteral("\t\t Drag Videos Here \n\t\t\t\t\t\tor \n Click the \"+\" Button below"));
        QCOMPARE(GuideBox::refusalText(), QStringLiteral("Unsupported Format"));
        // The notification's name, compared as plain text.
        QCOMPARE(VideoDropped, QStringLiteral("videoDropped"));
        GuideBox guide;
        // A new guide starts idle and unflipped.
        QCOMPARE(guide.currentState(), GuideBoxStateIdle);
        QVERIFY(!guide.isFlipped());
    }

    void stateTable_data()
    {
        QTest::addColumn<QStringList>("dragged");
        QTest::addColumn<int>("actions");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("dropPossible");
        // All three actions are offered; the name reflects that copy is among them.
        const int copy = int(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        QTest::newRow("movie") << QStringList{"/v/a.mov"} << copy << int(GuideBoxStateAccepted) << true;
        QTest::newRow("upper case") << QStringList{"/v/A.MOV"} << copy << int(GuideBoxStateAccepted) << true;
        // Only the first URL decides: a .mkv first makes the pair acceptable although b.txt
        // follows, while the swapped order in the next row is refused.
        QTest::newRow("judged by the first") << QStringList{"/v/a.mkv", "/v/b.txt"} << copy
                                             << int(GuideBoxStateAccepted) << true;
        QTest::newRow("text first") << QStringList{"/v/b.txt", "/v/a.mov"} << copy << int(GuideBoxStateRefused)
                                    << false;
        QTest::newRow("no extension") << QStringList{"/v/movie"} << copy << int(GuideBoxStateRefused) << false;
        // A remote URL with a video suffix is refused; only local files count.
        QTest::newRow("web address") << QStringList{"https://example.org/a.mov"} << copy
                                     << int(GuideBoxStateRefused) << false;
        // Without CopyAction the guide refuses even a video.
        QTest::newRow("move or link only") << QStringList{"/v/a.mov"} << int(Qt::MoveAction | Qt::LinkAction)
                                           << int(GuideBoxStateRefused) << false;
    }

    void stateTable()
    {
        QFETCH(QStringList, dragged);
        QFETCH(int, actions);
        QFETCH(int, state);
        QFETCH(bool, dropPossible);

        GuideBox guide;
        guide.resize(800, 450);
        guide.awakeFromNib();
        Drag drag;
        QList<QUrl> urls;
        for (const QString &name : dragged)
            urls << (name.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(name) : QUrl(name));
        drag.data.setUrls(urls);
        drag.actions = Qt::DropActions(actions);

        // Entering sets the state but asks for no redraw; the first move does.
        QVERIFY(drag.enter(guide));
        QCOMPARE(guide.currentState(), state);
        // dragOperation is copy when a drop is possible and none otherwise, matching the refused
        // rows.
        QCOMPARE(guide.dragOperation(), quint64(dropPossible ? DraggingInfo::OperationCopy : DraggingInfo::OperationNone));
        QCOMPARE(drag.move(guide), dropPossible);
        drag.leave(guide);
        // Leaving returns to idle, whatever state entering set.
        QCOMPARE(guide.currentState(), int(GuideBoxStateIdle));

        // A drop (after an accepted drag) posts "videoDropped" and keeps the state.
        if (dropPossible) {
            QSignalSpy dropped(&guide, &GuideBox::videoDropped);
            QVERIFY(drag.enter(guide));
            QVERIFY(drag.move(guide));
            QVERIFY(drag.drop(guide));
            QCOMPARE(dropped.count(), 1);
            // videoDropped carries the guide itself first, then a map holding the dragging info
            // under its single key.
            QCOMPARE(dropped.at(0).at(0).value<QObject *>(), &guide);
            const QVariantMap info = dropped.at(0).at(1).toMap();
            QCOMPARE(info.keys(), QStringList{GuideBoxDraggingInfoKey});
            QCOMPARE(info.value(GuideBoxDraggingInfoKey).value<DraggingInfo>().urls, urls);
            // After a drop the state stays Accepted, unlike after leave, which resets it to idle.
            QCOMPARE(guide.currentState(), int(GuideBoxStateAccepted));
        }
    }

    void dragWithoutAddressesIsNotTheGuides()
    {
        GuideBox guide;
        guide.awakeFromNib();
        Drag drag;
        // Plain text that looks like a path carries no URLs, so the guide does not take the drag
        // and stays idle.
        drag.data.setText(QStringLiteral("/v/a.mov"));
        drag.actions = Qt::CopyAction;
        QVERIFY(!drag.enter(guide));
        QCOMPARE(guide.currentState(), int(GuideBoxStateIdle));
    }

    void drawing()
    {
        GuideBox guide;
        guide.resize(800, 450);
        guide.awakeFromNib();
        // grab renders the widget offscreen, so no window needs to be shown.
        const QImage shot = guide.grab().toImage();
        // Unflipped: the top border line lies along the lower edge, the white
        // inset line at 0.3 over the ending colour along the upper edge, and
        // the gradient runs from 234 grey at the bottom to 220 at the top.
        QVERIFY(near(shot.pixelColor(400, 449), QColor(100, 110, 120)));
        QVERIFY(near(shot.pixelColor(400, 448), QColor(234, 234, 234)));
        QVERIFY(near(shot.pixelColor(790, 0), QColor(230, 230, 230)));
        QVERIFY(near(shot.pixelColor(790, 1), QColor(220, 220, 220)));
        // The drag image at half opacity, its left edge at x = 100, centred
        // vertically: its dark film body over the light fill.
        const QColor body = shot.pixelColor(114, 225);
        QVERIFY2(body.red() > 140 && body.red() < 175, qPrintable(body.name()));
        // Just left of the image edge only the fill shows, within a tolerance of 4.
        QVERIFY(near(shot.pixelColor(98, 225), QColor(227, 227, 227), 4));
        // The prompt's grey text lies right of the middle.
        int textPixels = 0;
        // Counts pixels near the prompt grey in a central band; more than 300 shows that text was
        // drawn without depending on the exact font.
        for (int y = 150; y < 300; ++y)
            for (int x = 300; x < 700; ++x)
                textPixels += near(shot.pixelColor(x, y), QColor(170, 170, 170), 12) ? 1 : 0;
        QVERIFY(textPixels > 300);
    }

    void refusedDrawingAndPartialRedraws()
    {
        GuideBox guide;
        guide.resize(800, 450);
        guide.awakeFromNib();
        const QImage idle = guide.grab().toImage();
        DraggingInfo refused;
        refused.hasURLType = true;
        refused.urls = {QUrl::fromLocalFile(QStringLiteral("/v/notes.txt"))};
        refused.sourceOperationMask = Qt::CopyAction;
        // Calls draggingEntered directly with a DraggingInfo, bypassing Qt events; the .txt file
        // is refused, and the refusal changes what is painted.
        guide.draggingEntered(refused);
        const QImage refusing = guide.grab().toImage();
        QVERIFY(idle != refusing);

        // A redraw of part of the guide draws nothing at all.
        QImage partial(guide.size(), QImage::Format_ARGB32_Premultiplied);
        partial.fill(Qt::transparent);
        QPainter painter(&partial);
        // drawRect with a rect smaller than the widget paints nothing, so a pixel inside that rect
        // and one outside it both stay transparent.
        guide.drawRect(painter, QRect(0, 0, 100, 100));
        painter.end();
        QCOMPARE(partial.pixelColor(50, 50).alpha(), 0);
        QCOMPARE(partial.pixelColor(400, 449).alpha(), 0);
    }
};

RQ_TEST_MAIN(TestGuideBox)
#include "tst_guidebox.moc"
