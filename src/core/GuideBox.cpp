/*
 * Draws the drop guide over the preview and turns Qt's drag events into the guide's own
 * drag-destination calls. Each Qt drag handler wraps its event in a DraggingInfo and calls
 * draggingEntered, draggingUpdated, draggingExited or performDragOperation. Those calls keep
 * m_currentState and m_dragOperation, and the state picks the picture and text that drawRect
 * paints. paintEvent renders full redraws into m_lastDrawing and shows that pixmap for every
 * paint. A drop is passed on through the videoDropped signal.
 */
#include "core/GuideBox.h"

#include "platform/MovieFileTypes.h"
#include "platform/ResourceImages.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QTextOption>

namespace {

// Light grey gradient with a darker top border and no bottom border, applied by awakeFromNib.
const GradientView::Theme GuideTheme{
    .fillStartingColor = QColor(234, 234, 234),
    .fillEndingColor = QColor(220, 220, 220),
    .hasTopBorder = true,
    .topBorderColor = QColor(100, 110, 120),
    .topInsetAlpha = 0.0f,
    .hasBottomBorder = false,
    .bottomInsetAlpha = 0.3f,
};

} // namespace

GuideBox::GuideBox(QWidget *parent)
    : GradientView(parent)
{
    m_currentState = GuideBoxStateIdle;
}

QString GuideBox::promptText()
{
    return QStringLiteral("\t\t Drag Videos Here \n\t\t\t\t\t\tor \n Click the \"+\" Button below");
}

QString GuideBox::refusalText()
{
    return QStringLiteral("Unsupported Format");
}

void GuideBox::awakeFromNib()
{
    applyTheme(GuideTheme);
    setAcceptDrops(true);
}

quint64 GuideBox::draggingEntered(const DraggingInfo &sender)
{
    // Starting from refusal with no operation means any drag that fails a test below shows the
    // refusal picture and cannot be dropped.
    m_currentState = GuideBoxStateRefused;
    m_dragOperation = DraggingInfo::OperationNone;
    // Judged by the first file alone; only local files can be added.
    if (sender.hasURLType && sender.sourceAllowsCopy() && MovieFileTypes::isMovieFileURL(sender.firstURL())) {
        m_currentState = GuideBoxStateAccepted;
        m_dragOperation = DraggingInfo::OperationCopy;
    }
    // The verdict stays in m_dragOperation; dragEnterEvent reads it from there and draggingUpdated
    // returns it on every move.
    return m_dragOperation;
}

quint64 GuideBox::draggingUpdated(const DraggingInfo &)
{
    // Repaints on each move so the state chosen on entry is drawn, and returns the entry verdict
    // unchanged, so moving within the guide never changes it.
    update();
    return m_dragOperation;
}

void GuideBox::draggingExited(const DraggingInfo &)
{
    // Back to the idle picture once the drag leaves.
    m_currentState = GuideBoxStateIdle;
    update();
}

bool GuideBox::performDragOperation(const DraggingInfo &sender)
{
    // Only a drag carrying URLs is forwarded, and true is returned in either case.
    if (sender.hasURLType) {
        QVariantMap userInfo;
        userInfo.insert(GuideBoxDraggingInfoKey, QVariant::fromValue(sender));
        Q_EMIT videoDropped(this, userInfo);
    }
    return true;
}

