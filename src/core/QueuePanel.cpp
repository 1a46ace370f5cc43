/*
 * Builds the queue's tool window from top to bottom: the search field, the thumbnail browser, and
 * a bottom bar of fixed height with the add and remove buttons, the counts, the adding progress,
 * the duplicates label and the zoom controls. Nothing acts until bindController connects the
 * controls to an AppController and that controller's change signals to updateCounts, updateSkipped
 * and updateCanRemove, which recompute the labels, the progress text and whether Remove is
 * enabled. The panel filters its parent's events and, on the parent's first Show, places itself
 * beside or below the main window and shows itself.
 */
#include "core/QueuePanel.h"

#include "core/AppController.h"
#include "platform/ImageBrowserView.h"
#include "platform/KeyboardAccess.h"
#include "platform/PanelPlacement.h"
#include "platform/ResourceImages.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Uses the named image as the icon when it loads, and the fallback text otherwise, so a button is
// never left blank.
QToolButton *makeButton(QWidget *parent, const QString &objectName, const QString &imageName, const QString &fallback,
                        const QString &toolTip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    const QImage image = createImageWithName(imageName);
    if (!image.isNull()) {
        button->setIcon(QIcon(QPixmap::fromImage(image)));
        // The icon is sized in device-independent pixels: a 32x32 image with a device pixel ratio
        // of 2 gives a 16x16 icon, not a doubled one.
        button->setIconSize(image.deviceIndependentSize().toSize());
    } else {
        button->setText(fallback);
    }
    KeyboardAccess::makeKeyboardButton(button);
    return button;
}

} // namespace

QueuePanel::QueuePanel(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("QueuePanel"));
    setWindowTitle(tr("Queue"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Short enough to fit under the main window on a small screen.
    setMinimumSize(360, 160);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *topBar = new QWidget(this);
    auto *topLayout = new QHBoxLayout(topBar);
    topLayout->setContentsMargins(8, 6, 8, 6);
    topLayout->addStretch(1);
    m_searchField = new QLineEdit(topBar);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMaximumWidth(240);
    topLayout->addWidget(m_searchField);
    layout->addWidget(topBar);

    m_browser = new ImageBrowserView(this);
    m_browser->setObjectName(QStringLiteral("browserView"));
    m_browser->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_browser, 1);

    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("queueBottomBar"));
    auto *bottom = new QHBoxLayout(m_bottomBar);
    bottom->setContentsMargins(6, 0, 8, 0);
    bottom->setSpacing(4);
    m_addButton = makeButton(m_bottomBar, QStringLiteral("addButton"), QStringLiteral("add_button.png"),
                             QStringLiteral("+"), tr("Add Files…"));
    m_removeButton = makeButton(m_bottomBar, QStringLiteral("removeButton"), QStringLiteral("remove_button.png"),
                                QStringLiteral("−"), tr("Remove"));
    bottom->addWidget(m_addButton);
    bottom->addWidget(m_removeButton);
    bottom->addSpacing(8);
    // The counts, and under them how many files of the last adding were
    // queued already.
    auto *countsColumn = new QWidget(m_bottomBar);
    auto *counts = new QVBoxLayout(countsColumn);
    counts->setContentsMargins(0, 0, 0, 0);
    counts->setSpacing(0);
    m_countsLabel = new QLabel(countsColumn);
    m_countsLabel->setObjectName(QStringLiteral("countsLabel"));
    counts->addWidget(m_countsLabel);
    m_skippedLabel = new QLabel(countsColumn);
    m_skippedLabel->setObjectName(QStringLiteral("skippedLabel"));
    m_skippedLabel->setToolTip(tr("Files already in the queue are not added again."));
    m_skippedLabel->hide();
    counts->addWidget(m_skippedLabel);
    bottom->addWidget(countsColumn);
    m_progressBar = new QProgressBar(m_bottomBar);
    m_progressBar->setObjectName(QStringLiteral("addingProgress"));
    m_progressBar->setFixedWidth(190);
    m_progressBar->setTextVisible(true);
    m_progressBar->hide();
    bottom->addWidget(m_progressBar);
    bottom->addStretch(1);
    m_minimumZoomButton = makeButton(m_bottomBar, QStringLiteral("minimumZoomButton"), QStringLiteral("zoom_min.png"),
                                     QStringLiteral("▫"), tr("Smallest Thumbnails"));
    m_zoomSlider = new QSlider(Qt::Horizontal, m_bottomBar);
    m_zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
    // Integer steps stand for the controller's zoom from 0.0 to 1.0; bindController divides by the
    // same constant.
    m_zoomSlider->setRange(0, ZoomSliderSteps);
    m_zoomSlider->setFixedWidth(120);
    // Reached by Tab only; a click or drag does not move the keyboard focus from the browser.
    m_zoomSlider->setFocusPolicy(Qt::TabFocus);
    m_maximumZoomButton = makeButton(m_bottomBar, QStringLiteral("maximumZoomButton"), QStringLiteral("zoom_max.png"),
                                     QStringLiteral("□"), tr("Largest Thumbnails"));
    bottom->addWidget(m_minimumZoomButton);
    bottom->addWidget(m_zoomSlider);
    bottom->addWidget(m_maximumZoomButton);
    layout->addWidget(m_bottomBar);

    // Tab goes through the panel as it reads: the search field, the
    // thumbnails, then the bottom bar from left to right.
    const QList<QWidget *> tabOrder{m_searchField, m_browser, m_addButton, m_removeButton,
                                    m_minimumZoomButton, m_zoomSlider, m_maximumZoomButton};
    // Each widget is chained to the one before it: search to browser, browser to add, and so on to
    // the largest-zoom button.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));

    // Run before updateCounts so the bar has its height; with no controller yet the counts read "0
    // videos".
    awakeFromNib();
    updateCounts();
    // The panel does not show itself here; the parent's first Show event, caught in eventFilter,
    // does it.
    if (parent)
        parent->installEventFilter(this);
}

