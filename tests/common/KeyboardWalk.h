#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Walks a window with the keyboard as a user without a mouse does.
namespace KeyboardWalk {

// Whether the focus of the focused widget can be seen: the widget drawn
// with the focus differs from the widget drawn without it. The focus is
// given back afterwards.
bool focusIsShown(QWidget *widget);

struct Stop
{
    QPointer<QWidget> widget;
    bool focusShown = false;
};

// Presses Tab in the active window until the focus comes back to the first
// widget it reached (at most `limit` presses): every Tab stop on the way, in
// order, each with whether its focus could be seen.
QList<Stop> tabStops(int limit = 64);

// The stops' object names, starting at the one named `first` (the walk
// goes round, so where it started does not matter).
QStringList namesFrom(const QList<Stop> &stops, const QString &first);

} // namespace KeyboardWalk