void GuideBox::drawRect(QPainter &painter, const QRect &r)
{
    // A partial redraw paints nothing here; paintEvent shows the last full drawing instead.
    if (r != rect())
        return;
    drawBox(painter);

    QFont font = QApplication::font();
    font.setPixelSize(28);
    // Opaque mid grey, each channel at two thirds.
    const QColor textColor = QColor::fromRgbF(float(2.0 / 3.0), float(2.0 / 3.0), float(2.0 / 3.0), 1.0f);

    const qreal height = r.height();
    const qreal midX = r.x() + 0.5 * r.width();
    const qreal midY = r.y() + 0.5 * r.height();

    QString imageName;
    QString text;
    // Idle and accepted share the prompt and differ only in picture; refusal changes both.
    switch (m_currentState) {
    case GuideBoxStateRefused:
        imageName = QStringLiteral("refuse_video.png");
        text = refusalText();
        break;
    case GuideBoxStateAccepted:
        imageName = QStringLiteral("accept_video.png");
        text = promptText();
        break;
    default:
        imageName = QStringLiteral("drag_video.png");
        text = promptText();
        break;
    }
    const QImage image = createImageWithName(imageName);
    // Height in device-independent pixels, or 0 without an image, in which case the text origin
    // rests on the centre offsets alone.
    const qreal h = image.isNull() ? 0.0 : image.deviceIndependentSize().height();
    // Text origins in the guide's y-upward coordinates: the lower-left corner
    // of the text block.
    const QPointF origin = m_currentState == GuideBoxStateRefused ? QPointF(midX - 50, midY - h / 5)
                                                                  : QPointF(midX - 100, midY - h / 2);

    painter.save();
    painter.setFont(font);
    painter.setPen(textColor);
    QTextOption option(Qt::AlignLeft | Qt::AlignBottom);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(28.0); // a tab stop every 28 points
    // Converts the y-upward origin to Qt's top-down y: in a 400-high guide an origin.y of 150 puts
    // the text's bottom at 250. The 4000-square rectangle whose lower-left corner is the origin,
    // with bottom-left alignment and no wrapping, places the text block's lower-left corner there.
    const qreal bottom = height - origin.y();
    painter.drawText(QRectF(origin.x(), bottom - 4000.0, 4000.0, 4000.0), text, option);

    if (!image.isNull()) {
        const QSizeF size = image.deviceIndependentSize();
        // Worked example: height 400 and image height 100 give midY 200 and imageBottom 150. The
        // top is then 400 - 150 - 100 = 150, so the image spans 150 to 250, centred vertically,
        // always at x = 100.
        const qreal imageBottom = midY - h / 2; // y upward
        const QRectF target(100.0, height - imageBottom - size.height(), size.width(), size.height());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The picture is drawn at half opacity over the gradient and text.
        painter.setOpacity(0.5);
        painter.drawImage(target, image);
    }
    painter.restore();
}

void GuideBox::paintEvent(QPaintEvent *event)
{
    // Only a paint of the whole widget redraws. The pixmap is sized in device pixels at the
    // screen's ratio so the drawing stays sharp.
    if (event->rect() == rect()) {
        const qreal dpr = devicePixelRatioF();
        QPixmap drawing(size() * dpr);
        drawing.setDevicePixelRatio(dpr);
        drawing.fill(Qt::transparent);
        QPainter painter(&drawing);
        drawRect(painter, rect());
        painter.end();
        m_lastDrawing = drawing;
    }
    // Every paint, partial or full, copies the cached drawing; before the first full paint nothing
    // is shown.
    if (!m_lastDrawing.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_lastDrawing);
    }
}

void GuideBox::dragEnterEvent(QDragEnterEvent *event)
{
    // The guide takes drags that carry addresses and no others.
    if (!event->mimeData() || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // The return value is not used; m_dragOperation, just set by draggingEntered, is read instead.
    draggingEntered(DraggingInfo::fromDropEvent(event));
    // Accepted either way, so the guide hears of the moves and of the exit;
    // the answer to each move says whether a drop may follow.
    event->setDropAction(m_dragOperation & DraggingInfo::OperationCopy ? Qt::CopyAction : Qt::IgnoreAction);
    event->accept();
}

void GuideBox::dragMoveEvent(QDragMoveEvent *event)
{
    // A first file refused on entry keeps every move ignored, since draggingUpdated only repeats
    // the entry verdict.
    const quint64 operation = draggingUpdated(DraggingInfo::fromDropEvent(event));
    if (operation & DraggingInfo::OperationCopy) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void GuideBox::dragLeaveEvent(QDragLeaveEvent *)
{
    // Qt's leave event carries no drag data, so an empty DraggingInfo is passed.
    draggingExited(DraggingInfo());
}

void GuideBox::dropEvent(QDropEvent *event)
{
    // The drop is accepted as a copy whatever performDragOperation returns.
    performDragOperation(DraggingInfo::fromDropEvent(event));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
