/*
 * Gives the movie callout a wider, dark, translucent look and its own
 * SharedToolTip<RQMovieToolTip> instance, so showing or releasing it never touches the light
 * RQToolTip callout.
 */
#include "player/RQMovieToolTip.h"

#include "player/SharedToolTip.h"

RQToolTip::Appearance RQMovieToolTip::darkAppearance()
{
    // Label 72 by 15; the callout's corner sits 45 left of and 45 above the point.
    return Appearance{QSize(72, 15), Qt::white, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.8f),
                      QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.1f), QPoint(-45, -45)};
}

RQMovieToolTip::RQMovieToolTip()
    : RQToolTip(darkAppearance())
{
}

void RQMovieToolTip::setString(const QString &text, const QPoint &point, QWidget *view)
{
    SharedToolTip<RQMovieToolTip>::setString(text, point, view);
}

void RQMovieToolTip::releaseClass()
{
    SharedToolTip<RQMovieToolTip>::release();
}

RQMovieToolTip *RQMovieToolTip::sharedToolTip()
{
    return SharedToolTip<RQMovieToolTip>::get();
}