void QueuePanel::awakeFromNib()
{
    m_bottomBar->setFixedHeight(BottomBorder);
}

QString QueuePanel::countsText(int displayed, int total, bool filtered)
{
    if (filtered)
        return tr("%1 of %2 videos").arg(displayed).arg(total);
    // A filter always gives the "of" form, for example 1 shown of 3 gives "1 of 3 videos"; without
    // one, only a total of 1 is singular.
    return total == 1 ? tr("1 video") : tr("%1 videos").arg(total);
}

QString QueuePanel::skippedText(int skipped)
{
    return skipped == 1 ? tr("1 duplicate skipped") : tr("%1 duplicates skipped").arg(skipped);
}

void QueuePanel::updateSkipped()
{
    // While files are added the progress says it, then the label under the
    // counts.
    const int skipped = m_controller ? m_controller->skippedFileCount() : 0;
    // The text is read from the bar, so the bar's range and value have to be set before this runs:
    // value 3, maximum 10 and 2 skipped give "Adding 3 of 10 (2 skipped)".
    QString progress = tr("Adding %1 of %2").arg(m_progressBar->value()).arg(m_progressBar->maximum());
    if (skipped > 0)
        progress = tr("%1 (%2 skipped)").arg(progress).arg(skipped);
    m_progressBar->setFormat(progress);
    m_skippedLabel->setText(skippedText(skipped));
    // While the bar is visible the skipped count is part of its text, so the label waits until
    // adding is over; with 0 skipped it stays hidden.
    m_skippedLabel->setVisible(skipped > 0 && m_progressBar->isHidden());
}

void QueuePanel::updateCounts()
{
    const int displayed = m_controller ? m_controller->numberOfDisplayedItems() : 0;
    const int total = m_controller ? m_controller->totalNumberOfItems() : 0;
    const bool filtered = m_controller && m_controller->hasFilteredItems();
    m_countsLabel->setText(countsText(displayed, total, filtered));
    updateCanRemove();
}

bool QueuePanel::canRemove() const
{
    return m_canRemove;
}

void QueuePanel::updateCanRemove()
{
    // Worked out from the browser's selection each time, so selections changed by rows inserted,
    // removed or reset are caught too.
    const bool can = !m_browser->selectionIndexes().isEmpty();
    m_removeButton->setEnabled(can);
    // The button is updated on every call, but canRemoveChanged is emitted only when the value
    // actually changes.
    if (can == m_canRemove)
        return;
    m_canRemove = can;
    Q_EMIT canRemoveChanged(can);
}

