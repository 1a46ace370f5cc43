#include "player/RQMovieToolTip.h"

#include <QCoreApplication>

#include <memory>

namespace {

std::unique_ptr<RQMovieToolTip> &sharedDark()
{
    static std::unique_ptr<RQMovieToolTip> callout;
    return callout;
}

} // namespace

RQToolTip::Appearance RQMovieToolTip::darkAppearance()
{
    return Appearance{QSize(72, 15), Qt::white, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.8f),
                      QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.1f), QPoint(-45, -45)};
}

RQMovieToolTip::RQMovieToolTip()
    : RQToolTip(darkAppearance())
{
}

void RQMovieToolTip::setString(const QString &text, const QPoint &point, QWidget *view)
{
    std::unique_ptr<RQMovieToolTip> &callout = sharedDark();
    if (!callout) {
        callout = std::make_unique<RQMovieToolTip>();
        // The window must go before the application does.
        static const bool releasedAtQuit = bool(QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { releaseClass(); }));
        Q_UNUSED(releasedAtQuit);
    }
    callout->setStringAtPoint(text, point, view);
}

void RQMovieToolTip::releaseClass()
{
    sharedDark().reset();
}

RQMovieToolTip *RQMovieToolTip::sharedToolTip()
{
    return sharedDark().get();
}
