#pragma once

#include "player/RQToolTip.h"

// The dark callout that shows the movie time above the mouse while the
// preview's time slider is dragged. One for the whole application,
// independent of RQToolTip's.
class RQMovieToolTip : public RQToolTip
{
public:
    RQMovieToolTip();

    static void setString(const QString &text, const QPoint &point, QWidget *view);
    static void releaseClass();
    static RQMovieToolTip *sharedToolTip();

private:
    static Appearance darkAppearance();
};