void QueuePanel::bindController(AppController *controller)
{
    m_controller = controller;
    // With no controller, later updates read every count as zero and nothing is connected.
    if (!controller)
        return;
    // The controller is the context object, so these connections are dropped if it is destroyed.
    connect(m_addButton, &QToolButton::clicked, controller, [controller] { controller->addInputFile(); });
    connect(m_removeButton, &QToolButton::clicked, controller, [controller] { controller->removeInputFile(); });
    connect(m_searchField, &QLineEdit::textChanged, controller,
            [controller](const QString &text) { controller->changeSearchField(text); });
    connect(m_minimumZoomButton, &QToolButton::clicked, controller, [controller] { controller->minimizeZoomValue(); });
    connect(m_maximumZoomButton, &QToolButton::clicked, controller, [controller] { controller->maximizeZoomValue(); });
    connect(m_zoomSlider, &QSlider::valueChanged, controller,
            [controller](int value) { controller->setZoomValue(double(value) / ZoomSliderSteps); });
    auto showZoom = [this](double value) {
        // Blocked so that showing the controller's value does not emit valueChanged and send it
        // straight back through setZoomValue; lround turns 0.2504 into 250.
        const QSignalBlocker blocker(m_zoomSlider);
        m_zoomSlider->setValue(int(std::lround(value * ZoomSliderSteps)));
    };
    connect(controller, &AppController::zoomValueChanged, this, showZoom);
    // The slider starts at the controller's current zoom, not at 0.
    showZoom(controller->zoomValue());

    connect(controller, &AppController::numberOfDisplayedItemsChanged, this, &QueuePanel::updateCounts);
    connect(controller, &AppController::totalNumberOfItemsChanged, this, &QueuePanel::updateCounts);
    connect(controller, &AppController::hasFilteredItemsChanged, this, &QueuePanel::updateCounts);
    connect(controller, &AppController::addingProgress, this, [this](quint64 done, quint64 total) {
        // No total, or everything done, means adding is over: the bar hides and the skipped count
        // moves to its label.
        if (total == 0 || done >= total) {
            m_progressBar->hide();
            updateSkipped();
            return;
        }
        // The counts are 64-bit but QProgressBar takes int, so both are capped at INT_MAX.
        m_progressBar->setRange(0, int(std::min<quint64>(total, INT_MAX)));
        m_progressBar->setValue(int(std::min<quint64>(done, INT_MAX)));
        m_progressBar->show();
        updateSkipped();
    });
    connect(controller, &AppController::addingFinished, this, [this] {
        m_progressBar->hide();
        updateSkipped();
    });
    connect(controller, &AppController::skippedFileCountChanged, this, &QueuePanel::updateSkipped);
    connect(m_browser, &ImageBrowserView::selectionDidChange, this, &QueuePanel::updateCanRemove);
    // Only the model present at binding time is watched for rows being inserted, removed or reset.
    if (QAbstractItemModel *model = m_browser->model()) {
        for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, changed, this, &QueuePanel::updateCanRemove);
        connect(model, &QAbstractItemModel::modelReset, this, &QueuePanel::updateCanRemove);
    }
    updateCounts();
}

void QueuePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Q_EMIT visibilityChanged(true);
}

void QueuePanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT visibilityChanged(false);
}

bool QueuePanel::eventFilter(QObject *watched, QEvent *event)
{
    // Shown with the main window the first time it appears.
    if (watched == parent() && event->type() == QEvent::Show && !m_placed) {
        // Set first so that later Show events of the main window neither move the panel nor show
        // it again.
        m_placed = true;
        // Placed before it shows, so it appears where it belongs.
        placeBesideParent();
        show();
    }
    // The event is not consumed, so the parent still shows as usual.
    return QWidget::eventFilter(watched, event);
}

void QueuePanel::placeBesideParent()
{
    auto *window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window)
        return;
    const QRect frame = window->frameGeometry();
    QScreen *screen = window->screen();
    // Without a screen, a 1920x1080 area is assumed.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // To the right of the window, as tall as the window will be once the
    // player's bar unfolds; below it when the screen is too narrow.
    QSize size(std::max(minimumWidth(), 440), std::max(minimumHeight(), frame.height() + 70));
    QPoint topLeft(frame.right() + 12, frame.top());
    // On a 1280x1080 area, 911 + 440 passes 1279, so the panel goes below: 800x420 at (100,781).
    // That passes the bottom at 1079, so the height becomes 1079 - 781 = 298.
    if (topLeft.x() + size.width() > available.right()) {
        size = QSize(std::max(minimumWidth(), frame.width()), 420);
        topLeft = QPoint(frame.left(), frame.bottom() + 70 + 12);
        if (topLeft.y() + size.height() > available.bottom())
            size.setHeight(std::max(minimumHeight(), available.bottom() - topLeft.y()));
    }
    // On a screen too small for both, over part of the window rather than
    // off the screen.
    const QRect placed = PanelPlacement::keptWithin(QRect(topLeft, size), available);
    resize(placed.size());
    move(placed.topLeft());
}
