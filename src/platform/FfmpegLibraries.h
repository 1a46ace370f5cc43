#pragma once

#include <QString>

// FFmpeg's libraries (libavformat, libavcodec, libavutil, libswscale) are
// loaded when a thumbnail or a movie's probe first needs them, not when the
// program starts: the export driver and the first window do not pay for the
// hundred libraries they bring along.
//
// The program is not linked with them. FfmpegLibraries.cpp defines the
// av*_ and sws_ functions that the thumbnails and the movie probe call, each
// forwarding to the library loaded once on the first call. When a library
// cannot be loaded, opening a file fails (so there is no thumbnail and no
// probe) and every other function fails harmlessly.
namespace FfmpegLibraries {

// Loads the libraries if that has not been tried yet; true when they are
// usable.
bool load();
// Why the libraries are not usable; empty when they are, or before they
// were tried.
QString errorString();
// The file loaded in place of libavformat (to try a failing load). Only
// before the first load: false once it has been tried.
bool setFormatFileName(const QString &fileName);

} // namespace FfmpegLibraries
