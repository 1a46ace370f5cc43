/*
 * Walks the active window with Tab and records each widget reached. At each stop it judges whether
 * the focus is drawn by grabbing the widget with focus and again without it. tabStops calls
 * focusIsShown at every stop, and focusIsShown clears the focus and then gives it back, so the
 * next Tab goes on from the same widget. namesFrom then turns the recorded stops into object
 * names, rotated to start at a chosen one.
 */
#include "common/KeyboardWalk.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

namespace KeyboardWalk {

bool focusIsShown(QWidget *widget)
{
    if (!widget || !widget->hasFocus())
        return false;
    const QImage focused = widget->grab().toImage();
    // Grabbing again without the focus gives the picture to compare. Giving the focus back with
    // TabFocusReason leaves it where tabStops expects, so the walk goes on from this widget.
    widget->clearFocus();
    const QImage unfocused = widget->grab().toImage();
    widget->setFocus(Qt::TabFocusReason);
    return focused != unfocused;
}

QList<Stop> tabStops(int limit)
{
    QList<Stop> stops;
    for (int i = 0; i < limit; ++i) {
        // Before any widget has the focus, the first Tab is sent to the active window itself; with
        // neither, the walk stops at once.
        QWidget *from = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (!from)
            break;
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget *reached = QApplication::focusWidget();
        // The walk ends when the focus is lost or comes back to the first stop recorded, which
        // closes the circle; every stop in between is kept in Tab order.
        if (!reached || (!stops.isEmpty() && reached == stops.first().widget))
            break;
        stops.append({reached, focusIsShown(reached)});
    }
    return stops;
}

QStringList namesFrom(const QList<Stop> &stops, const QString &first)
{
    QStringList names;
    for (const Stop &stop : stops)
        names << (stop.widget ? stop.widget->objectName() : QString());
    const qsizetype start = names.indexOf(first);
    // A start of 0, or -1 when first is missing, keeps the walked order; for example, names a, b,
    // c with first b become b, c, a.
    if (start > 0)
        names = names.mid(start) + names.mid(0, start);
    return names;
}

} // namespace KeyboardWalk
