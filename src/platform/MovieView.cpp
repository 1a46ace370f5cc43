#include "platform/MovieView.h"

#include "platform/MovieRenderWidget.h"

#include <QGuiApplication>
#include <QPalette>

MovieView::MovieView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("movieView"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    if (canRenderVideo()) {
        m_renderer = new MovieRenderWidget(this);
        m_renderer->setGeometry(rect());
        connect(m_renderer, &MovieRenderWidget::frameRendered, this, &MovieView::frameRendered);
    }
}

MovieView::~MovieView()
{
    // The renderer must let go of the movie before the movie ends.
    if (m_renderer)
        m_renderer->setMovie(nullptr);
    m_movie.reset();
}

bool MovieView::canRenderVideo()
{
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void MovieView::setMovie(MoviePtr movie)
{
    if (movie == m_movie)
        return;
    if (m_renderer)
        m_renderer->setMovie(movie.get());
    else if (movie && movie->output() == Movie::Output::View)
        movie->dropVideoOutput();
    m_movie = std::move(movie);
    update();
    Q_EMIT movieChanged();
}

QRect MovieView::fittedRect(const QSize &picture, const QRect &box)
{
    if (picture.isEmpty() || box.isEmpty())
        return box;
    const QSize size = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return QRect(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2, size.width(),
                 size.height());
}

QRect MovieView::movieBounds() const
{
    return fittedRect(m_movie && m_movie->hasVideo() ? m_movie->naturalSize() : QSize(), rect());
}

void MovieView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_renderer)
        m_renderer->setGeometry(rect());
}

void MovieView::play()
{
    if (m_movie)
        m_movie->play();
}

void MovieView::pause()
{
    if (m_movie)
        m_movie->stop();
}

void MovieView::gotoBeginning()
{
    if (m_movie)
        m_movie->gotoBeginning();
}

void MovieView::gotoEnd()
{
    if (m_movie)
        m_movie->gotoEnd();
}

void MovieView::stepBackward()
{
    if (m_movie)
        m_movie->stepBackward();
}

void MovieView::stepForward()
{
    if (m_movie)
        m_movie->stepForward();
}
