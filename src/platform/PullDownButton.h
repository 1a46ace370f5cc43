#pragma once

#include <QComboBox>

// A pop-up whose entries are commands: an entry acts only when it is chosen
// (clicked, or Return or Space on it in the open list), never while the
// current entry moves. The keys that would move the current entry of a
// closed pop-up (the arrows, Home, End, Page Up and Down, a letter) open it
// instead, and the wheel over it does nothing.
class PullDownButton : public QComboBox
{
    Q_OBJECT

public:
    explicit PullDownButton(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
