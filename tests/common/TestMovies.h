#pragma once

#include "platform/Movie.h"

#include <QSignalSpy>
#include <QString>
#include <QTest>

#include <mpv/client.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace TestMovies {

// The movie of the file at path once it has loaded (waiting up to 10 s), or
// null when the file does not open as a movie. T is Movie or a subclass.
template <class T = Movie>
std::shared_ptr<T> loadedMovie(const QString &path, Movie::Output output = Movie::Output::Automatic)
{
    std::shared_ptr<T> movie = Movie::movieWithFile<T>(path, output);
    if (movie && !movie->isLoaded()) {
        QSignalSpy loaded(movie.get(), &Movie::loaded);
        loaded.wait(10000);
    }
    return movie;
}

// Waits (up to 5 s) until the last seek or step of the movie has landed on
// its frame; false when it has not.
inline bool waitForLanding(const Movie &movie)
{
    return QTest::qWaitFor([&movie] { return movie.hasLanded(); }, 5000);
}

// The number of the frame that the player shows now, read from the picture
// itself (libmpv's screenshot of the video frame, even without a video
// output): the frames of a Fixtures::numberedClip are greys that count them.
// -1 when there is no picture.
inline int shownFrame(const Movie &movie)
{
    if (!movie.mpvHandle())
        return -1;
    const char *command[] = {"screenshot-raw", "video", nullptr};
    mpv_node result;
    if (mpv_command_ret(movie.mpvHandle(), command, &result) < 0)
        return -1;
    int frame = -1;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        std::int64_t width = 0, height = 0, stride = 0;
        const unsigned char *data = nullptr;
        const mpv_node_list *map = result.u.list;
        for (int i = 0; i < map->num; ++i) {
            const char *key = map->keys[i];
            const mpv_node &value = map->values[i];
            if (!std::strcmp(key, "w"))
                width = value.u.int64;
            else if (!std::strcmp(key, "h"))
                height = value.u.int64;
            else if (!std::strcmp(key, "stride"))
                stride = value.u.int64;
            else if (!std::strcmp(key, "data") && value.format == MPV_FORMAT_BYTE_ARRAY)
                data = static_cast<const unsigned char *>(value.u.ba->data);
        }
        if (data && width > 0 && height > 0) {
            // A grey of luma 16 + 3N reads back as (3N) * 255 / 219 in each
            // colour (4 bytes a pixel).
            const int grey = data[(height / 2) * stride + (width / 2) * 4];
            frame = int(std::lround(grey * 219.0 / 255.0 / 3.0));
        }
    }
    mpv_free_node_contents(&result);
    return frame;
}

// Waits for the last seek or step of the movie to land, then checks the
// time it reports and the frame that it shows (of a Fixtures::numberedClip).
inline void checkLanded(const Movie &movie, std::int64_t timeValue, int frame)
{
    QVERIFY(waitForLanding(movie));
    QCOMPARE(movie.currentTime().timeValue, timeValue);
    QCOMPARE(shownFrame(movie), frame);
}

} // namespace TestMovies
