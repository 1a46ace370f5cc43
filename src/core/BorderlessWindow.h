#pragma once

#include <QWidget>

// The overlay over the preview's picture: no border, clear where nothing is
// drawn, no shadow, and able to take the keyboard focus. It is a transparent
// child widget stacked above the movie view; the watermark placement views
// are its children.
class BorderlessWindow : public QWidget
{
    Q_OBJECT

public:
    explicit BorderlessWindow(QWidget *parent = nullptr);

    bool canBecomeKeyWindow() const { return true; }
    // Shows the overlay above its siblings and gives it the keyboard focus.
    void makeKeyAndOrderFront();
};
