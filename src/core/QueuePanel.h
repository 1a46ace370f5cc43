#pragma once

#include <QWidget>

class AppController;
class ImageBrowserView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSlider;
class QToolButton;

// The panel that holds the queue: the thumbnail browser, a search field
// above it, and along its bottom border the add and remove buttons, the
// counts, the progress of files being added and how many of them were queued
// already, and the zoom slider between its smallest and largest buttons.
//
// A tool window of the main window: it shows with it, below it when the
// screen has room, and does not take the keyboard focus when shown.
class QueuePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BottomBorder = 40;
    static constexpr int ZoomSliderSteps = 1000;

    explicit QueuePanel(QWidget *parent = nullptr);

    // The set-up that the constructor runs once the panel's widgets exist:
    // the bottom border, not floating.
    void awakeFromNib();
    // Connects the controls to the queue's actions and values.
    void bindController(AppController *controller);

    ImageBrowserView *browserView() const { return m_browser; }
    QLineEdit *searchField() const { return m_searchField; }
    QSlider *zoomSlider() const { return m_zoomSlider; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *removeButton() const { return m_removeButton; }
    QToolButton *minimumZoomButton() const { return m_minimumZoomButton; }
    QToolButton *maximumZoomButton() const { return m_maximumZoomButton; }
    QLabel *countsLabel() const { return m_countsLabel; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QLabel *skippedLabel() const { return m_skippedLabel; }

    // "3 videos", "1 of 3 videos" while a filter hides some.
    static QString countsText(int displayed, int total, bool filtered);
    // "2 duplicates skipped": files of the last adding that were in the queue
    // already.
    static QString skippedText(int skipped);

    // Whether there is something to remove: a thumbnail selected.
    bool canRemove() const;

Q_SIGNALS:
    void canRemoveChanged(bool canRemove);
    // The panel was shown or hidden, whatever did it.
    void visibilityChanged(bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void placeBesideParent();
    void updateCounts();
    void updateCanRemove();
    void updateSkipped();

    AppController *m_controller = nullptr;
    ImageBrowserView *m_browser = nullptr;
    QLineEdit *m_searchField = nullptr;
    QSlider *m_zoomSlider = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_removeButton = nullptr;
    QToolButton *m_minimumZoomButton = nullptr;
    QToolButton *m_maximumZoomButton = nullptr;
    QLabel *m_countsLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_skippedLabel = nullptr;
    QWidget *m_bottomBar = nullptr;
    bool m_placed = false;
    bool m_canRemove = false;
};
